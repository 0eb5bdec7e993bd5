// Broken copies of every valid picture we have: truncated at each tenth of
// its length and 100 bit-flipped variants (fixed seed). Each one loads or is
// refused with 481 or 7, within a bound of processor time and of memory; hostile headers
// claiming sides up to 2^31 are among them.
#include <QBuffer>
#include <QImageWriter>
#include <cstdio>
#include <random>

#include "allocation_meter.h"
#include "picture_test_support.h"

namespace pictavo::pictures::testing {
namespace {

// One tally runs through every variant of a test. A variant counts as loaded only on error 0 and
// as refused otherwise, even with an error number the test does not accept.
struct Tally {
  int tried = 0, loaded = 0, refused = 0;
  double slowestRefusalMs = 0, slowestMs = 0;
  size_t largestBytes = 0;
};

// Milliseconds of this thread's processor time, for one variant.
constexpr double kTimeLimitMs = 1000;
// 64 MiB on top of what the picture's own size allows, so that tiny pictures are not held to a few
// KB.
constexpr size_t kSlackBytes = size_t(64) << 20;

// Loads one variant and checks the outcome, the time and the memory it took.
void TryVariant(const QByteArray& bytes, size_t decodedBytes, const std::string& what, Tally& tally) {
  // The peak is restarted for each variant; without this, one costly variant would be charged to
  // all that follow.
  ResetAllocationPeak();
  const double start = ThreadSeconds();
  // LoadError catches RuntimeError alone, so an exception of another type escapes and fails the
  // test.
  const int error = LoadError(bytes);
  const double ms = (ThreadSeconds() - start) * 1000;
  const size_t bytesUsed = AllocationPeakSinceReset();
  ++tally.tried;
  if (error == 0) {
    ++tally.loaded;
  } else {
    ++tally.refused;
    tally.slowestRefusalMs = std::max(tally.slowestRefusalMs, ms);
    EXPECT_TRUE(error == 481 || error == 7) << what << ": error " << error;
  }
  tally.slowestMs = std::max(tally.slowestMs, ms);
  tally.largestBytes = std::max(tally.largestBytes, bytesUsed);
  EXPECT_LT(ms, kTimeLimitMs) << what;
  // The bound grows with the undamaged picture: one of 4,800 decoded bytes allows 19,200 bytes
  // plus the slack.
  EXPECT_LT(bytesUsed, 4 * decodedBytes + kSlackBytes) << what;
}

// The undamaged bytes must load, since nothing here catches an error; their decoded size sets the
// memory bound for the 110 variants made from them.
void TryAllVariants(const QByteArray& good, const std::string& name, Tally& tally) {
  const Picture picture = LoadBytes(good);
  const QImage& image = ImageOf(picture);
  const size_t decoded = size_t(image.sizeInBytes());
  for (int tenth = 0; tenth < 10; ++tenth) {
    // Multiplying before dividing keeps the cut exact: 1234 bytes at tenth 3 give 370. Tenth 0 is
    // the empty file, and the full length is not tried.
    const qsizetype length = good.size() * tenth / 10;
    TryVariant(good.left(length), decoded, name + " cut at " + std::to_string(length), tally);
  }
  // Seeded anew for each picture, so its variants depend on its bytes alone and a failing variant
  // number can be reproduced whatever ran before.
  std::mt19937 random(20261220);
  for (int variant = 0; variant < 100; ++variant) {
    QByteArray bytes = good;
    // One to four flips. The same bit may be drawn twice and cancel out, which does no harm
    // because loading is an accepted outcome.
    const int flips = 1 + int(random() % 4);
    for (int f = 0; f < flips; ++f) {
      const size_t bit = random() % (size_t(bytes.size()) * 8);
      // Bit 83, for instance, is byte 10 with mask 8.
      bytes[qsizetype(bit / 8)] = char(uint8_t(bytes[qsizetype(bit / 8)]) ^ (1u << (bit % 8)));
    }
    TryVariant(bytes, decoded, name + " flip variant " + std::to_string(variant), tally);
  }
}

void Report(const std::string& kind, const Tally& t) {
  std::printf("malformed %s: tried=%d loaded=%d refused=%d slowest-refusal=%.1fms slowest=%.1fms largest-memory=%.1fMB\n",
              kind.c_str(), t.tried, t.loaded, t.refused, t.slowestRefusalMs, t.slowestMs, t.largestBytes / 1048576.0);
  ::testing::Test::RecordProperty("tried", t.tried);
  ::testing::Test::RecordProperty("refused", t.refused);
}

// Samples that do not load are left out, because TryAllVariants needs a picture that does. A kind
// missing from the table throws from at().
std::vector<std::string> ValidSamples(const std::string& kind) {
  static const std::map<std::string, std::vector<std::string>> kFolders = {
      {"bmp", {"bmp/bmpsuite/g", "bmp/pillow", "bmp/made-here"}},
      {"jpeg", {"jpeg/pillow"}},
      {"gif", {"gif/pillow"}},
      {"ico", {"ico/pillow", "ico/debian", "ico/made-here"}},
      {"wmf", {"wmf/made-here", "wmf/pillow", "wmf/wmf2svg", "wmf/generated-inkscape"}},
  };
  std::vector<std::string> files;
  for (const std::string& folder : kFolders.at(kind))
    for (const std::string& path : SampleFiles(folder))
      if (LoadFileError(path) == 0) files.push_back(path);
  return files;
}

// The parameter is the picture kind; it serves as the generated sample's extension, the key of the
// sample folders and the name of the corpus folder.
class MalformedFiles : public ::testing::TestWithParam<std::string> {};

TEST_P(MalformedFiles, GeneratedPictureVariantsLoadOrAreRefused) {
  QTemporaryDir dir;
  Tally tally;
  TryAllVariants(SampleBytes(dir, GetParam(), 40, 30), "generated " + GetParam(), tally);
  Report("generated " + GetParam(), tally);
}

TEST_P(MalformedFiles, SampleVariantsLoadOrAreRefused) {
  Tally tally;
  for (const std::string& path : ValidSamples(GetParam())) TryAllVariants(ReadBytes(path), path, tally);
  // Were every sample refused, the loop would check nothing and still pass.
  ASSERT_GT(tally.tried, 0);
  Report("samples " + GetParam(), tally);
}

// GoogleTest expands this when the tests are registered at start-up, so the TEST_P below it also
// runs for each kind.
INSTANTIATE_TEST_SUITE_P(Kinds, MalformedFiles, ::testing::Values("bmp", "jpeg", "gif", "ico", "wmf"));

// The seed corpora and the inputs the fuzzers once found slow or crashing
// (kept as regression-*), through the real loader.
TEST_P(MalformedFiles, FuzzCorpusFilesLoadOrAreRefusedQuickly) {
  Tally tally;
  const std::string folder = std::string(PICTAVO_FUZZ_DATA_DIR) + "/" + GetParam();
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  // No decoded size is known for these files, so 0 is passed and the slack alone is the memory
  // bound.
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    TryVariant(ReadBytes(entry.path().string()), 0, entry.path().string(), tally);
  ASSERT_GT(tally.tried, 0);
}

// Headers that claim huge pictures over a few bytes of data.
TEST(HostileHeaders, HugeClaimedSidesAreRefusedQuicklyWithoutAllocating) {
  QTemporaryDir dir;
  struct Case { std::string name; QByteArray bytes; };
  std::vector<Case> cases;
  QByteArray bmp = SampleBytes(dir, "bmp", 4, 4);
  // Sides chosen around 32-bit overflow: 0x10000 squared is 2^32, and 0x40000000 pixels of 4 bytes
  // are 2^32 bytes, both 0 in 32 bits.
  for (uint32_t side : {0x7fffffffu, 0x40000000u, 0x10000u}) {
    QByteArray b = bmp;
    Put32(b, 18, side);
    Put32(b, 22, side);
    cases.push_back({"bmp sides " + std::to_string(side), b});
  }
  QByteArray gif = SampleBytes(dir, "gif", 4, 4);
  Put16(gif, 6, 0xffff);
  Put16(gif, 8, 0xffff);
  cases.push_back({"gif screen 65535 x 65535", gif});
  QByteArray gifFrame = SampleBytes(dir, "gif", 4, 4);
  // The search for the image descriptor starts after the 13 header bytes and a palette of 256
  // three-byte colours, since a palette byte may also be 0x2C.
  const qsizetype descriptor = gifFrame.indexOf(char(0x2C), 13 + 768);
  Put16(gifFrame, size_t(descriptor + 5), 0xffff);
  Put16(gifFrame, size_t(descriptor + 7), 0xffff);
  cases.push_back({"gif frame 65535 x 65535", gifFrame});
  QByteArray jpeg = SampleBytes(dir, "jpeg", 16, 16);
  const qsizetype sof = jpeg.indexOf(QByteArray::fromHex("ffc0"));
  ASSERT_GT(sof, 0);
  // After the marker come two length bytes and one of precision, then height and width.
  jpeg[sof + 5] = jpeg[sof + 6] = jpeg[sof + 7] = jpeg[sof + 8] = char(0xff);
  cases.push_back({"jpeg 65535 x 65535", jpeg});
  QByteArray ico = SampleBytes(dir, "ico", 4, 4);
  // The bitmap header follows the 6-byte icon header and one 16-byte entry, hence 22.
  Put32(ico, 22 + 4, 0x7fffffff);
  Put32(ico, 22 + 8, 0xfffffffe);
  cases.push_back({"icon entry 2^31 x 2^30", ico});
  QByteArray ico2 = SampleBytes(dir, "ico", 4, 4);
  Put16(ico2, 4, 0xffff);
  cases.push_back({"icon claiming 65535 entries", ico2});

  {
    QImage tiny(2, 2, QImage::Format_ARGB32);
    tiny.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(QImageWriter(&buffer, "png").write(tiny));
    QByteArray icon(22, '\0');
    Put16(icon, 2, 1);
    Put16(icon, 4, 1);
    // The entry starts at 6; its data size is at 8 within it and the data's offset at 12.
    Put32(icon, 6 + 8, uint32_t(png.size()));
    Put32(icon, 6 + 12, 22);
    icon += png;
    // IHDR: 30000 x 30000, within what memory holds but not what 70 bytes can.
    for (int at : {22 + 16, 22 + 20}) {
      // PNG numbers are big-endian: 0x7530 is 30000.
      icon[at] = icon[at + 1] = 0;
      icon[at + 2] = char(0x75);
      icon[at + 3] = char(0x30);
    }
    cases.push_back({"icon PNG entry claiming 30000 x 30000", icon});
  }

  for (const Case& c : cases) {
    ResetAllocationPeak();
    const double start = ThreadSeconds();
    const int error = LoadError(c.bytes);
    const double ms = (ThreadSeconds() - start) * 1000;
    EXPECT_TRUE(error == 481 || error == 7) << c.name << ": " << error;
    EXPECT_LT(ms, 100) << c.name;
    // Under 1 MiB, a claimed size has to be refused before its pixels are allocated.
    EXPECT_LT(AllocationPeakSinceReset(), size_t(1) << 20) << c.name;
  }
}

TEST(HostileHeaders, MetafileWithHugeBoundsDrawsAtABoundedResolution) {
  QTemporaryDir dir;
  QByteArray wmf = SampleBytes(dir, "wmf", 10, 10);
  Put16(wmf, 6, 0x8000);   // left -32768
  Put16(wmf, 8, 0x8000);   // top
  Put16(wmf, 10, 0x7fff);  // right 32767
  Put16(wmf, 12, 0x7fff);  // bottom
  Put16(wmf, 14, 1);       // one unit per inch: 94 million twips a side
  // The checksum is the XOR of the header's first ten little-endian words, so it is taken after
  // the last edit to them.
  uint16_t checksum = 0;
  for (int i = 0; i < 10; ++i) checksum ^= uint16_t(uint8_t(wmf[2 * i]) | (uint8_t(wmf[2 * i + 1]) << 8));
  Put16(wmf, 20, checksum);
  ResetAllocationPeak();
  const Picture picture = LoadBytes(wmf);
  EXPECT_FLOAT_EQ(picture.WidthTwips(), 65535.0f * 1440);
  EXPECT_LE(ImageOf(picture).width(), 4096);
  // 64 MiB for 4096 x 4096 pixels of 4 bytes, and 16 MiB to spare.
  EXPECT_LT(AllocationPeakSinceReset(), size_t(4096) * 4096 * 4 + (size_t(16) << 20));
}

}  // namespace
}  // namespace pictavo::pictures::testing
