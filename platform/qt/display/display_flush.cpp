#include "platform/qt/display/display_flush.h"

#include <QGuiApplication>

#ifdef PICTAVO_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace pictavo::qt {

void FlushDisplay() {
#ifdef PICTAVO_HAVE_XCB
  // Other platforms (offscreen, Wayland) have no xcb connection, or a null one.
  if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
    if (xcb_connection_t* connection = x11->connection()) xcb_flush(connection);
#endif
}

}  // namespace pictavo::qt
