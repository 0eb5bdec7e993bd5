#include "platform/qt/display/drawn_on_map.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <xcb/xcb.h>

#include <algorithm>

#include "platform/qt/display/xcb_properties.h"

namespace pictavo::qt {

void DrawBeforeMapping(QWidget& window) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return;
  const auto id = static_cast<xcb_window_t>(window.winId());
  const Reply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
  // The common 24-bit true colour in 32-bit pixels of the server's byte order,
  // which is QImage's RGB32 on this machine; any other leaves Qt's own way.
  const xcb_setup_t* setup = xcb_get_setup(connection);
  if (!geometry || geometry->depth != 24 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return;
  const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (image.width() != geometry->width || image.height() != geometry->height) return;
  const xcb_pixmap_t pixmap = xcb_generate_id(connection);
  xcb_create_pixmap(connection, 24, pixmap, id, geometry->width, geometry->height);
  const xcb_gcontext_t gc = xcb_generate_id(connection);
  xcb_create_gc(connection, gc, pixmap, 0, nullptr);
  // In bands of rows that each fit in one request.
  const uint32_t maximum = xcb_get_maximum_request_length(connection) * 4 - 64;
  const int rowBytes = static_cast<int>(image.bytesPerLine());
  const int band = std::max(1, static_cast<int>(maximum / static_cast<uint32_t>(rowBytes)));
  for (int top = 0; top < image.height(); top += band) {
    const int rows = std::min(band, image.height() - top);
    xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, static_cast<uint16_t>(image.width()),
                  static_cast<uint16_t>(rows), 0, static_cast<int16_t>(top), 0, 24,
                  static_cast<uint32_t>(rows * rowBytes), image.constScanLine(top));
  }
  const uint32_t background = pixmap;
  xcb_change_window_attributes(connection, id, XCB_CW_BACK_PIXMAP, &background);
  // The window keeps the pixmap as long as it needs it.
  xcb_free_gc(connection, gc);
  xcb_free_pixmap(connection, pixmap);
}

}  // namespace pictavo::qt
