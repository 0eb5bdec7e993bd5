#include "platform/qt/services/window_activation.h"

#include <QGuiApplication>

#include "platform/qt/display/xcb_properties.h"

namespace pictavo::qt {
namespace {

// The startup-notification protocol: a text of 8-bit client messages to the
// root window, 20 bytes each, the first of type _NET_STARTUP_INFO_BEGIN, the
// text ending in a NUL.
void SendStartupMessage(xcb_connection_t* connection, xcb_window_t from, const std::string& text) {
  const xcb_atom_t begin = Atom(connection, "_NET_STARTUP_INFO_BEGIN");
  const xcb_atom_t more = Atom(connection, "_NET_STARTUP_INFO");
  const std::string bytes = text + '\0';
  for (size_t at = 0; at < bytes.size(); at += 20) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 8;
    message.window = from;
    message.type = at == 0 ? begin : more;
    bytes.copy(reinterpret_cast<char*>(message.data.data8), 20, at);
    xcb_send_event(connection, 0, RootOf(connection), XCB_EVENT_MASK_PROPERTY_CHANGE,
                   reinterpret_cast<const char*>(&message));
  }
}

// Under X: the launch's feedback ended, the window's user time set to the
// launch's, and the window manager asked, as an application with that time,
// to activate it.
void ActivateOnX(xcb_connection_t* connection, xcb_window_t window, const std::string& startupId) {
  SendStartupMessage(connection, window, StartupRemoveMessage(startupId));
  const std::optional<uint32_t> time = TimeOfStartupId(startupId);
  if (time) {
    // Qt keeps the user time on a window of its own when it has made one.
    const std::vector<uint32_t> timeWindow =
        Property(connection, window, Atom(connection, "_NET_WM_USER_TIME_WINDOW"), XCB_ATOM_WINDOW);
    const xcb_window_t holder = timeWindow.empty() ? window : timeWindow.front();
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, holder, Atom(connection, "_NET_WM_USER_TIME"),
                        XCB_ATOM_CARDINAL, 32, 1, &*time);
  }
  constexpr uint32_t kFromApplication = 1;
  SendToWindowManager(connection, window, Atom(connection, "_NET_ACTIVE_WINDOW"),
                      {kFromApplication, time.value_or(XCB_CURRENT_TIME), XCB_WINDOW_NONE, 0, 0});
  xcb_flush(connection);
}

}  // namespace

std::optional<uint32_t> TimeOfStartupId(const std::string& startupId) {
  const size_t mark = startupId.rfind("_TIME");
  if (mark == std::string::npos) return std::nullopt;
  const std::string digits = startupId.substr(mark + 5);
  if (digits.empty() || digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const unsigned long long time = std::stoull(digits);
  if (time == 0 || time > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(time);
}

std::string StartupRemoveMessage(const std::string& startupId) {
  std::string quoted = "\"";
  for (const char c : startupId) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return "remove: ID=" + quoted + "\"";
}

void BringToFront(QWidget& window, const Activation& activation) {
  window.raise();
  const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
  // Qt's Wayland windows take a token from the environment when they ask
  // to be activated, and use it up.
  if (wayland && !activation.token.empty()) qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(activation.token));
  window.activateWindow();
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 && x11->connection() && !activation.startupId.empty())
    ActivateOnX(x11->connection(), static_cast<xcb_window_t>(window.winId()), activation.startupId);
}

}  // namespace pictavo::qt
