/*
 * Asks the X window manager for the frame sizes of a hidden probe window and returns them as
 * margins in Qt's layout pixels. It first reads two properties of the root window to learn whether
 * a manager runs and knows the request. Then it sends the request and polls the probe's property
 * until four values appear or the time is up. No Qt events are processed meanwhile, as the replies
 * are read straight from the xcb connection.
 */
#include "platform/qt/display/window_manager_frame.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <xcb/xcb.h>

namespace pictavo::qt {

namespace {

// A window manager answers within a round trip or two; one that never does
// costs the start no more than this.
constexpr int kAnswerMilliseconds = 500;

// xcb hands out replies allocated with malloc, which the caller must free.
struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// Creates the atom if the server does not know it yet, and waits for the reply. A failed request
// gives XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const Reply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr));
  return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of a window's property (empty when it has none).
std::vector<uint32_t> Property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                               xcb_atom_t type) {
  // Reads at most 1024 values of 32 bits; a longer property is cut there.
  const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr));
  if (!reply || reply->format != 32) return {};
  const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  // The length is in bytes: four values are 16 bytes, and 16 / 4 gives 4.
  return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

}  // namespace

std::optional<QMargins> WindowManagerFrame() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return std::nullopt;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  if (Property(connection, root, Atom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW).empty())
    return QMargins();  // no window manager, no frame
  const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
  const std::vector<uint32_t> supported =
      Property(connection, root, Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
  // Without this check, a manager that does not know the request would cost the full wait.
  if (std::find(supported.begin(), supported.end(), request) == supported.end()) return std::nullopt;

  // A window of the main window's kind, made but never shown.
  QWidget probe(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                             Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
  // winId makes the native window without showing it, which gives the request a window to name.
  const auto window = static_cast<xcb_window_t>(probe.winId());
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = request;
  // Sent to the root with these masks, the event reaches the window manager, which listens there
  // for such requests.
  xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
  const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
  QElapsedTimer waited;
  waited.start();
  do {
    const std::vector<uint32_t> sides = Property(connection, window, extents, XCB_ATOM_CARDINAL);
    if (sides.size() == 4) {  // left, right, top, bottom, in device pixels
      const qreal ratio = probe.devicePixelRatioF();
      const auto layout = [ratio](uint32_t side) { return qRound(side / ratio); };
      // QMargins takes left, top, right, bottom, hence the order 0, 2, 1, 3. At a ratio of 2,
      // sides of 4, 4, 60, 4 give margins of 2, 30, 2, 2.
      return QMargins(layout(sides[0]), layout(sides[2]), layout(sides[1]), layout(sides[3]));
    }
    QThread::msleep(1);
  } while (waited.elapsed() < kAnswerMilliseconds);
  return std::nullopt;
}

}  // namespace pictavo::qt
