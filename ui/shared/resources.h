#pragma once
// The program's own pictures, built into the program.
#include "platform/runtime/picture.h"

namespace pictavo {
class Runtime;
}

namespace pictavo::app {

// The 32 x 32, 16-colour program icon.
Picture ProgramIcon(Runtime& runtime);
// The fully transparent 32 x 32 icon that serves as a blank mouse cursor.
Picture BlankCursorIcon(Runtime& runtime);

}  // namespace pictavo::app
