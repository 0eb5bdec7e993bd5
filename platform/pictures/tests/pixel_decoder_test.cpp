// JPEG pixels decoded after the load: the load gives kind and size from the
// header, the pixels that follow are those a load at once gives, the part
// the screen shows comes out as the whole has it, data that breaks after a
// good header leaves no whole (a save of it fails), the decodes ahead wait
// for the part on show to be painted, and a picture never waits for ever.
#include <QDeadlineTimer>
#include <QImage>
#include <QThread>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <turbojpeg.h>

#include "platform/pictures/decoders.h"
#include "platform/pictures/jpeg_region.h"
#include "platform/pictures/pixel_decoder.h"
#include "platform/pictures/tests/picture_test_support.h"

namespace pictavo::pictures {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

// A photograph-like JPEG: gradients and fine detail, so that blocks differ.
QByteArray Photograph(const QTemporaryDir& dir, int w, int h, int shade = 0) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, (x * 7 + y * 13 + shade) % 256));
  const QString path = dir.filePath("photo.jpg");
  EXPECT_TRUE(image.save(path, "JPEG", 90));
  return ReadBytes(path.toStdString());
}

template <typename Condition>
bool Eventually(Condition condition) {
  const QDeadlineTimer deadline(10000);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QThread::yieldCurrentThread();
  }
  return true;
}

TEST(PixelDecoder, GivesKindAndSizeAtOnceAndThenThePixelsALoadAtOnceGives) {
  QTemporaryDir dir;
  const struct { int w, h; QSize screen; } cases[] = {
      {640, 480, {100, 80}},   // the screen shows a small part: that part first
      {640, 480, {1920, 1080}},  // the whole picture is on the screen
      {33, 17, {}},            // no screen size told
  };
  for (const auto& c : cases) {
    const std::string path = dir.filePath("photo.jpg").toStdString();
    WriteBytes(path, Photograph(dir, c.w, c.h));
    PixelDecoder decoder;
    decoder.SetVisibleSize(c.screen);
    FilePictureStore deferred(15.0, 1.0, &decoder);
    const Picture picture = deferred.Load(path);
    EXPECT_EQ(picture.Type(), PictureType::Bitmap);
    EXPECT_EQ(picture.WidthPixels(), c.w);
    EXPECT_EQ(picture.HeightPixels(), c.h);
    EXPECT_EQ(picture.WidthTwips(), float(c.w * 15));
    EXPECT_EQ(ImageOf(picture), ImageOf(LoadPictureFile(path))) << c.w << "x" << c.h;
    EXPECT_TRUE(PaintableOf(picture).complete);
  }
}

// The largest difference of a channel between a part and the whole where it
// lies, and where (in the part) it is.
struct Difference {
  int worst = 0;
  QPoint at{-1, -1};
};
Difference DifferenceFromWhole(const QImage& part, QPoint placed, const QImage& whole) {
  Difference found;
  for (int y = 0; y < part.height(); ++y)
    for (int x = 0; x < part.width(); ++x) {
      const QRgb a = part.pixel(x, y), b = whole.pixel(placed.x() + x, placed.y() + y);
      const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
      if (d > found.worst) found = {d, {x, y}};
    }
  return found;
}

// An 800 x 600 photograph's file and its whole as a load at once decodes it.
struct Photograph800 {
  static QImage WholeOf(Bytes bytes) {
    DecodeContext context;
    return DecodeJpeg(bytes, context);
  }
  QTemporaryDir dir;
  QByteArray file = Photograph(dir, 800, 600);
  Bytes bytes{reinterpret_cast<const uint8_t*>(file.constData()), size_t(file.size())};
  QImage whole = WholeOf(bytes);
};

TEST(PixelDecoder, ThePartTheScreenShowsComesOutAsTheWholeHasIt) {
  const Photograph800 photograph;
  const Bytes& bytes = photograph.bytes;
  const QImage& whole = photograph.whole;
  const struct { QRect wanted; } cases[] = {{{300, 200, 200, 150}}, {{0, 0, 64, 64}}, {{700, 500, 100, 100}},
                                            {{750, 550, 500, 500}}};
  for (const auto& c : cases) {
    const JpegRegion region = DecodeJpegRegion(bytes, c.wanted);
    ASSERT_FALSE(region.image.isNull());
    const QRect got(region.at, region.image.size());
    EXPECT_TRUE(got.contains(c.wanted & whole.rect())) << "widened to whole blocks, never narrowed";
    const Difference difference = DifferenceFromWhole(region.image, region.at, whole);
    EXPECT_EQ(difference.worst, 0) << got.x() << "," << got.y() << " " << got.width() << "x" << got.height() << " at "
                                   << difference.at.x() << "," << difference.at.y();
  }
}

