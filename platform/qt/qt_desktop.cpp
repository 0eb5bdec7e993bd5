#include "platform/qt/qt_desktop.h"

#include <QSysInfo>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "platform/qt/peers/form_window.h"
#include "platform/qt/services/font_configuration.h"
#include "platform/qt/services/qt_translations.h"

namespace pictavo::qt {

namespace {

// How long a later start tries to reach the running copy (it may be starting too).
constexpr int kHandOverTimeoutMs = 5000;

}  // namespace

QtDesktop::QtDesktop(char* programName) : qtArgv_{programName, nullptr} {}

QtDesktop::~QtDesktop() = default;

std::string QtDesktop::MachineName() const { return QSysInfo::machineHostName().toStdString(); }

Backend& QtDesktop::Start() {
  LoadFontConfiguration();
  UseJapaneseLocale();
  application_ = std::make_unique<QApplication>(qtArgc_, qtArgv_);
  QApplication::setApplicationName(QStringLiteral("Pictavo"));
  QApplication::setOrganizationName(QStringLiteral("Pictavo"));
  QApplication::setDesktopFileName(QStringLiteral("pictavo"));
  InstallJapaneseQtTranslations(*application_);
  QtBackendOptions options;
  options.widgetsWhenShown = true;
  backend_ = std::make_unique<QtBackend>(std::move(options));
  return *backend_;
}

void QtDesktop::Attach(Runtime& runtime) { backend_->Attach(runtime); }

bool QtDesktop::HandOver(const std::vector<std::string>& paths) {
  return qt::HandOver(DefaultHandOverPath(), paths, kHandOverTimeoutMs);
}

void QtDesktop::ListenForHandOvers(std::function<void(std::vector<std::string>)> open) {
  handOver_ = std::make_unique<HandOverServer>(DefaultHandOverPath(), [this, open](std::vector<std::string> paths) {
    backend_->RunWhenIdle([open, paths] { open(paths); });
  });
  handOver_->Listen();
}

int QtDesktop::Run([[maybe_unused]] std::function<const Form*()> mainWindow) {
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
  QTimer::singleShot(0, [this, mainWindow] {
    std::fputs("shown\n", stdout);
    std::fflush(stdout);
    const Form* form = mainWindow();
    if (QWidget* window = form ? backend_->WindowOf(*form) : nullptr) window->close();
  });
#endif
  return application_->exec();
}

}  // namespace pictavo::qt
