#include "app/program_entry.h"

#include <cstdio>
#include <filesystem>

#include "app/command_line.h"
#include "ui/shared/module1.h"
#include "app/program.h"
#include "platform/runtime/backend.h"
#include "platform/runtime/runtime.h"
#include "ui/file_selection/form1.h"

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
  // without a word; without files, or when the copy cannot be reached, Main
  // refuses it with its message.
  if (!line.paths.empty() && backend.PreviousInstance() && desktop.HandOver(line.paths)) return 0;
  runtime.Dispatch([&] { program.Main(); });
  // Main may have ended the program already (a second copy is refused).
  if (runtime.Ended()) return 0;
  desktop.ListenForHandOvers(
      [&](const std::vector<std::string>& paths) { runtime.Dispatch([&] { program.Open(paths); }); });
  runtime.Dispatch([&] { program.Open(line.paths); });
  return desktop.Run([&]() -> const Form* { return program.Shared().Form1Slot().Loaded(); });
}

}  // namespace pictavo::app
