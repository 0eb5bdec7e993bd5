// pictavo: the desktop program. The run time calls Main once; from then on
// everything happens in the windows' event handlers.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/command_line.h"
#ifdef PICTAVO_END_PROBE
#include "app/module1.h"
#include "platform/qt/form_window.h"
#include "ui/file_selection/form1.h"
#endif
#include "app/program.h"
#include "platform/qt/font_configuration.h"
#include "platform/qt/hand_over.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_translations.h"
#include "platform/runtime/runtime.h"

namespace {

// How long a later start tries to reach the running copy (it may be starting too).
constexpr int kHandOverTimeoutMs = 5000;

std::string WorkingFolder() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? std::string("/") : folder.string();
}

}  // namespace

int main(int argc, char* argv[]) {
  using pictavo::app::CommandLine;
  const CommandLine line =
      pictavo::app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), WorkingFolder());
  switch (line.request) {
    case CommandLine::Request::Help: std::fputs(pictavo::app::UsageText().c_str(), stdout); return 0;
    case CommandLine::Request::Version: std::fputs(pictavo::app::VersionText().c_str(), stdout); return 0;
    case CommandLine::Request::UnknownOption:
      std::fputs(pictavo::app::UnknownOptionText(line.unknown).c_str(), stderr);
      return 2;
    case CommandLine::Request::Open: break;
  }
  pictavo::qt::LoadFontConfiguration();
  // Qt sees the program's name only: every other word is a file to open,
  // whatever Qt would have made of it.
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  pictavo::qt::UseJapaneseLocale();
  QApplication application(qtArgc, qtArgv);
  QApplication::setApplicationName(QStringLiteral("Pictavo"));
  QApplication::setOrganizationName(QStringLiteral("Pictavo"));
  QApplication::setDesktopFileName(QStringLiteral("pictavo"));
  pictavo::qt::InstallJapaneseQtTranslations(application);

  pictavo::qt::QtBackendOptions options;
  options.widgetsWhenShown = true;
  pictavo::qt::QtBackend backend(std::move(options));
  pictavo::Runtime runtime(backend);
  backend.Attach(runtime);
  pictavo::app::Program program(runtime);
  // A later start with files hands them to the running copy and ends
  // without a word; without files, or when the copy cannot be reached, Main
  // refuses it with its message.
  const QString handOverPath = pictavo::qt::DefaultHandOverPath();
  if (!line.paths.empty() && backend.PreviousInstance() &&
      pictavo::qt::HandOver(handOverPath, line.paths, kHandOverTimeoutMs))
    return 0;
  runtime.Dispatch([&] { program.Main(); });
  // Main may have ended the program already (a second copy is refused).
  if (runtime.Ended()) return 0;
  pictavo::qt::HandOverServer handOver(handOverPath, [&](std::vector<std::string> paths) {
    backend.RunWhenIdle([&, paths] { runtime.Dispatch([&] { program.Open(paths); }); });
  });
  handOver.Listen();
  runtime.Dispatch([&] { program.Open(line.paths); });
#ifdef PICTAVO_START_PROBE
  // The start-up benchmark's build of the program: it says so once the shown
  // windows are drawn and leaves without the ending (saving the settings),
  // which is no part of starting.
  QTimer::singleShot(0, [] {
    std::fputs("shown\n", stdout);
    std::fflush(stdout);
    std::_Exit(0);
  });
#endif
#ifdef PICTAVO_END_PROBE
  // The end benchmark's build of the program: once the shown windows are
  // drawn it closes the main window, as the user's window manager would, and
  // ends as the program always does, the settings saved.
  QTimer::singleShot(0, [&] {
    std::fputs("shown\n", stdout);
    std::fflush(stdout);
    if (QWidget* window = backend.WindowOf(*program.Shared().Form1Slot().Loaded())) window->close();
  });
#endif
  return application.exec();
}
