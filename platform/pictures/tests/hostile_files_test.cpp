// Hand-made hostile files (tests/data/hostile/make_hostile.py): a few KB to
// 16 MB each, claiming gigapixels, hundreds of empty scans or a metafile
// that would paint, look up fonts or decode bitmaps for minutes. Each is
// presented as a click presents it, through the file store: within 2 s of
// work and 1 GiB, or less where a case says (safety bounds, not speed
// figures), with a picture or the error the viewer reports; those JPEGs
// shown, also decoded as the viewer has them on show. The time is the
// processor time, so a machine busy with other work does not make a
// bounded decode look unbounded.
#include <chrono>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "hostile_files_folder.h"
#include "picture_test_support.h"
#include "platform/pictures/decode_queue.h"

namespace pictavo::pictures::testing {
namespace {

// The peak resident memory of the process since the last reset, in bytes
// (the pixels of large pictures are mapped, not allocated, so the heap's
// meter would not see them).
void ResetResidentPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
size_t ResidentKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return size_t(std::stoull(line.substr(field.size() + 1)));
  }
  return 0;
}

struct HostileCase {
  const char* file;
  int error;  // 0: a picture
  int width = 0, height = 0;
  double peakMb = 1024;  // above the start
};

const HostileCase kCases[] = {
    {"wmf-polygon-512.wmf", 0, 4000, 3000},
    {"wmf-polygon-2048.wmf", 0, 4000, 3000},
    {"wmf-clip-exclusions-961.wmf", 0, 4000, 3000},
    {"wmf-clip-exclusions-3969.wmf", 0, 4000, 3000},
    {"wmf-polylines-65535.wmf", 0, 30000, 30000},
    {"gif-frame-65535-on-1x1-screen.gif", 7},
    {"gif-lzw-bomb-32768.gif", 7},
    {"gif-lzw-bomb-12000.gif", 0, 12000, 12000},
    {"jpeg-forged-46340.jpg", 481},  // fewer bits of scan data than blocks
    {"jpeg-forged-13000.jpg", 0, 13000, 13000},
    {"jpeg-progressive-499-scans-8192.jpg", 481},  // too many scans
    {"jpeg-progressive-499-scans-8192-three-components.jpg", 481},
    {"jpeg-progressive-499-scans-16384.jpg", 7},  // its coefficients alone are beyond the limit
    {"ico-png-entry-32768.ico", 7},
    {"ico-png-entry-10000.ico", 0, 10000, 10000},
    {"bmp-rle8-32768.bmp", 7},
    {"bmp-rle8-13000.bmp", 0, 13000, 13000, 256},  // its transparent pixels premultiplied where they are
    {"jpeg-progressive-499-scans-1024.jpg", 481},
    {"bmp-rle8-16384.bmp", 7},
    // Metafiles whose records cost more than their outlines say; those
    // with bitmaps inside stay near the picture's own 48 MB.
    {"wmf-opaque-text-48k.wmf", 0, 4000, 3000},
    {"wmf-opaque-text-480k.wmf", 0, 4000, 3000},
    {"wmf-fonts-20000.wmf", 0, 4000, 3000},
    {"wmf-glyphs-65000.wmf", 0, 4000, 3000},
    {"wmf-stretchdib-rle8-13000-x40.wmf", 0, 4000, 3000, 256},
    {"wmf-pattern-brush-rle8-13000-x40.wmf", 0, 4000, 3000, 256},
    {"wmf-mirrored-dib-rle8-13000.wmf", 0, 4000, 3000, 256},
    {"wmf-poly-polygon-50x65535.wmf", 0, 4000, 3000},
    // Refused before Qt's reader allocates anything.
    {"ico-png16-entry-9400.ico", 7, 0, 0, 64},
};

class HostileFiles : public WithHostileFiles<::testing::TestWithParam<HostileCase>> {};

TEST_P(HostileFiles, ArePresentedQuicklyWithinMemory) {
  const HostileCase& c = GetParam();
  FilePictureStore store;
  const size_t before = ResidentKb("VmRSS");
  ResetResidentPeak();
  const auto start = std::chrono::steady_clock::now();
  const double startWork = ThreadSeconds();
  int error = 0;
  Picture picture;
  try {
    picture = store.Load(PathOf(c.file));
  } catch (const RuntimeError& e) {
    error = e.Code();
  }
  const double work = ThreadSeconds() - startWork;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double peakMb = double(ResidentKb("VmHWM") - std::min(before, ResidentKb("VmHWM"))) / 1024;
  std::printf("hostile %s: error=%d %.2f s (%.2f s of work), peak %.0f MB above the start\n", c.file, error,
              seconds, work, peakMb);
  EXPECT_EQ(error, c.error);
  EXPECT_LT(work, 2.0);
  EXPECT_LT(peakMb, c.peakMb);
  if (c.error == 0) {
    EXPECT_EQ(picture.WidthPixels(), c.width);
    EXPECT_EQ(picture.HeightPixels(), c.height);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, HostileFiles, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                           std::string name = info.param.file;
                           for (char& ch : name) if (!std::isalnum(uint8_t(ch))) ch = '_';
                           return name;
                         });

// A photograph on show is decoded whole in one pass, its pages faulted in
// beside: the hostile JPEGs whose header is good, so shown, stay inside the same
// bounds, counted over the whole process (both threads of the decode).
TEST_F(HostileFiles, JpegsOnShowStayInsideTheBounds) {
  const struct { const char* file; bool whole; } cases[] = {
      {"jpeg-forged-13000.jpg", true},
      {"jpeg-progressive-499-scans-8192.jpg", false},  // too many scans: broken after its header
      {"jpeg-progressive-499-scans-8192-three-components.jpg", false},
  };
  for (const auto& c : cases) {
    DecodeQueue queue;
    queue.SetVisibleSize({1920, 1080});
    FilePictureStore store(15.0, 1.0, &queue);
    const size_t before = ResidentKb("VmRSS");
    ResetResidentPeak();
    timespec start{}, end{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
    const Picture picture = store.Load(PathOf(c.file));
    EXPECT_EQ(ImageOf(picture).isNull(), !c.whole) << c.file;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
    const double work = double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) / 1e9;
    const double peakMb = double(ResidentKb("VmHWM") - std::min(before, ResidentKb("VmHWM"))) / 1024;
    std::printf("hostile %s on show: %.2f s of work, peak %.0f MB above the start\n", c.file, work, peakMb);
    EXPECT_LT(work, 2.0) << c.file;
    EXPECT_LT(peakMb, 1024.0) << c.file;
  }
}

// Playback stops drawing what is too costly and keeps what was drawn: the
// grid of 3969 excluded rectangles is honoured by the fill that follows it.
TEST_F(HostileFiles, ClipExclusionsStillClipTheFillAfterThem) {
  const QImage image = ImageOf(LoadPictureFile(PathOf("wmf-clip-exclusions-3969.wmf")));
  ASSERT_EQ(image.size(), QSize(4000, 3000));
  EXPECT_EQ(image.pixel(20, 20), qRgb(255, 0, 0)) << "the fill is drawn";
  EXPECT_NE(image.pixel(5, 5), qRgb(255, 0, 0)) << "inside the first excluded rectangle";
  EXPECT_NE(image.pixel(3936 + 5, 2952 + 5), qRgb(255, 0, 0)) << "inside the last one";
}

}  // namespace
}  // namespace pictavo::pictures::testing
