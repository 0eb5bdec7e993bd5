// pictavo: the desktop program. The run time calls Main once; from then on
// everything happens in the windows' event handlers.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/program.h"
#include "platform/qt/font_configuration.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_translations.h"
#include "platform/runtime/runtime.h"

int main(int argc, char* argv[]) {
  pictavo::qt::LoadFontConfiguration();
  QApplication application(argc, argv);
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
  runtime.Dispatch([&] { program.Main(); });
  // Main may have ended the program already (a second copy is refused).
  if (runtime.Ended()) return 0;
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
  return application.exec();
}