TEST(PixelDecoder, ThePartTheScreenShowsStopsWhereTheWholeWould) {
  QTemporaryDir dir;
  const QByteArray photograph = Photograph(dir, 800, 600);
  // Hundreds of nearly empty scans: the whole refuses them after 64, and
  // the part on screen must not spend seconds on them instead.
  const QByteArray scans = ReadBytes(PICTAVO_FUZZ_DATA_DIR "/jpeg/regression-jpeg-progressive-499-scans-1024.jpg");
  const std::atomic<bool> calledOff{true};
  const DecodeContext cancelled(nullptr, &calledOff);
  const DecodeContext plain;
  const struct {
    const char* what;
    const QByteArray& file;
    const DecodeContext& context;
    bool decoded;
  } cases[] = {
      {"a photograph", photograph, plain, true},
      {"a photograph, called off", photograph, cancelled, false},
      {"499 scans", scans, plain, false},
  };
  for (const auto& c : cases) {
    const Bytes bytes{reinterpret_cast<const uint8_t*>(c.file.constData()), size_t(c.file.size())};
    EXPECT_EQ(!DecodeJpegRegion(bytes, QRect(100, 100, 200, 200), c.context).image.isNull(), c.decoded) << c.what;
  }
}

TEST(PixelDecoder, APartStillHeldIsNeverWrittenOverAndAFreeBufferIsWrittenAgain) {
  const Photograph800 photograph;
  const Bytes& bytes = photograph.bytes;
  const QImage& whole = photograph.whole;
  // Two parts of one size, on whole blocks away from the edges.
  const QRect first(304, 208, 192, 144), second(112, 96, 192, 144);
  QImage buffer;
  {
    const JpegRegion a = DecodeJpegRegion(bytes, first, buffer);
    const JpegRegion b = DecodeJpegRegion(bytes, second, buffer);  // `a` still held: elsewhere
    ASSERT_FALSE(a.image.isNull());
    ASSERT_FALSE(b.image.isNull());
    EXPECT_EQ(a.image.size(), b.image.size());
    EXPECT_EQ(DifferenceFromWhole(a.image, a.at, whole).worst, 0);
    EXPECT_EQ(DifferenceFromWhole(b.image, b.at, whole).worst, 0);
  }
  const uchar* memory = buffer.constBits();
  const JpegRegion again = DecodeJpegRegion(bytes, first, buffer);
  EXPECT_EQ(buffer.constBits(), memory) << "nobody held the buffer: written again";
  EXPECT_EQ(DifferenceFromWhole(again.image, again.at, whole).worst, 0);
}

TEST(PixelDecoder, PicturesReadIntoTheMemoryOfEarlierFilesKeepTheirPixels) {
  QTemporaryDir dir;
  const struct { int w, h; } sizes[] = {{640, 480}, {600, 450}, {800, 600}, {640, 480}};
  PixelDecoder decoder;
  decoder.SetVisibleSize({100, 80});
  FilePictureStore deferred(15.0, 1.0, &decoder);
  std::vector<std::pair<Picture, QImage>> shown;  // each with the pixels a load at once gives
  for (size_t i = 0; i < std::size(sizes); ++i) {
    const std::string path = dir.filePath(QString("photo%1.jpg").arg(i)).toStdString();
    WriteBytes(path, Photograph(dir, sizes[i].w, sizes[i].h));
    const Picture picture = deferred.Load(path);
    EXPECT_EQ(ImageOf(picture), ImageOf(LoadPictureFile(path))) << i;  // its file's memory kept for the next
    shown.emplace_back(picture, ImageOf(LoadPictureFile(path)));
  }
  for (const auto& [picture, expected] : shown) EXPECT_EQ(ImageOf(picture), expected);
}

