/*
 * Starts the program on the Qt backend from a settings file written beforehand, and brings its
 * windows up to date on demand. Construction runs Main and then paints, so a figure begins with
 * the first windows drawn; destruction leaves through the Exit menu unless the program has already
 * ended.
 */
#include "tools/bench/qt_viewer.h"

#include <QApplication>
#include <QGuiApplication>
#include <fstream>

#include "ui/shared/module1.h"
#include "ui/file_selection/form1.h"
#include "ui/viewer/form2.h"

#ifdef PICTAVO_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace pictavo::bench {

qt::QtBackendOptions QtViewer::Options(const std::string& home, const std::string& folder) {
  qt::QtBackendOptions options;
  options.settingsPath = home + "/settings.ini";
  options.instanceFolder = QString::fromStdString(home);
  options.widgetsWhenShown = true;
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // backend is built from these options.
  std::ofstream(options.settingsPath) << "[Startup]\nDirectory=" << folder << "\nFrame=0\nCursor=0\n";
  return options;
}

// The wrapper takes the base class's store by its qualified name; the override would hand back the
// wrapper itself when hints are ignored.
QtViewer::ViewerBackend::ViewerBackend(qt::QtBackendOptions options, bool hintsIgnored)
    : QtBackend(std::move(options)), hintsIgnored_(hintsIgnored), ignored_(QtBackend::Pictures()) {}

QtViewer::QtViewer(const std::string& home, const std::string& folder, bool hintsIgnored)
    : backend_(Options(home, folder), hintsIgnored), runtime_(backend_), program_(runtime_) {
  backend_.Attach(runtime_);
  runtime_.Dispatch([this] { program_.Main(); });
  ShowPending();
}

QtViewer::~QtViewer() {
  if (!runtime_.Ended()) runtime_.Dispatch([this] { backend_.Input().ChooseMenu(MainWindow().MnuExit); });
}

app::Form1& QtViewer::MainWindow() { return *program_.Shared().Form1Slot().Loaded(); }

app::Form2* QtViewer::PictureWindow() { return static_cast<app::Form2*>(runtime_.FindSlot("Form2")->Peek()); }

void QtViewer::ShowPending() {
  // repaint() paints at once, where update() would only queue it; the events left over run next,
  // and the wait comes last to cover the requests both have sent.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible()) window->repaint();
  QCoreApplication::processEvents();
  WaitForDisplay();
}

void QtViewer::WaitForDisplay() {
#ifdef PICTAVO_HAVE_XCB
  // A round trip: the server has handled every request sent before it.
  // (The offscreen platform answers as X11 too, without a connection.)
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  // The reply is allocated by xcb and is the caller's to free.
  if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr)
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
#endif
}

}  // namespace pictavo::bench
