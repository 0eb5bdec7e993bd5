#include "tools/bench/start_figure.h"

#include <sys/stat.h>

#include <stdexcept>

#include "tools/bench/process_timer.h"
#include "tools/bench/scratch_folder.h"

namespace pictavo::bench {

Figure MeasureStart(const BenchOptions& options) {
  ScratchFolder scratch;
  // A home of its own: a first run's settings, and an instance lock that no
  // running copy holds.
  const std::string home = scratch.Folder("home");
  const std::string runtimeFolder = scratch.Folder("home/run");
  ::chmod(runtimeFolder.c_str(), 0700);
  const std::map<std::string, std::string> environment = {
      {"QT_QPA_PLATFORM", "offscreen"}, {"PICTAVO_QUIT_WHEN_SHOWN", "1"}, {"HOME", home},
      {"XDG_CONFIG_HOME", home + "/.config"}, {"XDG_RUNTIME_DIR", runtimeFolder}};
  const std::string work = scratch.Folder("work");
  // The first runs load the libraries and fonts into the cache for both.
  MillisecondsToRun(options.pictavoProgram, work, environment);
  MillisecondsToRun(options.minimalWindowProgram, work, environment);
  std::vector<double> program, minimal;
  for (int i = 0; i < options.rounds; ++i) {
    minimal.push_back(MillisecondsToRun(options.minimalWindowProgram, work, environment));
    program.push_back(MillisecondsToRun(options.pictavoProgram, work, environment));
  }
  return {"start", Median(program), "ms", Median(minimal)};
}

}  // namespace pictavo::bench