TEST(PixelDecoder, ADecodeAheadWaitsUntilThePartOnShowIsThere) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("photo.jpg").toStdString();
  WriteBytes(path, Photograph(dir, 1600, 1200));
  const struct {
    const char* what;
    bool cancelled, letGo;
  } cases[] = {{"the picture on show, never painted", false, false},
               {"called off", true, false},
               {"let go of", false, true}};
  for (const auto& c : cases) {
    PixelDecoder decoder;
    decoder.SetVisibleSize({200, 150});
    FilePictureStore deferred(15.0, 1.0, &decoder);
    std::optional<Picture> shown = deferred.Load(path);
    const std::atomic<bool> cancelled{c.cancelled};
    if (c.letGo) shown.reset();
    decoder.WaitForShownPart(cancelled);  // returns in every case
    if (!c.cancelled && !c.letGo) {
      EXPECT_FALSE(PaintableOf(*shown).image.isNull()) << c.what;
    }
  }
}

// A progressive JPEG whose header and first scans are good and whose third
// scan asks for a Huffman table the file never defines: libjpeg gives up
// on the file there, after the header has been read.
QByteArray BrokenAfterTheHeader() {
  constexpr int w = 320, h = 240;
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, (x * 7 + y * 13) % 256));
  QByteArray file = testing::JpegOf(image, TJSAMP_420, 90, TJFLAG_PROGRESSIVE);
  qsizetype scan = -1;
  for (int i = 0; i < 3; ++i) scan = file.indexOf(QByteArray("\xff\xda", 2), scan + 1);
  EXPECT_GT(scan, 0);
  file[scan + 6] = char(0x33);  // the first component's tables: number 3, never defined
  return file;
}

// WaitForShownPart on a thread of its own, called off when it goes.
class ShownPartWaiter {
 public:
  explicit ShownPartWaiter(PixelDecoder& decoder)
      : thread_([this, &decoder] {
          decoder.WaitForShownPart(cancelled_);
          returned = true;
        }) {}
  ~ShownPartWaiter() {
    cancelled_ = true;
    thread_.join();
  }
  std::atomic<bool> returned{false};

 private:
  std::atomic<bool> cancelled_{false};
  std::thread thread_;
};

TEST(PixelDecoder, TheDecodesAheadWaitForThePartOnShowToBePaintedUnlessNoneWillBe) {
  QTemporaryDir dir;
  const std::string photo = dir.filePath("photo.jpg").toStdString();
  WriteBytes(photo, Photograph(dir, 1600, 1200));
  const std::string broken = dir.filePath("broken.jpg").toStdString();
  WriteBytes(broken, BrokenAfterTheHeader());
  {
    PixelDecoder decoder(1, std::chrono::hours(1));  // nothing ends the wait but the report
    decoder.SetVisibleSize({100, 80});
    FilePictureStore deferred(15.0, 1.0, &decoder);
    const Picture shown = deferred.Load(photo);
    ASSERT_TRUE(Eventually([&] { return !PaintableOf(shown).image.isNull(); }));
    ShownPartWaiter ahead(decoder);
    QThread::msleep(50);
    EXPECT_FALSE(ahead.returned) << "went on before the part was painted";
    EXPECT_FALSE(PaintableOf(shown).complete) << "the rest went before the part was painted";
    PaintedOnScreen(shown);
    EXPECT_TRUE(Eventually([&] { return ahead.returned.load(); }));
    EXPECT_FALSE(ImageOf(shown).isNull()) << "the whole follows";
  }
  {
    PixelDecoder decoder(1, std::chrono::hours(1));
    decoder.SetVisibleSize({100, 80});
    FilePictureStore deferred(15.0, 1.0, &decoder);
    const Picture shown = deferred.Load(broken);  // its part breaks: nothing to paint
    ShownPartWaiter ahead(decoder);
    EXPECT_TRUE(Eventually([&] { return ahead.returned.load(); }));
  }
}

TEST(PixelDecoder, DataBrokenAfterAGoodHeaderLeavesNoWholeAndItsSaveFails) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("broken.jpg").toStdString();
  WriteBytes(path, BrokenAfterTheHeader());
  EXPECT_EQ(testing::LoadFileError(path), 481) << "a load at once refuses it";
  PixelDecoder decoder;
  FilePictureStore deferred(15.0, 1.0, &decoder);
  const Picture picture = deferred.Load(path);  // the header is good
  EXPECT_EQ(picture.WidthPixels(), 320);
  EXPECT_TRUE(Eventually([&] { return PaintableOf(picture).complete; }));
  EXPECT_TRUE(ImageOf(picture).isNull()) << "no whole to show";
  const std::string target = dir.filePath("saved.bmp").toStdString();
  try {
    SavePictureFile(picture, target);
    ADD_FAILURE() << "saved a picture that has no whole";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.Code(), 481);
  }
  EXPECT_FALSE(QFile::exists(QString::fromStdString(target)));
}

