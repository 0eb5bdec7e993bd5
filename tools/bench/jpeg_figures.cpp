#include "tools/bench/jpeg_figures.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "ui/shared/module1.h"
#include "platform/pictures/picture_library.h"
#include "platform/pictures/prefetching_picture_store.h"
#include "platform/runtime/keys.h"
#include "tools/bench/headless_viewer.h"
#include "tools/bench/hints_ignored.h"
#include "tools/bench/scratch_folder.h"
#include "tools/bench/turbojpeg_reference.h"
#include "ui/file_selection/form1.h"

namespace pictavo::bench {
namespace {

// One Down key, in milliseconds; the presentation is
// synchronous, so the picture is in the model when the key returns.
double TimedDown(HeadlessViewer& viewer) {
  const size_t before = viewer.Messages();
  const double ms = MillisecondsOf([&] { viewer.Key(Key::Down); });
  if (viewer.Messages() != before) throw std::runtime_error("the presentation failed");
  return ms;
}

}  // namespace

JpegFigures MeasureJpegPresentation(const BenchOptions& options) {
  ScratchFolder scratch;
  const std::string folder = scratch.Folder("photos");
  const int count = 2 * options.rounds + 2;
  const std::vector<std::string> paths = WriteJpegs(folder, count, options.jpegWidth, options.jpegHeight);
  JpegDecodeFloor floor(paths[1]);  // one of the same pictures, read once, its buffer warm

  pictures::FilePictureStore files;
  std::vector<double> cold, reference, fresh, step;
  {
    pictures::DecodeQueue decodes;
    pictures::PrefetchingPictureStore store(files, decodes);
    HintsIgnored nothingAhead(store);
    HeadlessViewer viewer(scratch.Root(), folder, nothingAhead);
    viewer.Select(0);
    for (int i = 0; i < 2 * options.rounds; ++i) {
      // One after the other, so that both see the machine in the same state.
      // Neither shares the machine with a worker giving back a dropped picture.
      if (!decodes.WaitUntilIdleFor(std::chrono::minutes(1))) throw std::runtime_error("the decodes never ended");
      reference.push_back(floor.DecodeMilliseconds());
      fresh.push_back(FreshPixelsMilliseconds(floor.PixelBytes()));
      cold.push_back(TimedDown(viewer));
    }
  }
  {
    pictures::DecodeQueue decodes;
    pictures::PrefetchingPictureStore ahead(files, decodes);
    HeadlessViewer viewer(scratch.Root(), folder, ahead);
    viewer.Select(0);
    for (int i = 0; i < options.rounds; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(options.stepMilliseconds));
      step.push_back(TimedDown(viewer));
    }
  }
  const std::string size = MegapixelName(options.jpegWidth, options.jpegHeight);
  const double coldMs = Median(cold), floorMs = Median(reference);
  return {{"cold-jpeg-" + size, coldMs, "ms", floorMs},
          {"fresh-pixels-" + size, Median(fresh), "ms", floorMs},
          {"step-jpeg-" + size, Median(step), "ms", coldMs}};
}

}  // namespace pictavo::bench
