#pragma once
// The real program on the Qt backend, in real windows (under Xvfb when the
// benchmark starts one), as a user drives it: its settings and instance lock
// in a folder of the figure's own, the folder to open given at start. With
// `hintsIgnored` its picture store is told of no neighbours, so that every
// picture is decoded when it is presented (the cold figures).
#include <QElapsedTimer>
#include <string>

#include "app/program.h"
#include "platform/qt/qt_backend.h"
#include "platform/runtime/runtime.h"
#include "tools/bench/hints_ignored.h"

namespace pictavo::app {
class Form1;
class Form2;
}

namespace pictavo::bench {

class QtViewer {
 public:
  // `home` holds the settings and the lock; `folder` is opened at start.
  QtViewer(const std::string& home, const std::string& folder, bool hintsIgnored = false);
  ~QtViewer();

  app::Form1& MainWindow();
  app::Form2* PictureWindow();  // null until the viewer is loaded
  qt::QtBackend& Backend() { return backend_; }
  Runtime& Rt() { return runtime_; }
  // Paints whatever waits to be painted and waits until the display server
  // has drawn it: what is on the screen now is what the user sees.
  void ShowPending();
  // Waits until the display server has handled what was sent to it.
  static void WaitForDisplay();

 private:
  class ViewerBackend : public qt::QtBackend {
   public:
    ViewerBackend(qt::QtBackendOptions options, bool hintsIgnored);
    PictureStore& Pictures() override { return hintsIgnored_ ? ignored_ : QtBackend::Pictures(); }

   private:
    bool hintsIgnored_;
    HintsIgnored ignored_;
  };
  static qt::QtBackendOptions Options(const std::string& home, const std::string& folder);
  ViewerBackend backend_;
  Runtime runtime_;
  app::Program program_;
};

}  // namespace pictavo::bench
