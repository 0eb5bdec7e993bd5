/*
 * Builds the application and the backend in Start, which must come before Attach and Run because
 * both use the pointers it fills. The backend is the later member, so it is destroyed before the
 * QApplication its widgets need.
 */
#include "platform/qt/qt_desktop.h"

#include <QSysInfo>

#include "platform/qt/services/font_configuration.h"
#include "platform/qt/services/qt_translations.h"

namespace pictavo::qt {

QtDesktop::QtDesktop(char* programName) : qtArgv_{programName, nullptr} {}

QtDesktop::~QtDesktop() = default;

std::string QtDesktop::MachineName() const { return QSysInfo::machineHostName().toStdString(); }

Backend& QtDesktop::Start() {
  LoadFontConfiguration();
  UseJapaneseLocale();
  QtBackendOptions options;
  // Qt's X connection takes the startup id out of the environment.
  options.activation = ActivationOfThisStart();
  application_ = std::make_unique<QApplication>(qtArgc_, qtArgv_);
  QApplication::setApplicationName(QStringLiteral("Pictavo"));
  QApplication::setOrganizationName(QStringLiteral("Pictavo"));
  QApplication::setDesktopFileName(QStringLiteral("pictavo"));
  InstallJapaneseQtTranslations(*application_);
  options.widgetsWhenShown = true;
  options.windowsWhenRunning = true;
  backend_ = std::make_unique<QtBackend>(std::move(options));
  return *backend_;
}

void QtDesktop::Attach(Runtime& runtime) { backend_->Attach(runtime); }

int QtDesktop::Run() {
  // Start set windowsWhenRunning, so windows loaded before this may still be unmapped, and the
  // event loop alone would not map them.
  backend_->ShowWindows();
  return application_->exec();
}

}  // namespace pictavo::qt
