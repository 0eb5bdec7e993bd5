#pragma once
// A window that appears drawn. X shows a window the moment it is mapped,
// with whatever was on the screen there (a piece of the picture just shown)
// or black, until the toolkit has painted it, 2 to 60 ms later. The window's
// own drawing, made before it is mapped, becomes its X background, which the
// server shows at the map itself. Elsewhere than on X it does nothing.
#include <QWidget>

namespace pictavo::qt {

void DrawBeforeMapping(QWidget& window);

}  // namespace pictavo::qt
