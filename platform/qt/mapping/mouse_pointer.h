#pragma once
// Mouse pointer numbers (0 default, 11 hourglass, 99 the custom icon...) as
// Qt cursors.
#include <QCursor>
#include <optional>

#include "platform/runtime/picture.h"

namespace pictavo::qt {

// No value for the default pointer (the widget inherits its parent's).
std::optional<QCursor> CursorOf(int pointer, const Picture& icon);

}  // namespace pictavo::qt
