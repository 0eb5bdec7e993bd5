/*
 * Turns a pointer number into a Qt cursor, reading the icon only for the custom pointer. No value
 * means the widget should have no cursor of its own; a number without a case gives the arrow.
 */
#include "platform/qt/mapping/mouse_pointer.h"

#include <QPixmap>

#include "platform/pictures/picture_library.h"
#include "platform/runtime/keys.h"

namespace pictavo::qt {

std::optional<QCursor> CursorOf(int pointer, const Picture& icon) {
  switch (pointer) {
    case MousePointer::Default: return std::nullopt;
    case 1: return QCursor(Qt::ArrowCursor);
    case 2: return QCursor(Qt::CrossCursor);
    case 3: return QCursor(Qt::IBeamCursor);
    case 5: case 15: return QCursor(Qt::SizeAllCursor);
    case 6: return QCursor(Qt::SizeBDiagCursor);
    case 7: return QCursor(Qt::SizeVerCursor);
    case 8: return QCursor(Qt::SizeFDiagCursor);
    case 9: return QCursor(Qt::SizeHorCursor);
    case 10: return QCursor(Qt::UpArrowCursor);
    case MousePointer::Hourglass: return QCursor(Qt::WaitCursor);
    case 12: return QCursor(Qt::ForbiddenCursor);
    case 13: return QCursor(Qt::BusyCursor);
    case 14: return QCursor(Qt::WhatsThisCursor);
    case MousePointer::Custom: {
      const QImage& image = pictures::ImageOf(icon);
      // A custom pointer without a picture behaves like the default one.
      if (image.isNull()) return std::nullopt;
      // The hot spot is the middle of the picture: a 32 by 32 image points with its pixel 16, 16.
      return QCursor(QPixmap::fromImage(image), image.width() / 2, image.height() / 2);
    }
    default: return QCursor(Qt::ArrowCursor);
  }
}

}  // namespace pictavo::qt
