#pragma once
// The model's colours (blue * 65536 + green * 256 + red, or a system colour
// named by its low byte) as Qt colours.
#include <QColor>

#include "platform/runtime/colors.h"

namespace pictavo::qt {

// System colours come from the classic desktop scheme the windows were
// designed against, so that a light grey window and its button-face
// controls match on every desktop theme.
QColor QColorOf(Color color);

}  // namespace pictavo::qt
