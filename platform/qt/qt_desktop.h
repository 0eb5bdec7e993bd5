#pragma once
// The program's desktop on Qt: the font configuration, the locale and this
// start's activation before any Qt object exists, then the QApplication and
// the backend; Qt's event loop.
#include <QApplication>
#include <memory>

#include "app/desktop.h"
#include "platform/qt/qt_backend.h"

namespace pictavo::qt {

class QtDesktop : public app::Desktop {
 public:
  // programName: argv[0], the only word Qt is shown.
  explicit QtDesktop(char* programName);
  ~QtDesktop() override;

  std::string MachineName() const override;
  Backend& Start() override;
  void Attach(Runtime& runtime) override;
  int Run() override;

 private:
  // Qt sees the program's name only: every other word is a file to open,
  // whatever Qt would have made of it. It keeps both for the application's life.
  int qtArgc_ = 1;
  char* qtArgv_[2];
  std::unique_ptr<QApplication> application_;
  std::unique_ptr<QtBackend> backend_;
};

}  // namespace pictavo::qt
