#pragma once
// What a user does, as the backends report it: the one way input enters the
// model. Each action checks that its window takes input (no other window is
// modal), makes the window active, gives a focusable control the focus, and
// raises the events in the order the desktop does.
#include <cstdint>
#include <string>

#include "platform/runtime/keys.h"

namespace pictavo {

class Control;
class DirListBox;
class DriveListBox;
class FileListBox;
class Form;
class Menu;
class Runtime;
class ScrollBar;
class TextBox;

enum class InputResult { Done, Ignored };

class UserInput {
 public:
  explicit UserInput(Runtime& runtime) : runtime_(runtime) {}

  // A key goes down and up in the active window.
  InputResult Key(int keyCode, int shift = ShiftState::None);
  InputResult Click(Control& control);
  InputResult ClickForm(Form& form);
  // A click on a list entry selects it (a file list's raises Click even on
  // the selected entry); a double-click on a folder opens it.
  InputResult ClickEntry(Control& list, int index);
  InputResult DoubleClick(Control& control);
  InputResult DoubleClickEntry(Control& list, int index);
  InputResult DoubleClickForm(Form& form);
  // The second press of a double-click whose first press a desktop has
  // already reported as a click (a desktop reports the two presses apart).
  InputResult SecondClick(Control& control);
  InputResult SecondClickEntry(Control& list, int index);
  InputResult SecondClickForm(Form& form);
  // A press and release without a click (the right button, a press on a bar).
  InputResult Press(Control& control, MouseButton button, float x = 0, float y = 0);
  InputResult PressForm(Form& form, MouseButton button, float x = 0, float y = 0);
  // A completed change: an arrow, the track, or a released thumb.
  InputResult Scroll(ScrollBar& bar, int64_t value);
  // The drive list's drop-down opens: it offers the volumes mounted now.
  InputResult OpenDriveList(DriveListBox& drives);
  InputResult PickDrive(DriveListBox& drives, int index);
  InputResult EditText(TextBox& box, const std::string& text);
  InputResult ChooseMenu(Menu& item);
  InputResult CloseBox(Form& form);
  // The user or the window manager moved the window: its Left and Top (its
  // frame's corner) follow, whichever window is modal, and no event is raised.
  void WindowMoved(Form& form, float left, float top);

 private:
  bool Accepts(Form& form);
  void Focus(Control& control);
  bool Alive(const Form& form) const;
  Runtime& runtime_;
};

}  // namespace pictavo
