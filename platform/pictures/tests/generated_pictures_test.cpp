// Pictures the library writes itself load back with their kind, type,
// size in pixels and twips, and the pixel format we paint with.
#include <QBuffer>
#include <QImageWriter>

#include "picture_test_support.h"
#include "tests/support/child_process.h"

namespace pictavo::pictures::testing {
namespace {

// Writes small pictures and other bytes into temporary folders, loads them through the free
// functions or a FilePictureStore, and checks the size, twips, pixel format or error number that
// comes back. A KindCase carries one kind's name and what its loaded picture must report, and
// feeds the parameterised test; the plain tests cover scaling, refusals and saving. The tests
// share no state: those that need files make a folder of their own, which must outlive the paths
// taken from it. Within a test the file has to be written before it is loaded.
struct KindCase {
  std::string kind;
  PictureType type;
  bool transparent;
};

// The plain TESTs under this name derive from ::testing::Test, not from this fixture, so
// GetParam() is not available in them. They are listed as GeneratedPicture, the parameterised ones
// as Kinds/GeneratedPicture, which matters when filtering.
class GeneratedPicture : public ::testing::TestWithParam<KindCase> {};

TEST_P(GeneratedPicture, LoadsWithItsSizeTypeAndFormat) {
  QTemporaryDir dir;
  const KindCase c = GetParam();
  const std::string path = dir.filePath("picture.bin").toStdString();  // the name says nothing
  // 300 is more than the one-byte width in an icon's directory entry can hold, yet the icon case
  // too must report 300x20.
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {37, 23}, {300, 20}}) {
    WriteSamplePicture(path, c.kind, w, h);
    EXPECT_EQ(DetectPictureKind(path), c.kind);
    EXPECT_EQ(PictureSizeText(path), std::to_string(w) + "x" + std::to_string(h));
    const Picture picture = LoadPictureFile(path);
    EXPECT_EQ(picture.Type(), c.type);
    EXPECT_EQ(picture.WidthPixels(), w);
    EXPECT_EQ(picture.HeightPixels(), h);
    // With no scale given, a pixel counts 15 twips: 37 pixels make 555.
    EXPECT_FLOAT_EQ(picture.WidthTwips(), w * 15.0f);
    EXPECT_FLOAT_EQ(picture.HeightTwips(), h * 15.0f);
    const QImage& image = ImageOf(picture);
    EXPECT_EQ(image.size(), QSize(w, h));
    // A kind marked transparent must give the premultiplied alpha format at 37x23 and 300x20, but
    // plain RGB32 at 1x1.
    EXPECT_EQ(image.format(), c.transparent && w > 1 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32)
        << c.kind << " " << w << "x" << h;
  }
}

// The kind doubles as the test's name suffix, so a new case needs a kind that is unique and made
// of letters, digits or underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Kinds, GeneratedPicture,
                         ::testing::Values(KindCase{"bmp", PictureType::Bitmap, false},
                                           KindCase{"jpeg", PictureType::Bitmap, false},
                                           KindCase{"gif", PictureType::Bitmap, false},
                                           KindCase{"ico", PictureType::Icon, true},
                                           KindCase{"wmf", PictureType::Metafile, false}),
                         [](const auto& info) { return info.param.kind; });

TEST(GeneratedPicture, TwipsFollowTheTwipsPerPixelAsked) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("p").toStdString();
  WriteSamplePicture(path, "bmp", 10, 20);
  const Picture bitmap = LoadPictureFile(path, 12.0);
  EXPECT_FLOAT_EQ(bitmap.WidthTwips(), 120.0f);
  EXPECT_FLOAT_EQ(bitmap.HeightTwips(), 240.0f);
  // A metafile's twips come from its own header; its pixels follow the scale.
  WriteSamplePicture(path, "wmf", 10, 20);
  // The header's 150 x 300 twips, divided by 7.5 twips per pixel, give 20 x 40 pixels.
  const Picture metafile = LoadPictureFile(path, 7.5);
  EXPECT_FLOAT_EQ(metafile.WidthTwips(), 150.0f);
  EXPECT_EQ(metafile.WidthPixels(), 20);
  EXPECT_EQ(metafile.HeightPixels(), 40);
}

TEST(GeneratedPicture, OnAScaledScreenAFileCoversOneDevicePixelAPixelAndTheProgramsIconsScale) {
  QTemporaryDir dir;
  const std::string bmp = dir.filePath("b").toStdString(), wmf = dir.filePath("w").toStdString();
  WriteSamplePicture(bmp, "bmp", 10, 20);
  WriteSamplePicture(wmf, "wmf", 10, 20);  // 150 x 300 twips by its header
  const QByteArray iconBytes = SampleBytes(dir, "ico", 32, 32);
  for (const double ratio : {1.0, 1.5, 2.0}) {
    SCOPED_TRACE(ratio);
    // At ratio 1.5 the bitmap covers 10 * 15 / 1.5 = 100 twips with its 10 pixels unchanged, while
    // the metafile stays 150 twips wide and is drawn 15 x 30 pixels.
    FilePictureStore store(15.0, ratio);
    const Picture bitmap = store.Load(bmp);
    EXPECT_FLOAT_EQ(bitmap.WidthTwips(), float(10 * 15.0 / ratio));
    EXPECT_FLOAT_EQ(bitmap.HeightTwips(), float(20 * 15.0 / ratio));
    EXPECT_EQ(ImageOf(bitmap).size(), QSize(10, 20));
    EXPECT_DOUBLE_EQ(ImageOf(bitmap).devicePixelRatio(), ratio);
    // A metafile keeps its size and is drawn at the device's resolution.
    const Picture metafile = store.Load(wmf);
    EXPECT_FLOAT_EQ(metafile.WidthTwips(), 150.0f);
    EXPECT_EQ(ImageOf(metafile).size(), QSize(int(std::lround(10 * ratio)), int(std::lround(20 * ratio))));
    EXPECT_DOUBLE_EQ(ImageOf(metafile).devicePixelRatio(), ratio);
    // An icon loaded from memory is held to another rule than the files above: 32 * 15 = 480 twips
    // and a device pixel ratio of 1 at each of the three ratios.
    const Picture icon =
        store.LoadFromMemory(reinterpret_cast<const unsigned char*>(iconBytes.constData()), iconBytes.size());
    EXPECT_FLOAT_EQ(icon.WidthTwips(), 480.0f);
    EXPECT_DOUBLE_EQ(ImageOf(icon).devicePixelRatio(), 1.0);
  }
}

