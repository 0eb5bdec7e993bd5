/*
 * Translates a Qt key into a virtual-key code, and Qt's modifier flags into a shift-state mask. A
 * key goes through the keypad codes first when the keypad flag is set, then through the letter,
 * digit and function-key ranges, and last through a table search; a key found nowhere gives 0.
 * Neither function keeps state, so calls may come in any order.
 */
#include "platform/qt/mapping/key_mapping.h"

#include "platform/runtime/keys.h"

namespace pictavo::qt {
namespace {

struct KeyPair {
  int qtKey;
  int virtualKey;
};

// Qt names the character typed, a virtual-key code names the key itself, so two Qt keys may share
// one code: Key_Semicolon and Key_Colon both give 186. The search stops at the first match, so a
// second entry for the same Qt key would have no effect.
constexpr KeyPair kNamedKeys[] = {
    {Qt::Key_Backspace, Key::Backspace}, {Qt::Key_Tab, Key::Tab},      {Qt::Key_Backtab, Key::Tab},
    {Qt::Key_Return, Key::Enter},        {Qt::Key_Enter, Key::Enter},  {Qt::Key_Shift, Key::Shift},
    {Qt::Key_Control, Key::Control},     {Qt::Key_Alt, Key::Alt},      {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},              {Qt::Key_Escape, Key::Escape}, {Qt::Key_Space, Key::Space},
    {Qt::Key_PageUp, Key::PageUp},       {Qt::Key_PageDown, Key::PageDown},
    {Qt::Key_End, Key::End},             {Qt::Key_Home, Key::Home},    {Qt::Key_Left, Key::Left},
    {Qt::Key_Up, Key::Up},               {Qt::Key_Right, Key::Right},  {Qt::Key_Down, Key::Down},
    {Qt::Key_Print, 44},                 {Qt::Key_Insert, 45},         {Qt::Key_Delete, Key::Delete},
    {Qt::Key_Menu, 93},                  {Qt::Key_NumLock, 144},       {Qt::Key_ScrollLock, 145},
    // The punctuation keys of a US keyboard, shifted or not.
    {Qt::Key_Semicolon, 186},  {Qt::Key_Colon, 186},      {Qt::Key_Equal, 187},   {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188},      {Qt::Key_Less, 188},       {Qt::Key_Minus, 189},   {Qt::Key_Underscore, 189},
    {Qt::Key_Period, 190},     {Qt::Key_Greater, 190},    {Qt::Key_Slash, 191},   {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192},  {Qt::Key_AsciiTilde, 192}, {Qt::Key_BracketLeft, 219},
    {Qt::Key_BraceLeft, 219},  {Qt::Key_Backslash, 220},  {Qt::Key_Bar, 220},     {Qt::Key_BracketRight, 221},
    {Qt::Key_BraceRight, 221}, {Qt::Key_Apostrophe, 222}, {Qt::Key_QuoteDbl, 222},
    // Shifted digits give the digit's key.
    {Qt::Key_Exclam, '1'}, {Qt::Key_At, '2'},         {Qt::Key_NumberSign, '3'}, {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'}, {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'}, {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'}, {Qt::Key_ParenRight, '0'},
};

// These Qt keys also stand in kNamedKeys with other codes, so this table must be searched first:
// Key_Asterisk is 106 from the keypad but '8' without the keypad flag.
constexpr KeyPair kKeypadKeys[] = {
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107}, {Qt::Key_Minus, 109}, {Qt::Key_Period, 110},
    {Qt::Key_Slash, 111},
};

}  // namespace

int VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers) {
  const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
  // A keypad key without a match here falls through to the lookups below, so the keypad's
  // Key_Enter still gives Key::Enter.
  if (keypad) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 96 + (qtKey - Qt::Key_0);  // VK_NUMPAD0..9
    for (const KeyPair& pair : kKeypadKeys)
      if (pair.qtKey == qtKey) return pair.virtualKey;
  }
  // Qt has one code per letter whatever the shift state, so Key_C gives 'A' + 2, which is 'C'.
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return Key::F1 + (qtKey - Qt::Key_F1);
  for (const KeyPair& pair : kNamedKeys)
    if (pair.qtKey == qtKey) return pair.virtualKey;
  return 0;
}

// The bits combine: shift with alt gives 1 | 4 = 5. Other modifiers, such as the keypad flag, are
// dropped.
int ShiftStateOf(Qt::KeyboardModifiers modifiers) {
  int shift = ShiftState::None;
  if (modifiers.testFlag(Qt::ShiftModifier)) shift |= ShiftState::Shift;
  if (modifiers.testFlag(Qt::ControlModifier)) shift |= ShiftState::Ctrl;
  if (modifiers.testFlag(Qt::AltModifier)) shift |= ShiftState::Alt;
  return shift;
}

}  // namespace pictavo::qt
