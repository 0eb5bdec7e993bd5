#include "platform/qt/mapping/color_mapping.h"

namespace pictavo::qt {
namespace {

// Indexed by the system colour's low byte.
constexpr QRgb kSystemColors[] = {
    qRgb(192, 192, 192),  // 0 scroll bars
    qRgb(0, 128, 128),    // 1 desktop
    qRgb(0, 0, 128),      // 2 active caption
    qRgb(128, 128, 128),  // 3 inactive caption
    qRgb(192, 192, 192),  // 4 menu bar
    qRgb(255, 255, 255),  // 5 window background
    qRgb(0, 0, 0),        // 6 window frame
    qRgb(0, 0, 0),        // 7 menu text
    qRgb(0, 0, 0),        // 8 window text
    qRgb(255, 255, 255),  // 9 caption text
    qRgb(192, 192, 192),  // 10 active border
    qRgb(192, 192, 192),  // 11 inactive border
    qRgb(128, 128, 128),  // 12 application workspace
    qRgb(0, 0, 128),      // 13 highlight
    qRgb(255, 255, 255),  // 14 highlighted text
    qRgb(192, 192, 192),  // 15 button face
    qRgb(128, 128, 128),  // 16 button shadow
    qRgb(128, 128, 128),  // 17 grey text
    qRgb(0, 0, 0),        // 18 button text
    qRgb(192, 192, 192),  // 19 inactive caption text
    qRgb(255, 255, 255),  // 20 button highlight
    qRgb(0, 0, 0),        // 21 3D dark shadow
    qRgb(223, 223, 223),  // 22 3D light
    qRgb(0, 0, 0),        // 23 tooltip text
    qRgb(255, 255, 225),  // 24 tooltip background
};

}  // namespace

QColor QColorOf(Color color) {
  if (IsSystemColor(color)) {
    const int index = SystemColorIndex(color);
    if (index < static_cast<int>(std::size(kSystemColors))) return QColor(kSystemColors[index]);
    return QColor(0, 0, 0);
  }
  return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

}  // namespace pictavo::qt
