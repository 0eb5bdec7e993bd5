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
  // The probe leaves without its ending, which would remove its instance
  // lock: each start finds the run-time folder as a normal end leaves it.
  const auto clearRuntimeFolder = [&runtimeFolder] {
    for (const auto& entry : std::filesystem::directory_iterator(runtimeFolder)) std::filesystem::remove_all(entry);
  };
  // The first runs load the libraries and fonts into the cache for all.
  for (const std::string& program : {options.pictavoProgram, options.minimalWindowProgram, options.labelWindowProgram})
    TimeProcess(program, work, environment);
  clearRuntimeFolder();
  // The end saves the settings; each start finds none, as the first does.
  const std::string settings = home + "/.config/Pictavo/Pictavo.ini";
  const auto timeEnd = [&] {
    const double ms = TimeProcess(options.endProbeProgram, work, environment).toEnd;
    if (!std::filesystem::exists(settings)) throw std::runtime_error("the program ended without saving its settings");
    std::filesystem::remove(settings);
    clearRuntimeFolder();
    return ms;
  };
  timeEnd();
  std::vector<double> program, minimal, label, programEnd, minimalEnd;
  // A start is short and the machine noisy: more runs than the other figures.
  for (int i = 0; i < 3 * options.rounds; ++i) {
    minimal.push_back(TimeProcess(options.minimalWindowProgram, work, environment).toReady);
    label.push_back(TimeProcess(options.labelWindowProgram, work, environment).toReady);
    program.push_back(TimeProcess(options.pictavoProgram, work, environment).toReady);
    clearRuntimeFolder();
    minimalEnd.push_back(TimeProcess(options.minimalWindowProgram, work, environment, {"--close"}).toEnd);
    programEnd.push_back(timeEnd());
  }
  return {{"start", Median(program), "ms", Median(minimal)},
          {"start-label", Median(program), "ms", Median(label)},
          {"start-to-end", Median(programEnd), "ms", Median(minimalEnd)}};
}

}  // namespace pictavo::bench
