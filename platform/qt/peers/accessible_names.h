#pragma once
// What a screen reader hears of the program's widgets over the desktop's
// accessibility bus: each window and control by its name, and the windows
// and pictures in roles a reader announces.
#include <QString>

class QWidget;

namespace pictavo {
class Control;
}  // namespace pictavo

namespace pictavo::qt {

// The model's accessible name; without one, the caption the widget shows
// (Qt's own name for it), and for a widget without a caption (a picture
// button) its tool tip.
QString AccessibleNameOf(const Control& control, const QWidget& widget);

// Gives Qt the roles of our own widgets, from now until removed: a form's
// window as a window or a dialog, a picture box as a picture.
void InstallAccessibleRoles();
void RemoveAccessibleRoles();

}  // namespace pictavo::qt
