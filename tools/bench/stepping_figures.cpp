#include "tools/bench/stepping_figures.h"

#include <turbojpeg.h>

#include <QBuffer>
#include <QColorSpace>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>

#include "platform/pictures/colour_profile.h"
#include "platform/pictures/picture_library.h"
#include "platform/pictures/samples/sample_pictures.h"
#include "platform/runtime/controls/list_controls.h"
#include "tools/bench/jpeg_part_floor.h"
#include "tools/bench/qt_viewer.h"
#include "tools/bench/resident_memory.h"
#include "tools/bench/scratch_folder.h"
#include "tools/bench/x_screen_probe.h"
#include "ui/file_selection/form1.h"
#include "ui/viewer/form2.h"

namespace pictavo::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kHeldPresses = 20;
constexpr auto kHeldInterval = std::chrono::milliseconds(33);

// The colour at the centre of photograph `index`; far from the background.
QRgb MarkOf(int index) { return qRgb(20 + 9 * index, 235 - 9 * index, 60 + (index % 2) * 120); }

int IndexOfMark(QRgb seen, int count) {
  for (int i = 0; i < count; ++i) {
    const QRgb mark = MarkOf(i);
    if (std::abs(qRed(seen) - qRed(mark)) <= 3 && std::abs(qGreen(seen) - qGreen(mark)) <= 3 &&
        std::abs(qBlue(seen) - qBlue(mark)) <= 12)
      return i;
  }
  return -1;
}

// A photograph as a camera writes it (noise gives a camera's bit density).
QImage PhotographBase(int w, int h) {
  QImage base(w, h, QImage::Format_RGB32);
  std::mt19937 random(20);
  for (int y = 0; y < h; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(base.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const int shade = (x * 255 / w + y * 128 / h) & 255, noise = int(random() % 48);
      row[x] = qRgb(std::min(255, shade + noise), std::min(255, 255 - shade + noise), std::min(255, 96 + noise));
    }
  }
  return base;
}

// `base` with the mark of photograph `index` at its centre.
QImage Marked(const QImage& base, int index) {
  QImage photo = base;
  const int w = base.width(), h = base.height(), side = std::min(w, h) / 8;
  for (int y = (h - side) / 2; y < (h + side) / 2; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
    std::fill(row + (w - side) / 2, row + (w + side) / 2, MarkOf(index));
  }
  return photo;
}

QByteArray JpegOf(const QImage& photo, int flags) {
  tjhandle encoder = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  if (tjCompress2(encoder, photo.constBits(), photo.width(), int(photo.bytesPerLine()), photo.height(), TJPF_BGRX,
                  &jpeg, &size, TJSAMP_420, 90, flags) != 0)
    throw std::runtime_error("cannot encode a photograph");
  QByteArray file(reinterpret_cast<const char*>(jpeg), qsizetype(size));
  tjFree(jpeg);
  tjDestroy(encoder);
  return file;
}

std::string WriteFile(const std::string& folder, int index, const char* extension, const QByteArray& bytes) {
  char name[32];
  std::snprintf(name, sizeof name, "photo%03d.%s", index, extension);
  const std::string path = folder + "/" + name;
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write " + path);
  return path;
}

// The photograph written in Adobe RGB with that profile embedded, as a
// camera set to Adobe RGB writes it: shown, its colours are the sRGB ones.
QByteArray AdobeRgbJpegOf(QImage photo) {
  const QByteArray adobe = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
  pictures::ColourConversion(QColorSpace(QColorSpace::SRgb), pictures::DisplayColours(adobe)).ConvertImage(photo);
  return pictures::WithColourProfile(JpegOf(photo, 0), adobe);
}

// `count` photographs, each with its mark at the centre, then the kinds a
// first frame is measured of: the same photograph turned (EXIF 6, as a
// phone held upright writes it), progressive, as a 24-bit BMP, and in
// Adobe RGB with its profile.
std::vector<std::string> WriteMarkedJpegs(const std::string& folder, int count, int w, int h) {
  const QImage base = PhotographBase(w, h);
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) paths.push_back(WriteFile(folder, i, "jpg", JpegOf(Marked(base, i), 0)));
  paths.push_back(WriteFile(folder, count, "jpg", pictures::WithOrientation(JpegOf(Marked(base, count), 0), 6)));
  paths.push_back(WriteFile(folder, count + 1, "jpg", JpegOf(Marked(base, count + 1), TJFLAG_PROGRESSIVE)));
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  Marked(base, count + 2).convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP");
  paths.push_back(WriteFile(folder, count + 2, "bmp", bmp));
  paths.push_back(WriteFile(folder, count + 3, "jpg", AdobeRgbJpegOf(Marked(base, count + 3))));
  return paths;
}

