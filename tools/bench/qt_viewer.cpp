#include "tools/bench/qt_viewer.h"

#include <QApplication>
#include <QGuiApplication>
#include <fstream>

#include "app/module1.h"
#include "ui/file_selection/form1.h"

#ifdef PICTAVO_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace pictavo::bench {

qt::QtBackendOptions QtViewer::Options(const std::string& home, const std::string& folder) {
  qt::QtBackendOptions options;
  options.settingsPath = home + "/settings.ini";
  options.lockPath = QString::fromStdString(home + "/pictavo.lock");
  options.widgetsWhenShown = true;
  std::ofstream(options.settingsPath) << "[Startup]\nDirectory=" << folder << "\nFrame=0\nCursor=0\n";
  return options;
}

QtViewer::QtViewer(const std::string& home, const std::string& folder)
    : backend_(Options(home, folder)), runtime_(backend_), program_(runtime_) {
  backend_.Attach(runtime_);
  runtime_.Dispatch([this] { program_.Main(); });
  ShowPending();
}

QtViewer::~QtViewer() {
  if (!runtime_.Ended()) runtime_.Dispatch([this] { backend_.Input().ChooseMenu(MainWindow().MnuExit); });
}

app::Form1& QtViewer::MainWindow() { return *program_.Shared().Form1Slot().Loaded(); }

void QtViewer::ShowPending() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible()) window->repaint();
  QCoreApplication::processEvents();
#ifdef PICTAVO_HAVE_XCB
  // A round trip: the server has handled every request sent before it.
  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
    xcb_connection_t* connection = x11->connection();
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  }
#endif
}

}  // namespace pictavo::bench
