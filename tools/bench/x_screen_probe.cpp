#include "tools/bench/x_screen_probe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <stdexcept>

namespace pictavo::bench {

struct XScreenProbe::Connection {
  Display* display = nullptr;
  int x = 0, y = 0;
};

XScreenProbe::XScreenProbe() : connection_(new Connection) {
  connection_->display = XOpenDisplay(nullptr);
  Display* display = connection_->display;
  int ignored = 0;
  if (!display || !XTestQueryExtension(display, &ignored, &ignored, &ignored, &ignored)) {
    if (display) XCloseDisplay(display);
    delete connection_;
    throw std::runtime_error("no X display with XTest for the keys");
  }
  const Screen* screen = DefaultScreenOfDisplay(display);
  connection_->x = WidthOfScreen(screen) / 2;
  connection_->y = HeightOfScreen(screen) / 2;
  XTestFakeMotionEvent(display, -1, connection_->x, connection_->y, 0);
  XSync(display, False);
}

XScreenProbe::~XScreenProbe() {
  XCloseDisplay(connection_->display);
  delete connection_;
}

void XScreenProbe::Press(Key key) {
  Display* display = connection_->display;
  const KeyCode code = XKeysymToKeycode(display, key == Key::Down ? XK_Down : XK_Up);
  XTestFakeKeyEvent(display, code, True, 0);
  XTestFakeKeyEvent(display, code, False, 0);
  XFlush(display);
}

uint32_t XScreenProbe::Centre() {
  XImage* image = XGetImage(connection_->display, DefaultRootWindow(connection_->display), connection_->x,
                            connection_->y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0;
  const uint32_t pixel = uint32_t(XGetPixel(image, 0, 0)) | 0xff000000u;
  XDestroyImage(image);
  return pixel;
}

}  // namespace pictavo::bench
