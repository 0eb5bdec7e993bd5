/*
 * Pins down, with plain tables and no window, how Qt's keyboard input becomes the run time's
 * numbers. A Qt key and its modifiers give one virtual key code, and the modifiers alone give a
 * sum of shift bits. The last test starts from the run time's codes and asks which of them the
 * text editor gives up. The checks share no state and can run in any order.
 */
#include "platform/qt/mapping/key_mapping.h"

#include <gtest/gtest.h>

#include "platform/qt/peers/key_router.h"
#include "platform/runtime/keys.h"

namespace pictavo::qt {
namespace {

// The keypad modifier can change the code: Minus is 189, but 109 on the keypad, and keypad 5 is
// 101, while Down stays 40. Shift leaves A at 65, and an exclamation mark gives 49, the code of
// the 1 key. A key without a code gives 0.
TEST(KeyMappingTest, QtKeysGiveTheirVirtualKeyCodes) {
  const struct {
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    int virtualKey;
  } cases[] = {
      {Qt::Key_Backspace, {}, 8},   {Qt::Key_Tab, {}, 9},          {Qt::Key_Backtab, Qt::ShiftModifier, 9},
      {Qt::Key_Return, {}, 13},     {Qt::Key_Enter, Qt::KeypadModifier, 13},
      {Qt::Key_Escape, {}, 27},     {Qt::Key_Space, {}, 32},       {Qt::Key_PageUp, {}, 33},
      {Qt::Key_PageDown, {}, 34},   {Qt::Key_End, {}, 35},         {Qt::Key_Home, {}, 36},
      {Qt::Key_Left, {}, 37},       {Qt::Key_Up, {}, 38},          {Qt::Key_Right, {}, 39},
      {Qt::Key_Down, {}, 40},       {Qt::Key_Down, Qt::KeypadModifier, 40},
      {Qt::Key_Delete, {}, 46},     {Qt::Key_Insert, {}, 45},      {Qt::Key_F1, {}, 112},
      {Qt::Key_F5, {}, 116},        {Qt::Key_F12, {}, 123},        {Qt::Key_A, {}, 65},
      {Qt::Key_A, Qt::ShiftModifier, 65}, {Qt::Key_Z, Qt::ControlModifier, 90},
      {Qt::Key_0, {}, 48},          {Qt::Key_9, {}, 57},           {Qt::Key_5, Qt::KeypadModifier, 101},
      {Qt::Key_Exclam, Qt::ShiftModifier, 49}, {Qt::Key_Shift, Qt::ShiftModifier, 16},
      {Qt::Key_Control, Qt::ControlModifier, 17}, {Qt::Key_Alt, Qt::AltModifier, 18},
      {Qt::Key_Comma, {}, 188},     {Qt::Key_Minus, {}, 189},      {Qt::Key_Period, {}, 190},
      {Qt::Key_Minus, Qt::KeypadModifier, 109},
      {Qt::Key_Kanji, {}, 0},       {Qt::Key_unknown, {}, 0},      {Qt::Key_VolumeUp, {}, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VirtualKeyOf(c.qtKey, c.modifiers), c.virtualKey) << "Qt key 0x" << std::hex << c.qtKey;
}

// The bits add up: Shift 1 and Control 2 make 3, and Alt's 4 makes 7. Keypad and Meta add nothing.
TEST(KeyMappingTest, ModifiersGiveTheShiftStateBits) {
  const struct {
    Qt::KeyboardModifiers modifiers;
    int shift;
  } cases[] = {
      {{}, 0},
      {Qt::ShiftModifier, 1},
      {Qt::ControlModifier, 2},
      {Qt::AltModifier, 4},
      {Qt::ShiftModifier | Qt::ControlModifier, 3},
      {Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, 7},
      {Qt::KeypadModifier, 0},
      {Qt::MetaModifier, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ShiftStateOf(c.modifiers), c.shift) << c.modifiers.toInt();
}

TEST(KeyMappingTest, TheTextEditorHandsOnOnlyTabEnterAndEsc) {
  for (int key : {Key::Tab, Key::Enter, Key::Escape}) EXPECT_TRUE(TextEditorPassesOn(key)) << key;
  // The int braces keep the list to one type, which the loop needs to deduce it.
  for (int key : {Key::Backspace, Key::Left, Key::Right, Key::Home, Key::End, Key::Delete, Key::Space, int{'A'}, int{'7'}})
    EXPECT_FALSE(TextEditorPassesOn(key)) << key;
}

}  // namespace
}  // namespace pictavo::qt
