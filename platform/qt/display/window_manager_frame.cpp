#include "platform/qt/display/window_manager_frame.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/qt/display/xcb_properties.h"

namespace pictavo::qt {

namespace {

// A window manager answers within a round trip or two; one that never does
// costs the start no more than this.
constexpr int kAnswerMilliseconds = 500;

}  // namespace

std::optional<QMargins> WindowManagerFrame() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return std::nullopt;
  const xcb_window_t root = RootOf(connection);
  if (Property(connection, root, Atom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW).empty())
    return QMargins();  // no window manager, no frame
  const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
  const std::vector<uint32_t> supported =
      Property(connection, root, Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
  if (std::find(supported.begin(), supported.end(), request) == supported.end()) return std::nullopt;

  // A window of the main window's kind, made but never shown.
  QWidget probe(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                             Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
  const auto window = static_cast<xcb_window_t>(probe.winId());
  SendToWindowManager(connection, window, request, {0, 0, 0, 0, 0});
  xcb_flush(connection);
  const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
  QElapsedTimer waited;
  waited.start();
  do {
    const std::vector<uint32_t> sides = Property(connection, window, extents, XCB_ATOM_CARDINAL);
    if (sides.size() == 4) {  // left, right, top, bottom, in device pixels
      const qreal ratio = probe.devicePixelRatioF();
      const auto layout = [ratio](uint32_t side) { return qRound(side / ratio); };
      return QMargins(layout(sides[0]), layout(sides[2]), layout(sides[1]), layout(sides[3]));
    }
    QThread::msleep(1);
  } while (waited.elapsed() < kAnswerMilliseconds);
  return std::nullopt;
}

}  // namespace pictavo::qt