TEST(GeneratedPicture, JpegPixelsAreOpaqueRgb32AsDecoded) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("p.jpg").toStdString();
  WriteSamplePicture(path, "jpeg", 64, 48);
  const Picture picture = LoadPictureFile(path);  // ImageOf refers into it
  const QImage& image = ImageOf(picture);
  ASSERT_EQ(image.format(), QImage::Format_RGB32);
  // RGB32 requires the fourth byte to be 0xff; TurboJPEG's BGRX must fill it.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ASSERT_EQ(qAlpha(image.pixel(x, y)), 255);
}

TEST(GeneratedPicture, AHundredMegapixelPhotographLoads) {
  // Beyond Qt's default 128 MB reader limit; only memory limits us.
  QTemporaryDir dir;
  const std::string path = dir.filePath("big.jpg").toStdString();
  // 100.8 million pixels, about 403 MB at four bytes each, so the machine running this needs that
  // much to spare.
  WriteSamplePicture(path, "jpeg", 12000, 8400);
  const Picture picture = LoadPictureFile(path);
  EXPECT_EQ(ImageOf(picture).size(), QSize(12000, 8400));
}

QByteArray Encode(const char* format) {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter(&buffer, format).write(image);
  return bytes;
}

TEST(PictureKinds, OtherFormatsAndTextAreRefusedWhateverTheirName) {
  QTemporaryDir dir;
  struct Case { const char* name; QByteArray bytes; };
  const std::vector<Case> cases = {
      {"renamed.jpg", Encode("png")},
      {"renamed.bmp", Encode("ppm")},
      {"notes.gif", QByteArray("GIF is a picture format, this is text\n")},
      {"empty.wmf", QByteArray()},
      {"zeros.ico", QByteArray(64, '\0')},
  };
  // Loading must fail with 481, whereas the two queries answer with an empty string; an exception
  // from either would fail the test.
  for (const Case& c : cases) {
    const std::string path = dir.filePath(c.name).toStdString();
    WriteBytes(path, c.bytes);
    EXPECT_EQ(LoadFileError(path), 481) << c.name;
    EXPECT_EQ(DetectPictureKind(path), "") << c.name;
    EXPECT_EQ(PictureSizeText(path), "") << c.name;
  }
}

// The cases part a missing file (53) from a missing folder on the way to it (76); an empty path
// counts as a missing file.
TEST(PictureFiles, MissingFilesAndFoldersHaveTheirOwnNumbers) {
  QTemporaryDir dir;
  EXPECT_EQ(LoadFileError(dir.filePath("absent.bmp").toStdString()), 53);
  EXPECT_EQ(LoadFileError(dir.filePath("no-folder/absent.bmp").toStdString()), 76);
  EXPECT_EQ(LoadFileError(""), 53);
  EXPECT_EQ(LoadFileError(dir.path().toStdString()), 75);  // a folder is not a picture file
}

TEST(PictureFiles, UnreadableFileIsPermissionDenied) {
  // In a folder anyone may enter, a file no one may read, tried as a user
  // whom permissions stop.
  const test_support::FolderAnyoneCanEnter dir;
  const std::string path = dir.FilePath("locked.bmp");
  WriteSamplePicture(path, "bmp", 4, 4);
  // This takes the rights from the owner as well, so it must follow the writing of the sample.
  QFile::setPermissions(QString::fromStdString(path), QFileDevice::Permissions());
  EXPECT_EQ(test_support::ExitCodeAsUnprivilegedUser([&] { return LoadFileError(path); }), 70);
}

TEST(PictureStore, FileStoreLoadsAndSavesThroughTheInterface) {
  QTemporaryDir dir;
  const std::string source = dir.filePath("in.gif").toStdString();
  const std::string target = dir.filePath("out.gif").toStdString();
  WriteSamplePicture(source, "gif", 9, 7);
  FilePictureStore store;
  PictureStore& asInterface = store;
  const Picture picture = asInterface.Load(source);
  asInterface.Save(picture, target);
  // A bitmap is saved as a BMP whatever the name says.
  EXPECT_EQ(DetectPictureKind(target), "bmp");
  // ImageOf refers into the picture loaded here, a temporary that lasts until the comparison is
  // done. Equality also shows that going from GIF to BMP lost no pixel.
  EXPECT_EQ(ImageOf(asInterface.Load(target)), ImageOf(picture));
}

TEST(PictureStore, EmptyPictureHasNoPixelsAndCannotBeSaved) {
  QTemporaryDir dir;
  EXPECT_TRUE(ImageOf(Picture()).isNull());
  try {
    // The save has to throw: returning normally reaches FAIL, and an exception of another type
    // escapes the catch and fails the test too.
    SavePictureFile(Picture(), dir.filePath("x.bmp").toStdString());
    FAIL() << "saved an empty picture";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.Code(), 380);
  }
}

}  // namespace
}  // namespace pictavo::pictures::testing