// The nice value of each of this process's threads.
std::vector<int> NiceValuesOfThreads() {
  std::vector<int> values;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream stat(task.path() / "stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line.substr(line.rfind(')') + 1));  // after the thread's name
    std::string field;
    for (int i = 3; i <= 19 && fields >> field; ++i)
      if (i == 19) values.push_back(std::stoi(field));
  }
  return values;
}

TEST(PixelDecoder, ItsWorkersAheadRunBelowTheThreadThatStartedThem) {
  const int base = getpriority(PRIO_PROCESS, 0);
  const int lowered = std::min(19, base + 10);
  const auto before = NiceValuesOfThreads();
  PixelDecoder decoder(2);
  EXPECT_EQ(NiceValuesOfThreads().size(), before.size() + 4);
  const auto count = [lowered](const std::vector<int>& values) {
    return std::count(values.begin(), values.end(), lowered);
  };
  // Of its four workers, the one for the picture on show keeps the priority;
  // the others lower theirs as they start.
  if (lowered != base) {
    EXPECT_TRUE(Eventually([&] { return count(NiceValuesOfThreads()) - count(before) == 3; }));
  }
}

TEST(PixelDecoder, PicturesShownOneAfterAnotherComeOutWholeEachWithItsOwnPixels) {
  // As under a key held: each is shown before the last one's decode is
  // done, which gives way to it (into pixels the next one writes again)
  // and is decoded later.
  QTemporaryDir dir;
  std::vector<std::string> paths;
  for (int i = 0; i < 6; ++i) {
    paths.push_back(dir.filePath(QString("photo%1.jpg").arg(i)).toStdString());
    WriteBytes(paths.back(), Photograph(dir, 1600, 1200, 40 * i));
  }
  PixelDecoder decoder;
  decoder.SetVisibleSize({400, 300});
  FilePictureStore deferred(15.0, 1.0, &decoder);
  std::vector<Picture> shown;
  for (const std::string& path : paths) shown.push_back(deferred.Load(path));
  for (size_t i = 0; i < paths.size(); ++i)
    EXPECT_EQ(ImageOf(shown[i]), ImageOf(LoadPictureFile(paths[i]))) << paths[i];
}

TEST(PixelDecoder, APictureOutlivingItsDecoderNeverWaitsForEver) {
  QTemporaryDir dir;
  const QByteArray file = Photograph(dir, 1600, 1200);
  std::vector<Picture> held;
  {
    PixelDecoder decoder(1);
    FilePictureStore deferred(15.0, 1.0, &decoder);
    const std::string path = dir.filePath("photo.jpg").toStdString();
    WriteBytes(path, file);
    for (int i = 0; i < 12; ++i) held.push_back(deferred.Load(path));
  }
  for (const Picture& picture : held) {
    EXPECT_TRUE(PaintableOf(picture).complete);
    const QImage& image = ImageOf(picture);  // the whole, or none: never a wait
    EXPECT_TRUE(image.isNull() || image.width() == 1600);
  }
}

TEST(PixelDecoder, PicturesNobodyHoldsAreLeftAndTheOneShownComesFirst) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("photo.jpg").toStdString();
  WriteBytes(path, Photograph(dir, 1600, 1200));
  PixelDecoder decoder(1);
  FilePictureStore deferred(15.0, 1.0, &decoder);
  std::vector<Picture> ahead;
  for (int i = 0; i < 6; ++i) ahead.push_back(deferred.Load(path));
  for (int i = 0; i < 30; ++i) deferred.Load(path);  // replaced before anyone painted them
  const Picture shown = deferred.Load(path);
  ShowingSoon(shown);
  EXPECT_FALSE(ImageOf(shown).isNull());
  for (const Picture& picture : ahead) EXPECT_FALSE(ImageOf(picture).isNull());
}

}  // namespace
}  // namespace pictavo::pictures
