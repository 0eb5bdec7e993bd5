/*
 * Pushes requests waiting on Qt's xcb connection to the X server; without PICTAVO_HAVE_XCB it does
 * nothing.
 */
#include "platform/qt/display_flush.h"

#include <QGuiApplication>

#ifdef PICTAVO_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace pictavo::qt {

void FlushDisplay() {
#ifdef PICTAVO_HAVE_XCB
  if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) xcb_flush(x11->connection());
#endif
}

}  // namespace pictavo::qt
