// A large picture's pixels live in memory mapped for them alone; what the
// decoders see of them is what they see of a small picture's.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/pictures/decode_support.h"
#include "platform/pictures/mapped_image.h"

namespace pictavo::pictures {
namespace {

bool AllZero(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    const uchar* row = image.constScanLine(y);
    if (std::any_of(row, row + image.bytesPerLine(), [](uchar b) { return b != 0; })) return false;
  }
  return true;
}

TEST(MappedImageTest, NewPicturesStartTransparentBlackAtEverySize) {
  struct Case {
    int width, height;
    QImage::Format format;
  };
  const Case cases[] = {
      {16, 16, QImage::Format_ARGB32},              // the allocator's
      {2000, 1000, QImage::Format_RGB32},           // mapped
      {1001, 1333, QImage::Format_ARGB32_Premultiplied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    DecodeContext context;
    const QImage image = NewImage(c.width, c.height, c.format, context);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(c.width, c.height));
    EXPECT_EQ(image.format(), c.format);
    EXPECT_TRUE(AllZero(image));
  }
}

TEST(MappedImageTest, AMappedPictureIsWrittenInPlaceAndCopiedOnChange) {
  QImage image = NewMappedImage(1500, 800, QImage::Format_RGB32);
  ASSERT_FALSE(image.isNull());
  const uchar* mapped = image.constBits();
  image.setPixel(10, 20, 0xff123456);
  EXPECT_EQ(image.constBits(), mapped);  // the decoder writes where it was mapped
  QImage copy = image;
  copy.setPixel(10, 20, 0xff654321);
  EXPECT_EQ(image.pixel(10, 20), 0xff123456u);
  EXPECT_EQ(copy.pixel(10, 20), 0xff654321u);
  image = QImage();  // unmapped; the copy has its own pixels
  EXPECT_EQ(copy.pixel(10, 20), 0xff654321u);
}

// Whether every page under the image's pixels is in memory.
bool AllPagesIn(const QImage& image) {
  const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE));
  const uintptr_t begin = reinterpret_cast<uintptr_t>(image.constBits()) & ~(page - 1);
  const uintptr_t end = reinterpret_cast<uintptr_t>(image.constBits()) + uintptr_t(image.sizeInBytes());
  std::vector<unsigned char> in((end - begin + page - 1) / page);
  if (::mincore(reinterpret_cast<void*>(begin), end - begin, in.data()) != 0) return false;
  return std::all_of(in.begin(), in.end(), [](unsigned char flags) { return (flags & 1) != 0; });
}

TEST(MappedImageTest, EveryPageIsFaultedInWhateverTheOrderOfTheRows) {
  // Rows of 5004 bytes: pages and rows never line up, and the last column
  // of pages is narrower than the others.
  const int orientations[] = {1, 2, 3, 4, 5, 6, 7, 8};
  for (const int orientation : orientations) {
    SCOPED_TRACE(orientation);
    const QImage image = NewMappedImage(1251, 901, QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    ASSERT_FALSE(AllPagesIn(image));  // fresh: none yet
    const PagesFaultedAhead faulting(image, orientation);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!AllPagesIn(image) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(AllPagesIn(image));
  }
}

}  // namespace
}  // namespace pictavo::pictures
