#pragma once
// The real program on the Qt backend, in real windows (under Xvfb when the
// benchmark starts one), as a user drives it: its settings and instance lock
// in a folder of the figure's own, the folder to open given at start.
#include <QElapsedTimer>
#include <string>

#include "app/program.h"
#include "platform/qt/qt_backend.h"
#include "platform/runtime/runtime.h"

namespace pictavo::app {
class Form1;
}

namespace pictavo::bench {

class QtViewer {
 public:
  // `home` holds the settings and the lock; `folder` is opened at start.
  QtViewer(const std::string& home, const std::string& folder);
  ~QtViewer();

  app::Form1& MainWindow();
  qt::QtBackend& Backend() { return backend_; }
  Runtime& Rt() { return runtime_; }
  // Paints whatever waits to be painted and waits until the display server
  // has drawn it: what is on the screen now is what the user sees.
  void ShowPending();

 private:
  static qt::QtBackendOptions Options(const std::string& home, const std::string& folder);
  qt::QtBackend backend_;
  Runtime runtime_;
  app::Program program_;
};

}  // namespace pictavo::bench
