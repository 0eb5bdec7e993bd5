// pictavo-thumbnailer: a PNG thumbnail of a picture the program reads, for
// the desktop's file manager. No windows: Qt's offscreen platform gives the
// metafile player its fonts and painter.
#include <malloc.h>
#include <unistd.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "platform/pictures/decode_budget.h"
#include "platform/pictures/picture_library.h"
#include "platform/runtime/errors.h"
#include "platform/thumbnailer/arguments.h"
#include "platform/thumbnailer/run_folder.h"
#include "platform/thumbnailer/thumbnail.h"
#include "platform/thumbnailer/watchdog.h"
#include "platform/thumbnailer/whole_file.h"

namespace {

using namespace pictavo;

constexpr std::chrono::seconds kTimeLimit{1};

// A picture may take the decode budget, its pixels' conversion a copy of them
// beside it, and Qt with its fonts, plug-ins and threads some 180 MB of
// address space (measured: see README).
uint64_t AddressSpaceLimit() { return 2 * pictures::PictureByteLimit() + (uint64_t(512) << 20); }

// Qt converts and scales large pictures on every processor at once: within
// the time limit its threads may take that time on each.
std::chrono::seconds ProcessorTimeLimit() {
  const long processors = sysconf(_SC_NPROCESSORS_ONLN);
  return kTimeLimit * std::max(1L, processors) + std::chrono::seconds(1);
}

int Refuse(const std::string& input, const std::string& why) {
  std::fprintf(stderr, "pictavo-thumbnailer: %s: 縮小画像を作れません: %s\n", input.c_str(), why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Every thread allocates from one arena: the others' reservations of 64 MiB
  // each would count against the address space as if used.
  mallopt(M_ARENA_MAX, 1);
  thumbnailer::StartWatchdog(kTimeLimit, ProcessorTimeLimit(), AddressSpaceLimit());
  const auto arguments = thumbnailer::ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
  if (!arguments) {
    std::fputs(thumbnailer::UsageText().c_str(), stderr);
    return 2;
  }

  const thumbnailer::RunFolder runFolder;  // outlives Qt, which may look at it to its end
  // Qt is handed no argument of the caller's, so none is read as its own option.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt's own event loop: GLib's aborts the process when memory runs out.
  qputenv("QT_NO_GLIB", "1");
  int qtArgc = 1;
  QGuiApplication application(qtArgc, argv);

  try {
    const Picture picture = thumbnailer::LoadToFit(arguments->input, arguments->size);
    const QImage& pixels = pictures::ImageOf(picture);
    if (pixels.isNull()) Raise(ErrorNumber::InvalidPicture, "broken after its header");
    thumbnailer::WriteWhole(thumbnailer::PngOf(thumbnailer::ThumbnailOf(pixels, arguments->size)),
                            arguments->output);
    return 0;
  } catch (const RuntimeError& error) {
    return Refuse(arguments->input, "エラー " + std::to_string(error.Code()) + " (" + error.what() + ")");
  } catch (const std::bad_alloc&) {
    return Refuse(arguments->input, "メモリが足りません");
  } catch (const std::exception& error) {
    return Refuse(arguments->input, error.what());
  }
}