// The references: the part of the screen decoded alone and the whole, each
// into a buffer used before (no page faults), the fastest any viewer could do.
double RegionDecodeMilliseconds(const QByteArray& file, QSize screen, QSize, QImage& buffer) {
  return PartDecodeMilliseconds(file, screen, buffer);
}

double WarmWholeDecodeMilliseconds(const QByteArray& file, QImage& buffer) {
  tjhandle decoder = tjInitDecompress();
  const double ms = MillisecondsOf([&] {
    if (tjDecompress2(decoder, reinterpret_cast<const unsigned char*>(file.constData()), (unsigned long)file.size(),
                      buffer.bits(), buffer.width(), int(buffer.bytesPerLine()), buffer.height(), TJPF_BGRX, 0) != 0)
      throw std::runtime_error("whole decode failed");
  });
  tjDestroy(decoder);
  return ms;
}

// Runs `probe` on a thread while the windows' thread runs its events, and
// gives the longest the windows' thread went without handling a timer.
double RunWithEvents(const std::function<void()>& probe) {
  QEventLoop loop;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  Clock::time_point last = Clock::now();
  double longest = 0;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    longest = std::max(longest, MillisecondsSince(last));
    last = Clock::now();
  });
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      probe();
    } catch (...) {
      failure = std::current_exception();
    }
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  tick.start(2);
  loop.exec();
  worker.join();
  if (failure) std::rethrow_exception(failure);
  return longest;
}

// Looks each time `wait` returns, until `seen`; the milliseconds from
// `from`, or a negative number after five seconds.
template <typename Seen, typename Wait>
double MillisecondsUntil(Seen seen, Wait wait, Clock::time_point from) {
  constexpr double kDeadlineMs = 5000;
  while (MillisecondsSince(from) < kDeadlineMs) {
    if (seen()) return MillisecondsSince(from);
    wait();
  }
  return -1;
}

// The screen is looked at when the server reports drawing, and at least
// this often: its reports come late or not at all on some steps (of 28 cold
// steps, 19 were seen by the look that a wait of 20 ms for a report ended
// in, which put up to 20 ms on the figure). A look reads one pixel back, tens
// of microseconds of the display server's time; looking all the time would
// keep a processor from the program it times, which no reference has to share.
constexpr auto kLookAtLeastEvery = std::chrono::milliseconds(2);

// Waits (with the events running) until the screen's centre shows `index`.
double WaitForShown(XScreenProbe& screen, int index, int count, Clock::time_point from) {
  return MillisecondsUntil([&] { return IndexOfMark(QRgb(screen.Centre()), count) == index; },
                           [&] { screen.WaitForDrawing(kLookAtLeastEvery); }, from);
}

// What the screen's centre showed over a run, looked at on each drawing
// reported and every 2 ms: the photographs painted (by their marks), the longest it showed
// no new one, and how often it showed none (the background alone).
struct ScreenWatch {
  explicit ScreenWatch(int count) : count(count) {}
  void Look(XScreenProbe& screen) {
    const int index = IndexOfMark(QRgb(screen.Centre()), count);
    if (index < 0) {
      ++backgroundAlone;
    } else if (index != last) {
      if (last >= 0) longestWait = std::max(longestWait, MillisecondsSince(lastNew));
      last = index;
      lastNew = Clock::now();
      painted.insert(index);
    }
  }
  // Looks each time drawing is reported, and at least every 2 ms, until `until`.
  void Until(XScreenProbe& screen, Clock::time_point until) {
    for (auto now = Clock::now(); now < until; now = Clock::now()) {
      const Clock::duration wait = std::min<Clock::duration>(until - now, kLookAtLeastEvery);
      screen.WaitForDrawing(std::chrono::duration_cast<std::chrono::microseconds>(wait));
      Look(screen);
    }
  }
  int count;
  int last = -1;
  Clock::time_point lastNew = Clock::now();
  double longestWait = 0;
  int backgroundAlone = 0;
  std::set<int> painted;
};

// The picture the viewer shows, read on the windows' thread, which sets it.
Picture ShownPicture(QtViewer& viewer) {
  Picture shown;
  QMetaObject::invokeMethod(
      qApp,
      [&] {
        if (app::Form2* form = viewer.PictureWindow())
          for (PictureBox* box : {&form->Picture1, &form->Picture3})
            if (box->Visible()) shown = box->GetPicture();
      },
      Qt::BlockingQueuedConnection);
  return shown;
}

