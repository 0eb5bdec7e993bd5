#include "tools/bench/start_figure.h"

#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>

#include "tools/bench/process_timer.h"
#include "tools/bench/scratch_folder.h"

namespace pictavo::bench {

StartFigures MeasureStart(const BenchOptions& options) {
  ScratchFolder scratch;
  // A home of its own: a first run's settings, and an instance lock that no
  // running copy holds, in a run-time folder on a memory file system as a
  // desktop session's is (/run/user/ID), where there is one.
  const std::string home = scratch.Folder("home");
  const bool memoryFolder = std::filesystem::is_directory("/dev/shm");
  ScratchFolder runtimeScratch(memoryFolder ? "/dev/shm" : scratch.Root());
  const std::string runtimeFolder = runtimeScratch.Root();
  ::chmod(runtimeFolder.c_str(), 0700);
  const std::map<std::string, std::string> environment = {
      {"QT_QPA_PLATFORM", "offscreen"}, {"HOME", home},
      {"XDG_CONFIG_HOME", home + "/.config"}, {"XDG_RUNTIME_DIR", runtimeFolder}};
  const std::string work = scratch.Folder("work");
  // The first runs load the libraries and fonts into the cache for both.
  MillisecondsToRun(options.pictavoProgram, work, environment);
  MillisecondsToRun(options.minimalWindowProgram, work, environment);
  MillisecondsToRun(options.labelWindowProgram, work, environment);
  std::vector<double> program, minimal, label;
  // A start is short and the machine noisy: more runs than the other figures.
  for (int i = 0; i < 3 * options.rounds; ++i) {
    minimal.push_back(MillisecondsToRun(options.minimalWindowProgram, work, environment));
    label.push_back(MillisecondsToRun(options.labelWindowProgram, work, environment));
    program.push_back(MillisecondsToRun(options.pictavoProgram, work, environment));
  }
  return {{"start", Median(program), "ms", Median(minimal)}, {"start-label", Median(program), "ms", Median(label)}};
}

}  // namespace pictavo::bench
