#include "platform/qt/display/display_flush.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace pictavo::qt {

void FlushDisplay() {
  // Other platforms (offscreen, Wayland) have no xcb connection, or a null one.
  if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
    if (xcb_connection_t* connection = x11->connection()) xcb_flush(connection);
}

}  // namespace pictavo::qt
