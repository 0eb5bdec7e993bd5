// The pictures other programs wrote: every good one loads with the size
// those programs give it, the questionable and bad ones never crash, and
// nothing shown comes from memory the file did not fill.
#include <QPainter>
#include <cmath>

#include "picture_test_support.h"

namespace pictavo::pictures::testing {
namespace {

// Checks the picture loader against sample files on disk. A table drives one parameterized test,
// where a row expects either a type and size or an error number. The BMP suite's less regular
// files are loaded twice with patterned heap blocks freed in between, and both results must match.
// The remaining tests judge content: the JPEG and WMF ones hold the mean difference of two images
// under a limit, and the GIF one reads single pixels. No test keeps state for another.
struct SampleCase {
  const char* path;
  int type;    // PictureType, 0 when refused
  int width;   // pixels (a GIF's logical screen; an icon's 32 x 32 or closest entry)
  int height;
  int error;   // the refusal's number, 0 when it loads
};

// Sizes as ImageMagick reports them for bitmaps, GIF screens and icons;
// metafiles as their headers give them at 15 twips per pixel.
const SampleCase kSamples[] = {
    {"bmp/bmpsuite/g/pal1.bmp", 1, 127, 64, 0},
    {"bmp/bmpsuite/g/pal1bg.bmp", 1, 127, 64, 0},
    {"bmp/bmpsuite/g/pal1wb.bmp", 1, 127, 64, 0},
    {"bmp/bmpsuite/g/pal4.bmp", 1, 127, 64, 0},
    {"bmp/bmpsuite/g/pal4gs.bmp", 1, 127, 64, 0},
    {"bmp/bmpsuite/g/pal4rle.bmp", 1, 127, 64, 0},
    {"bmp/bmpsuite/g/pal8-0.bmp", 1, 127, 64, 0},
    {"bmp/bmpsuite/g/pal8.bmp", 1, 127, 64, 0},
    {"bmp/bmpsuite/g/pal8gs.bmp", 1, 127, 64, 0},
    {"bmp/bmpsuite/g/pal8nonsquare.bmp", 1, 127, 32, 0},
    {"bmp/bmpsuite/g/pal8os2.bmp", 1, 127, 64, 0},
    {"bmp/bmpsuite/g/pal8rle.bmp", 1, 127, 64, 0},
    {"bmp/bmpsuite/g/pal8topdown.bmp", 1, 127, 64, 0},
    {"bmp/bmpsuite/g/pal8v4.bmp", 1, 127, 64, 0},
    {"bmp/bmpsuite/g/pal8v5.bmp", 1, 127, 64, 0},
    {"bmp/bmpsuite/g/pal8w124.bmp", 1, 124, 61, 0},
    {"bmp/bmpsuite/g/pal8w125.bmp", 1, 125, 62, 0},
    {"bmp/bmpsuite/g/pal8w126.bmp", 1, 126, 63, 0},
    {"bmp/bmpsuite/g/rgb16-565.bmp", 1, 127, 64, 0},
    {"bmp/bmpsuite/g/rgb16-565pal.bmp", 1, 127, 64, 0},
    {"bmp/bmpsuite/g/rgb16.bmp", 1, 127, 64, 0},
    {"bmp/bmpsuite/g/rgb16bfdef.bmp", 1, 127, 64, 0},
    {"bmp/bmpsuite/g/rgb24.bmp", 1, 127, 64, 0},
    {"bmp/bmpsuite/g/rgb24pal.bmp", 1, 127, 64, 0},
    {"bmp/bmpsuite/g/rgb32.bmp", 1, 127, 64, 0},
    {"bmp/bmpsuite/g/rgb32bf.bmp", 1, 127, 64, 0},
    {"bmp/bmpsuite/g/rgb32bfdef.bmp", 1, 127, 64, 0},
    {"bmp/made-here/pal1-32-colours.bmp", 1, 32, 32, 0},
    {"bmp/made-here/pal1-48.bmp", 1, 48, 48, 0},
    {"bmp/made-here/rgb24-embedded-profile.bmp", 1, 24, 16, 0},
    {"bmp/pillow/hopper.bmp", 1, 128, 128, 0},
    {"bmp/pillow/hopper_rle8.bmp", 1, 128, 128, 0},
    {"bmp/pillow/hopper_rle8_grayscale.bmp", 1, 256, 10, 0},
    {"bmp/pillow/hopper_rle8_row_overflow.bmp", 1, 128, 128, 0},
    {"bmp/pillow/rgb32bf-abgr.bmp", 1, 127, 64, 0},
    {"gif/pillow/chi.gif", 1, 320, 240, 0},
    {"gif/pillow/decompression_bomb.gif", 0, 0, 0, 481},
    {"gif/pillow/decompression_bomb_extents.gif", 1, 100, 100, 0},
    {"gif/pillow/dispose_bgnd.gif", 1, 100, 100, 0},
    {"gif/pillow/dispose_bgnd_transparency.gif", 1, 38, 32, 0},
    {"gif/pillow/dispose_none.gif", 1, 100, 100, 0},
    {"gif/pillow/dispose_prev.gif", 1, 100, 100, 0},
    {"gif/pillow/duplicate_frame.gif", 1, 10, 10, 0},
    {"gif/pillow/first_frame_transparency.gif", 1, 75, 50, 0},
    {"gif/pillow/hopper.gif", 1, 128, 128, 0},
    {"gif/pillow/hopper_resized.gif", 1, 64, 64, 0},
    {"gif/pillow/hopper_zero_comment_subblocks.gif", 1, 128, 128, 0},
    {"gif/pillow/iss634.gif", 1, 245, 245, 0},
    {"gif/pillow/missing_background.gif", 1, 32, 32, 0},
    {"gif/pillow/no_palette.gif", 1, 1, 1, 0},
    {"gif/pillow/test_extents_transparency.gif", 1, 100, 100, 0},
    {"gif/pillow/text_mono.gif", 1, 100, 30, 0},
    {"gif/pillow/transparent.gif", 1, 200, 150, 0},
    {"gif/pillow/transparent_dispose.gif", 1, 3, 1, 0},
    {"gif/pillow/zero_width.gif", 0, 0, 0, 481},
    {"ico/debian/bugcatcher.ico", 3, 16, 16, 0},
    {"ico/made-here/pal4-two-sizes.ico", 3, 32, 32, 0},
    {"ico/pillow/black_and_white.ico", 3, 16, 16, 0},
    {"ico/pillow/decompression_bomb.ico", 0, 0, 0, 481},
    {"ico/pillow/deerstalker.cur", 3, 32, 32, 0},
    {"ico/pillow/hopper.ico", 3, 16, 16, 0},
    {"ico/pillow/hopper_256x256.ico", 3, 256, 256, 0},
    {"ico/pillow/hopper_draw.ico", 3, 16, 16, 0},
    {"ico/pillow/hopper_mask.ico", 3, 16, 16, 0},
    {"ico/pillow/hopper_unexpected.ico", 3, 16, 16, 0},
    {"ico/pillow/mask_1.cur", 3, 1, 4, 0},
    {"ico/pillow/mask_L.cur", 3, 1, 4, 0},
    {"ico/pillow/no_cursors.cur", 0, 0, 0, 481},
    {"ico/pillow/pillow.ico", 3, 32, 32, 0},
    {"ico/pillow/python.ico", 3, 32, 32, 0},
    {"jpeg/pillow/app13-multiple.jpg", 1, 256, 160, 0},
    {"jpeg/pillow/exif-200dpcm.jpg", 1, 200, 200, 0},
    {"jpeg/pillow/hopper.jpg", 1, 128, 128, 0},
    {"jpeg/pillow/hopper_16bit_qtables.jpg", 1, 128, 128, 0},
    {"jpeg/pillow/hopper_gray.jpg", 1, 128, 128, 0},
    {"jpeg/pillow/hopper_orientation_2.jpg", 1, 128, 128, 0},
    {"jpeg/pillow/hopper_orientation_3.jpg", 1, 128, 128, 0},
    {"jpeg/pillow/hopper_orientation_4.jpg", 1, 128, 128, 0},
    {"jpeg/pillow/hopper_orientation_5.jpg", 1, 128, 128, 0},
    {"jpeg/pillow/hopper_orientation_6.jpg", 1, 128, 128, 0},
    {"jpeg/pillow/hopper_orientation_7.jpg", 1, 128, 128, 0},
    {"jpeg/pillow/hopper_orientation_8.jpg", 1, 128, 128, 0},
    {"jpeg/pillow/jfif_unit_cm.jpg", 1, 1, 1, 0},
    {"jpeg/pillow/junk_jpeg_header.jpg", 1, 1024, 768, 0},
    {"jpeg/pillow/pil_sample_cmyk.jpg", 1, 100, 100, 0},
    {"jpeg/pillow/pil_sample_rgb.jpg", 1, 100, 100, 0},
    {"jpeg/pillow/truncated_app14.jpg", 1, 100, 100, 0},
    {"jpeg/pillow/truncated_jpeg.jpg", 1, 100, 100, 0},
    {"wmf/generated-inkscape/embedded-image.wmf", 2, 300, 200, 0},
    {"wmf/generated-inkscape/jtext.wmf", 2, 400, 200, 0},
    {"wmf/made-here/drawing.wmf", 2, 400, 300, 0},
    {"wmf/made-here/drawing-no-placeable-header.wmf", 2, 267, 200, 0},
    {"wmf/made-here/no-header-no-extent.wmf", 0, 0, 0, 481},
    {"wmf/pillow/drawing.wmf", 2, 110, 110, 0},
    {"wmf/wmf2svg/fulltest.wmf", 2, 1056, 816, 0},
    {"wmf/wmf2svg/symbol-font-tables.wmf", 2, 567, 503, 0},
};

class SampleFile : public ::testing::TestWithParam<SampleCase> {};

TEST_P(SampleFile, LoadsWithItsSizeOrIsRefusedWithItsNumber) {
  const SampleCase c = GetParam();
  const std::string path = SamplesDir() + "/" + c.path;
  // A non-zero error decides the path: the type and size of such a row are zeros and are not
  // compared.
  if (c.error != 0) {
    EXPECT_EQ(LoadFileError(path), c.error);
    return;
  }
  const Picture picture = LoadPictureFile(path);
  EXPECT_EQ(int(picture.Type()), c.type);
  EXPECT_EQ(picture.WidthPixels(), c.width);
  EXPECT_EQ(picture.HeightPixels(), c.height);
  const QImage& image = ImageOf(picture);
  // Bitmaps, GIFs, JPEGs, icons and metafiles must all end in one of these two 32-bit formats,
  // whatever depth the file itself uses.
  EXPECT_TRUE(image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32_Premultiplied);
  // A metafile's raster may differ from its nominal size. In the player tests one of 100 inches,
  // which is 9600 pixels at 15 twips each, is rasterized only 4096 wide. So only the nominal size
  // is checked for metafiles.
  if (c.type != int(PictureType::Metafile)) {
    EXPECT_EQ(image.size(), QSize(c.width, c.height));
  }
}

// The last argument names each case after its path. Test names must be unique, so two rows may not
// differ in punctuation alone.
INSTANTIATE_TEST_SUITE_P(Samples, SampleFile, ::testing::ValuesIn(kSamples), [](const auto& info) {
  std::string name = info.param.path;
  // GoogleTest takes only letters, digits and underscores in a parameter name:
  // "bmp/bmpsuite/g/pal8-0.bmp" becomes "bmp_bmpsuite_g_pal8_0_bmp". The cast matters because
  // isalnum is undefined for negative char values.
  for (char& ch : name) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

// Leaves freed heap blocks full of a pattern, so a decoder that hands out
// memory it did not write would show it.
void DirtyTheHeap() {
  // Three sizes, 4096, 32768 and 262144 bytes, so that buffers of quite different lengths have a
  // chance of landing on a patterned block.
  for (int size : {1 << 12, 1 << 15, 1 << 18}) {
    std::vector<char*> blocks;
    for (int i = 0; i < 8; ++i) {
      blocks.push_back(new char[size]);
      // The eight blocks of a size get different bytes, 0x5A to 0x61, so stale memory is not one
      // uniform value.
      std::memset(blocks.back(), 0x5A + i, size);
    }
    // Freed only after all eight are filled. Freeing inside the loop above could hand the same
    // block back each time and leave just one patterned.
    for (char* block : blocks) delete[] block;
  }
}

// The paths go to LoadPictureFile as they come, without SamplesDir() in front, unlike the relative
// paths in kSamples.
std::vector<std::string> BmpSuite(const char* folder) {
  return SampleFiles(std::string("bmp/bmpsuite/") + folder);
}

TEST(BmpSuite, QuestionableAndBadFilesLoadDeterministicallyOrAreRefused) {
  std::vector<std::string> files = BmpSuite("q");
  const std::vector<std::string> bad = BmpSuite("b");
  files.insert(files.end(), bad.begin(), bad.end());
  // With no files found the loop would check nothing and the test would pass.
  ASSERT_FALSE(files.empty());
  for (const std::string& path : files) {
    QImage first;
    try {
      first = ImageOf(LoadPictureFile(path));  // copied: shares the pixels
    } catch (const RuntimeError& error) {
      // Only a RuntimeError with one of these two codes counts as a refusal. Another kind of
      // exception leaves the loop and fails the test.
      EXPECT_TRUE(error.Code() == 481 || error.Code() == 7) << path << ": " << error.Code();
      continue;
    }
    DirtyTheHeap();
    // Outside the try on purpose of the check: a file that loaded once must load again, and a
    // refusal here fails the test. The image is held by value because the Picture is a temporary.
    const QImage second = ImageOf(LoadPictureFile(path));
    // QImage compares size, format and pixel content, not addresses, so two separate decodes can
    // be equal.
    EXPECT_EQ(first, second) << path << " shows memory the file did not fill";
  }
}

// Stricter than the test above: these two files may not load at all, and code 7 is not accepted
// for them.
TEST(BmpSuite, ShortFilesAreRefusedNotPaddedWithStaleMemory) {
  for (const char* name : {"b/shortfile.bmp", "b/reallybig.bmp"})
    EXPECT_EQ(LoadFileError(SamplesDir() + "/bmp/bmpsuite/" + name), 481) << name;
}

// Mean absolute difference of two same-sized pictures, per channel, 0..255.
double MeanDifference(const QImage& a, const QImage& b) {
  // 255 is the largest mean possible, so images of unequal size fail each upper limit used below.
  // It also keeps the loop from reading outside the smaller image.
  if (a.size() != b.size()) return 255;
  const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
  double sum = 0;
  for (int row = 0; row < x.height(); ++row)
    for (int col = 0; col < x.width(); ++col) {
      const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
  // Three channels per pixel: black against white adds 765 for each pixel, which gives 255.
  return sum / (3.0 * x.width() * x.height());
}

QImage SampleImage(const std::string& relative) {
  const Picture picture = LoadPictureFile(SamplesDir() + "/" + relative);
  return ImageOf(picture);
}

TEST(JpegSamples, EveryExifOrientationStandsUpright) {
  const QImage upright = SampleImage("jpeg/pillow/hopper.jpg");
  // The picture is 128 x 128, so turning it keeps its size and the comparison below measures
  // pixels instead of getting the 255 for unequal sizes.
  const QImage turned = upright.transformed(QTransform().rotate(90));
  for (int orientation = 2; orientation <= 8; ++orientation) {
    const QImage image = SampleImage("jpeg/pillow/hopper_orientation_" + std::to_string(orientation) + ".jpg");
    const double difference = MeanDifference(image, upright);
    EXPECT_LT(difference, 12) << "orientation " << orientation;
    // The fixed limit alone would mean little if a turned picture also came near it. A difference
    // of 10 passes only if the image is more than 20 away from the turned one.
    EXPECT_LT(difference * 2, MeanDifference(image, turned)) << "orientation " << orientation;
  }
}

TEST(JpegSamples, AdobeCmykLooksLikeItsRgbTwin) {
  // JPEG is lossy and the two files hold different colour models, so a mean under 12 of 255 is
  // asked for, not equality.
  EXPECT_LT(MeanDifference(SampleImage("jpeg/pillow/pil_sample_cmyk.jpg"), SampleImage("jpeg/pillow/pil_sample_rgb.jpg")), 12);
}

TEST(GifSamples, FirstFrameSitsOnTheScreenWithTransparencyAround) {
  // A 50 x 50 first frame at x = 25 on a 75 x 50 screen, green in its middle.
  const QImage image = SampleImage("gif/pillow/first_frame_transparency.gif");
  EXPECT_EQ(qAlpha(image.pixel(5, 25)), 0);
  // qRgb sets alpha to 255, so this checks that the pixel is opaque as well as green.
  EXPECT_EQ(image.pixel(40, 25), qRgb(0, 255, 0));
  // The frame covers columns 25 to 74. So x = 5 is bare screen, but x = 70 lies inside the frame
  // and has to be transparent through the frame's own pixels.
  EXPECT_EQ(qAlpha(image.pixel(70, 25)), 0);
}

TEST(WmfSamples, FullTestChartLooksLikeItsReferencePicture) {
  // Qt reads the reference itself, so it does not pass through the loader under test.
  QImage reference(QString::fromStdString(SamplesDir() + "/wmf/wmf2svg/fulltest.png"));
  ASSERT_FALSE(reference.isNull()) << "the reference picture did not load";
  // Both on white, so transparent areas compare as the page they stand for.
  auto onWhite = [](const QImage& image) {
    QImage page(image.size(), QImage::Format_RGB32);
    // A QImage made from a size and format starts with uninitialized pixels, so the fill must come
    // before the drawing.
    page.fill(Qt::white);
    // The painter is a temporary that ends with this statement, so painting is finished before the
    // page is returned.
    QPainter(&page).drawImage(0, 0, image);
    return page;
  };
  const QImage ours = onWhite(SampleImage("wmf/wmf2svg/fulltest.wmf"));
  // The raster size counts here, though the table test skips it for metafiles: if it differed from
  // the reference, the mean would be 255.
  EXPECT_LT(MeanDifference(ours, onWhite(reference)), 16);
}

}  // namespace
}  // namespace pictavo::pictures::testing
