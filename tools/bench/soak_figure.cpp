#include "tools/bench/soak_figure.h"

#include <chrono>
#include <stdexcept>

#include "platform/pictures/picture_library.h"
#include "platform/pictures/prefetching_picture_store.h"
#include "tools/bench/headless_viewer.h"
#include "tools/bench/resident_memory.h"
#include "tools/bench/scratch_folder.h"

namespace pictavo::bench {

Figure MeasureSoak(const BenchOptions& options) {
  ScratchFolder scratch;
  const std::string folder = scratch.Folder("show");
  WriteJpegs(folder, options.soakPictures, options.soakWidth, options.soakHeight);
  pictures::FilePictureStore files;
  pictures::DecodeQueue decodes;
  pictures::PrefetchingPictureStore ahead(files, decodes);
  HeadlessViewer viewer(scratch.Root(), folder, ahead);
  const auto rest = [&] {
    if (!decodes.WaitUntilIdleFor(std::chrono::minutes(1))) throw std::runtime_error("the decodes never ended");
  };
  viewer.StartShow();  // presents the first picture
  const auto cycle = [&] {
    for (int i = 0; i < options.soakPictures; ++i) {
      // The virtual clock runs faster than the workers: give them the time
      // a real interval would.
      rest();
      viewer.Tick();
    }
  };
  // Measured with the workers at rest, so that both see the same held set.
  cycle();
  rest();
  const double first = ResidentMebibytes();
  cycle();
  rest();
  const double second = ResidentMebibytes();
  if (viewer.Messages() != 0) throw std::runtime_error("the show failed to present a picture");
  return {"soak-rss", second, "MiB", first};
}

}  // namespace pictavo::bench