// Until the whole of `picture` is decoded, told by the picture as the
// picture box is.
double WaitForWhole(const Picture& picture, Clock::time_point from) {
  struct Told {
    std::mutex mutex;
    std::condition_variable changed;
  };
  const auto told = std::make_shared<Told>();
  pictures::WhenPixelsChange(picture, [told] {
    std::lock_guard lock(told->mutex);
    told->changed.notify_all();
  });
  const auto complete = [&] { return pictures::PaintableOf(picture).complete; };
  constexpr auto kToldAtMost = std::chrono::milliseconds(20);
  return MillisecondsUntil(complete,
                           [&] {
                             std::unique_lock lock(told->mutex);
                             told->changed.wait_for(lock, kToldAtMost, complete);
                           },
                           from);
}

// Until the screen shows `index` and the decodes ahead have had `rest` to end.
void Settle(XScreenProbe& screen, int index, int count, std::chrono::milliseconds rest) {
  RunWithEvents([&] {
    if (WaitForShown(screen, index, count, Clock::now()) < 0) throw std::runtime_error("the photograph never showed");
    std::this_thread::sleep_for(rest);
  });
}

}  // namespace

std::vector<Figure> MeasureStepping(const BenchOptions& options) {
  // The quick run rests less and takes fewer steps for the memory figure.
  const std::chrono::milliseconds rest(options.quick ? 300 : 1500);
  const int memorySteps = options.quick ? 5 : 50 - options.rounds - kHeldPresses;
  ScratchFolder scratch;
  const std::string folder = scratch.Folder("photos");
  const int count = kHeldPresses + 1 + 2 * options.rounds + 2;
  const std::vector<std::string> paths = WriteMarkedJpegs(folder, count, options.jpegWidth, options.jpegHeight);
  QFile first(QString::fromStdString(paths[0]));
  first.open(QIODevice::ReadOnly);
  const QByteArray sample = first.readAll();
  QtViewer viewer(scratch.Folder("home"), folder);
  app::Form1& main = viewer.MainWindow();
  XScreenProbe screen;
  const QSize screenSize(viewer.Rt().ScreenWidth() / 15, viewer.Rt().ScreenHeight() / 15);
  const QSize pictureSize(options.jpegWidth, options.jpegHeight);
  QImage warmRegion;
  RegionDecodeMilliseconds(sample, screenSize, pictureSize, warmRegion);  // its buffer written once
  std::vector<double> region;
  for (int i = 0; i < options.rounds; ++i)
    region.push_back(RegionDecodeMilliseconds(sample, screenSize, pictureSize, warmRegion));
  warmRegion = QImage();
  const double before = ResidentMebibytes();
  double idlePause = RunWithEvents([] { std::this_thread::sleep_for(std::chrono::milliseconds(500)); });

  // Into the viewer on the first photograph, as a click on it does.
  viewer.Backend().Input().ClickEntry(main.File1, 0);
  Settle(screen, 0, count, rest);

  // The key held: 20 presses 33 ms apart, the screen watched throughout.
  std::vector<Clock::time_point> presses;
  double lastShown = -1;
  ScreenWatch held(count);
  const double heldPause = RunWithEvents([&] {
    Clock::time_point next = Clock::now();
    held.Look(screen);
    held.lastNew = next;
    for (int i = 0; i < kHeldPresses; ++i) {
      held.Until(screen, next);
      presses.push_back(Clock::now());
      screen.Press(XScreenProbe::Key::Down);
      next += kHeldInterval;
    }
    lastShown = MillisecondsUntil([&] { return held.last == kHeldPresses; },
                                  [&] { held.Until(screen, Clock::now() + kLookAtLeastEvery); },
                                  presses.back());
  });
  const int reached = main.File1.ListIndex();
  Settle(screen, reached, count, rest);

  // Cold: the next photograph changed on disk since it was decoded ahead.
  // Its floors are taken in turn with it, round by round, the viewer at
  // rest, so that the machine's speed of the moment falls on all alike.
  std::vector<double> cold, coldFloor, complete, whole;
  ScreenWatch jumps(count);
  QImage floorBuffer, wholeBuffer(pictureSize, QImage::Format_RGB32);
  RegionDecodeMilliseconds(sample, screenSize, pictureSize, floorBuffer);  // written once
  wholeBuffer.fill(0);
  for (int i = 0; i < options.rounds && reached + 1 < count; ++i) {
    const int next = main.File1.ListIndex() + 1;
    std::filesystem::last_write_time(paths[next], std::filesystem::file_time_type::clock::now());
    RunWithEvents([&] {
      const Clock::time_point pressed = Clock::now();
      screen.Press(XScreenProbe::Key::Down);
      jumps.last = next - 1;
      cold.push_back(MillisecondsUntil([&] { return jumps.last == next; },
                                       [&] { jumps.Until(screen, Clock::now() + kLookAtLeastEvery); },
                                       pressed));
      complete.push_back(WaitForWhole(ShownPicture(viewer), pressed));
      std::this_thread::sleep_for(rest);
      coldFloor.push_back(RegionDecodeMilliseconds(sample, screenSize, pictureSize, floorBuffer));
      whole.push_back(WarmWholeDecodeMilliseconds(sample, wholeBuffer));
    });
  }
  floorBuffer = wholeBuffer = QImage();

  // A human pace: one step every half second, on through the folder.
  std::vector<double> human;
  RunWithEvents([&] {
    for (int i = 0; i < options.rounds; ++i) {
      const int next = main.File1.ListIndex() + 1;
      const Clock::time_point pressed = Clock::now();
      screen.Press(XScreenProbe::Key::Down);
      human.push_back(WaitForShown(screen, next, count, pressed));
      std::this_thread::sleep_until(pressed + std::chrono::milliseconds(options.stepMilliseconds));
    }
  });

  // Memory after 50 steps, back and forth over the folder.
  int direction = -1;
  RunWithEvents([&] {
    for (int step = 0, index = main.File1.ListIndex(); step < memorySteps; ++step) {
      if (index + direction < 0 || index + direction >= count) direction = -direction;
      index += direction;
      const Clock::time_point pressed = Clock::now();
      screen.Press(direction > 0 ? XScreenProbe::Key::Down : XScreenProbe::Key::Up);
      if (WaitForShown(screen, index, count, pressed) < 0) throw std::runtime_error("a step never showed");
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    std::this_thread::sleep_for(rest);
  });
  const double after = ResidentMebibytes();

  // The first frames of the other kinds, each cold (changed on disk since
  // it was decoded ahead), taken round by round after a rest on the
  // photograph before it.
  constexpr int kKinds = 4;
  const int total = count + kKinds;
  const auto stepTo = [&](int target) {
    for (int index = main.File1.ListIndex(); index != target;) {
      const bool down = index < target;
      index += down ? 1 : -1;
      const Clock::time_point pressed = Clock::now();
      screen.Press(down ? XScreenProbe::Key::Down : XScreenProbe::Key::Up);
      if (WaitForShown(screen, index, total, pressed) < 0) throw std::runtime_error("a step never showed");
    }
  };
  std::vector<double> kinds[kKinds];
  RunWithEvents([&] {
    for (int i = 0; i < options.rounds; ++i)
      for (int kind = 0; kind < kKinds; ++kind) {
        const int index = count + kind;
        stepTo(index - 1);
        std::this_thread::sleep_for(rest);
        std::filesystem::last_write_time(paths[size_t(index)], std::filesystem::file_time_type::clock::now());
        const Clock::time_point pressed = Clock::now();
        screen.Press(XScreenProbe::Key::Down);
        kinds[kind].push_back(WaitForShown(screen, index, total, pressed));
      }
  });
  for (const auto& times : kinds)
    for (const double ms : times) if (ms < 0) throw std::runtime_error("a first frame never showed");
  const double onePicture = double(pictureSize.width()) * pictureSize.height() * 4 / (1 << 20);
  for (const double ms : cold) if (ms < 0) throw std::runtime_error("a cold step never showed");
  for (const double ms : complete) if (ms < 0) throw std::runtime_error("a cold picture never came whole");
  for (const double ms : human) if (ms < 0) throw std::runtime_error("a step never showed");

  const double regionMs = Median(region);
  const std::string size = "-" + MegapixelName(options.jpegWidth, options.jpegHeight);
  return {{"held-key-last-painted" + size, lastShown < 0 ? 5000 : lastShown, "ms", regionMs},
          {"held-key-pictures-stepped" + size, double(reached), "presses", double(kHeldPresses)},
          {"held-key-longest-pause" + size, heldPause, "ms", idlePause},
          {"held-key-pictures-painted" + size, double(held.painted.size()) - 1, "pictures", double(kHeldPresses)},
          {"held-key-longest-screen-wait" + size, held.longestWait, "ms", double(kHeldInterval.count())},
          {"background-alone-frames" + size, double(held.backgroundAlone + jumps.backgroundAlone), "frames",
           double(kHeldPresses + options.rounds)},
          {"first-frame-cold" + size, Median(cold), "ms", Median(coldFloor)},
          {"first-frame-cold-vs-whole" + size, Median(cold), "ms", Median(whole)},
          {"cold-whole-complete" + size, Median(complete), "ms", Median(whole)},
          {"human-pace-key-to-paint" + size, Median(human), "ms", regionMs},
          {"first-frame-portrait" + size, Median(kinds[0]), "ms", Median(cold)},
          {"first-pass-progressive" + size, Median(kinds[1]), "ms", Median(cold)},
          {"first-frame-bmp" + size, Median(kinds[2]), "ms", Median(cold)},
          {"first-frame-adobe-rgb" + size, Median(kinds[3]), "ms", Median(cold)},
          {"rss-after-steps" + size, after, "MiB", before + onePicture}};
}

}  // namespace pictavo::bench
