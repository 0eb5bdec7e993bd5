/*
 * Opens an X connection, fakes key presses on it and reads the one pixel at the middle of the
 * default screen. A damage object on the root window drives the waiting: the server reports when
 * it turns from empty to non-empty, and WaitForDrawing empties it again so that the next drawing
 * is reported too. The constructor sets up what the other methods use or throws, so they do not
 * check it again.
 */
#include "tools/bench/x_screen_probe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>

#include <stdexcept>

namespace pictavo::bench {

struct XScreenProbe::Connection {
  Display* display = nullptr;
  int x = 0, y = 0;
  int damageEvent = 0;
  Damage damage = 0;
};

XScreenProbe::XScreenProbe() : connection_(new Connection) {
  connection_->display = XOpenDisplay(nullptr);
  Display* display = connection_->display;
  int ignored = 0, damageError = 0;
  if (!display || !XTestQueryExtension(display, &ignored, &ignored, &ignored, &ignored) ||
      !XDamageQueryExtension(display, &connection_->damageEvent, &damageError)) {
    if (display) XCloseDisplay(display);
    // The destructor does not run when a constructor throws, so the connection is given back here.
    delete connection_;
    throw std::runtime_error("no X display with XTest and DAMAGE for the keys and the screen");
  }
  const Screen* screen = DefaultScreenOfDisplay(display);
  connection_->x = WidthOfScreen(screen) / 2;
  connection_->y = HeightOfScreen(screen) / 2;
  // One report each time the screen goes from untouched to drawn on.
  connection_->damage = XDamageCreate(display, DefaultRootWindow(display), XDamageReportNonEmpty);
  XTestFakeMotionEvent(display, -1, connection_->x, connection_->y, 0);
  XSync(display, False);
}

XScreenProbe::~XScreenProbe() {
  XDamageDestroy(connection_->display, connection_->damage);
  XCloseDisplay(connection_->display);
  delete connection_;
}

void XScreenProbe::Press(Key key) {
  Display* display = connection_->display;
  const KeyCode code = XKeysymToKeycode(display, key == Key::Down ? XK_Down : XK_Up);
  XTestFakeKeyEvent(display, code, True, 0);
  XTestFakeKeyEvent(display, code, False, 0);
  // Without the flush the keys could stay in Xlib's buffer until a later call.
  XFlush(display);
}

uint32_t XScreenProbe::Centre() {
  XImage* image = XGetImage(connection_->display, DefaultRootWindow(connection_->display), connection_->x,
                            connection_->y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0;
  // With the top byte set, black reads as 0xff000000 and differs from the 0 of a failed read.
  const uint32_t pixel = uint32_t(XGetPixel(image, 0, 0)) | 0xff000000u;
  XDestroyImage(image);
  return pixel;
}

bool XScreenProbe::WaitForDrawing(std::chrono::microseconds most) {
  using Clock = std::chrono::steady_clock;
  Display* display = connection_->display;
  const Clock::time_point deadline = Clock::now() + most;
  for (;;) {
    bool drawn = false;
    // Xlib's own queue is emptied before the poll, which watches only the socket and would sleep
    // past events already read from it.
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      drawn = drawn || event.type == connection_->damageEvent + XDamageNotify;
    }
    if (drawn) {
      // Emptied before the caller looks, so drawing after the look reports again.
      XDamageSubtract(display, connection_->damage, None, None);
      XFlush(display);
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd server{ConnectionNumber(display), POLLIN, 0};
    // 1500000 microseconds left become 1 second and 500000000 nanoseconds.
    const timespec wait{time_t(left.count() / 1000000), long(left.count() % 1000000) * 1000};
    ::ppoll(&server, 1, &wait, nullptr);
  }
}

}  // namespace pictavo::bench
