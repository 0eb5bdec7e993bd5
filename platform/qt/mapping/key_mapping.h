#pragma once
// Qt's keys as the run time knows them: Windows virtual-key codes and the
// shift state bits (1 shift, 2 ctrl, 4 alt).
#include <Qt>

namespace pictavo::qt {

// The virtual-key code of a Qt key, or 0 for a key the program cannot see.
int VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);

int ShiftStateOf(Qt::KeyboardModifiers modifiers);

}  // namespace pictavo::qt
