#pragma once
// Key codes are the Windows virtual-key codes; shift states are bit masks.
namespace pictavo {

namespace Key {
constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int Enter = 13;
constexpr int Shift = 16;
constexpr int Control = 17;
constexpr int Alt = 18;
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int PageUp = 33;
constexpr int PageDown = 34;
constexpr int End = 35;
constexpr int Home = 36;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int Delete = 46;
constexpr int Menu = 93;  // the context-menu key
constexpr int F1 = 112;
constexpr int F5 = 116;
constexpr int F10 = 121;
constexpr int F12 = 123;
}  // namespace Key

namespace ShiftState {
constexpr int None = 0;
constexpr int Shift = 1;
constexpr int Ctrl = 2;
constexpr int Alt = 4;
}  // namespace ShiftState

enum class MouseButton : int { Left = 1, Right = 2, Middle = 4 };

namespace MousePointer {
constexpr int Default = 0;
constexpr int Hourglass = 11;
constexpr int Custom = 99;
}  // namespace MousePointer

// The character a key gives for KeyPress, or 0 when it gives none.
inline int CharacterOfKey(int keyCode, int shift) {
  if (shift & (ShiftState::Ctrl | ShiftState::Alt)) return 0;
  if (keyCode == Key::Backspace || keyCode == Key::Enter || keyCode == Key::Escape ||
      keyCode == Key::Space || keyCode == Key::Tab)
    return keyCode;
  if (keyCode >= 'A' && keyCode <= 'Z') return (shift & ShiftState::Shift) ? keyCode : keyCode + 32;
  if (keyCode >= '0' && keyCode <= '9') return keyCode;
  return 0;
}

}  // namespace pictavo
