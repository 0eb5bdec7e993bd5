#include "app/program_entry.h"

#include <cstdio>
#include <filesystem>

#include "app/command_line.h"
#include "app/program.h"
#include "platform/runtime/backend.h"
#include "platform/runtime/program_instance.h"
#include "platform/runtime/runtime.h"

namespace pictavo::app {

namespace {

std::string WorkingFolder() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? std::string("/") : folder.string();
}

}  // namespace

int RunProgram(const std::vector<std::string>& arguments, Desktop& desktop) {
  const CommandLine line = ParseCommandLine(arguments, {WorkingFolder(), desktop.MachineName()});
  switch (line.request) {
    case CommandLine::Request::Help: std::fputs(UsageText().c_str(), stdout); return 0;
    case CommandLine::Request::Version: std::fputs(VersionText().c_str(), stdout); return 0;
    case CommandLine::Request::UnknownOption: std::fputs(UnknownOptionText(line.unknown).c_str(), stderr); return 2;
    case CommandLine::Request::Open: break;
  }
  Backend& backend = desktop.Start();
  Runtime runtime(backend);
  desktop.Attach(runtime);
  Program program(runtime);
  // A later start with files hands them to the running copy and ends
  // without a word; one without files only asks the copy to answer, and Main
  // refuses it with its message. A copy that does not answer is ending: once
  // it has, this start runs in its place.
  ProgramInstance& instance = backend.Instance();
  if (instance.AnotherCopyRuns() && instance.HandOver(line.paths) && !line.paths.empty()) return 0;
  runtime.Dispatch([&] { program.Main(); });
  // Main may have ended the program already (a second copy is refused).
  if (runtime.Ended()) return 0;
  instance.ListenForFiles([&](const std::vector<std::string>& paths) { program.Open(paths); });
  runtime.Dispatch([&] { program.Open(line.paths); });
  return desktop.Run();
}

}  // namespace pictavo::app
