/*
 * Turns what a user does with keys, mouse, menus and window frame into the events and actions of
 * forms and controls. Apart from window moves, input is dropped as Ignored when the run time says
 * the form takes none, and otherwise runs inside Runtime::Dispatch. The lambdas capture by
 * reference because Dispatch runs them before it returns. A handler may unload the form or end the
 * program, so a sequence asks Alive between its steps and stops there. Done means only that the
 * input was accepted: Dispatch catches a handler's RuntimeError and shows its number.
 */
#include "platform/runtime/user_input.h"

#include "platform/runtime/controls/list_controls.h"
#include "platform/runtime/controls/scroll_bar.h"
#include "platform/runtime/controls/text_box.h"
#include "platform/runtime/form.h"
#include "platform/runtime/menu.h"
#include "platform/runtime/runtime.h"

namespace pictavo {

namespace {
constexpr int kLeft = static_cast<int>(MouseButton::Left);
}

// Weaker than Accepts, because it ignores modal windows: a sequence already begun goes on as long
// as its form is loaded and the program runs.
bool UserInput::Alive(const Form& form) const { return !runtime_.Ended() && form.IsLoaded(); }

bool UserInput::Accepts(Form& form) { return runtime_.TakesInput(form); }

// A control that cannot take the focus still brings its window forward. Activation comes first;
// for a form behind a modal window the run time would only remember the request.
void UserInput::Focus(Control& control) {
  Form& form = control.Parent();
  runtime_.Activate(&form);
  if (control.CanTakeFocus()) form.FocusControl(&control);
}

InputResult UserInput::Key(int keyCode, int shift) {
  Form* form = runtime_.ActiveForm();
  if (!form || !Accepts(*form)) return InputResult::Ignored;
  runtime_.Dispatch([&] {
    Control* control = form->ActiveControl();
    // Plain Tab and Shift+Tab move the focus and raise no key events, even with KeyPreview on.
    // With Ctrl or Alt held, Tab takes the ordinary path below.
    if (keyCode == Key::Tab && !(shift & (ShiftState::Ctrl | ShiftState::Alt))) {
      form->MoveFocusByTab(shift & ShiftState::Shift);
      return;
    }
    // The key belongs to the control that had the focus when it went down,
    // even when a preview handler moves the focus elsewhere.
    if (form->KeyPreview()) form->KeyDown.Raise(keyCode, shift);
    if (!Alive(*form)) return;
    if (control) control->KeyDown.Raise(keyCode, shift);
    if (!Alive(*form)) return;
    // A result of 0 means the key has no character: both KeyPress events are skipped, yet
    // HandleKey still runs.
    if (const int character = CharacterOfKey(keyCode, shift)) {
      if (form->KeyPreview()) form->KeyPress.Raise(character);
      if (!Alive(*form)) return;
      if (control) control->KeyPress.Raise(character);
      if (!Alive(*form)) return;
    }
    // The control's own response comes last, so the form's and the control's handlers run before
    // the key takes effect.
    if (control) control->HandleKey(keyCode, shift);
  });
  return InputResult::Done;
}

InputResult UserInput::Click(Control& control) {
  Form& form = control.Parent();
  if (!Accepts(form)) return InputResult::Ignored;
  // The click itself follows MouseUp, and the position is reported as 0, 0. Press is the variant
  // that carries a position.
  runtime_.Dispatch([&] {
    Focus(control);
    control.MouseDown.Raise(kLeft, 0, 0, 0);
    if (!Alive(form)) return;
    control.MouseUp.Raise(kLeft, 0, 0, 0);
    if (!Alive(form)) return;
    control.HandleClick();
  });
  return InputResult::Done;
}

InputResult UserInput::ClickForm(Form& form) {
  if (!Accepts(form)) return InputResult::Ignored;
  runtime_.Dispatch([&] {
    runtime_.Activate(&form);
    form.MouseDown.Raise(kLeft, 0, 0, 0);
    if (!Alive(form)) return;
    form.MouseUp.Raise(kLeft, 0, 0, 0);
    if (!Alive(form)) return;
    form.Click.Raise();
  });
  return InputResult::Done;
}

namespace {
// A RuntimeError from here, such as for a refused index or a control that is none of these lists,
// ends the event before MouseUp, and ClickEntry still returns Done.
void SelectEntry(Control& list, int index) {
  if (auto* files = dynamic_cast<FileListBox*>(&list)) return files->ClickEntry(index);
  if (auto* folders = dynamic_cast<DirListBox*>(&list)) return folders->SetListIndex(index);
  if (auto* drives = dynamic_cast<DriveListBox*>(&list)) return drives->SetListIndex(index);
  Raise(ErrorNumber::InvalidPropertyValue);
}
}  // namespace

InputResult UserInput::ClickEntry(Control& list, int index) {
  Form& form = list.Parent();
  if (!Accepts(form)) return InputResult::Ignored;
  runtime_.Dispatch([&] {
    Focus(list);
    list.MouseDown.Raise(kLeft, 0, 0, 0);
    if (!Alive(form)) return;
    SelectEntry(list, index);  // the selection changes as the button goes down
    if (!Alive(form)) return;
    list.MouseUp.Raise(kLeft, 0, 0, 0);
  });
  return InputResult::Done;
}

InputResult UserInput::DoubleClick(Control& control) {
  Form& form = control.Parent();
  if (Click(control) == InputResult::Ignored) return InputResult::Ignored;
  if (!Alive(form)) return InputResult::Done;
  return SecondClick(control);
}

// Raises DblClick between MouseDown and MouseUp and does not call HandleClick again. Accepts is
// asked anew because this is a separate event, and the first click's handlers may have changed
// which form takes input.
InputResult UserInput::SecondClick(Control& control) {
  Form& form = control.Parent();
  if (!Accepts(form)) return InputResult::Ignored;
  runtime_.Dispatch([&] {
    control.MouseDown.Raise(kLeft, 0, 0, 0);
    if (!Alive(form)) return;
    control.DblClick.Raise();
    if (!Alive(form)) return;
    control.MouseUp.Raise(kLeft, 0, 0, 0);
  });
  return InputResult::Done;
}

InputResult UserInput::DoubleClickEntry(Control& list, int index) {
  Form& form = list.Parent();
  if (ClickEntry(list, index) == InputResult::Ignored) return InputResult::Ignored;
  if (!Alive(form)) return InputResult::Done;
  return SecondClickEntry(list, index);
}

InputResult UserInput::SecondClickEntry(Control& list, int index) {
  Form& form = list.Parent();
  if (!Accepts(form)) return InputResult::Ignored;
  runtime_.Dispatch([&] {
    list.DblClick.Raise();
    if (!Alive(form)) return;
    // Only folder lists act on their own here, after the DblClick handlers. The entry opened is
    // the index passed in, even if a handler has moved the selection.
    if (auto* folders = dynamic_cast<DirListBox*>(&list)) folders->OpenEntry(index);
  });
  return InputResult::Done;
}

InputResult UserInput::DoubleClickForm(Form& form) {
  if (ClickForm(form) == InputResult::Ignored) return InputResult::Ignored;
  if (!Alive(form)) return InputResult::Done;
  return SecondClickForm(form);
}

InputResult UserInput::SecondClickForm(Form& form) {
  if (!Accepts(form)) return InputResult::Ignored;
  runtime_.Dispatch([&] {
    form.MouseDown.Raise(kLeft, 0, 0, 0);
    if (!Alive(form)) return;
    form.DblClick.Raise();
    if (!Alive(form)) return;
    form.MouseUp.Raise(kLeft, 0, 0, 0);
  });
  return InputResult::Done;
}

// Raises only the button events, so even a left press here never reaches HandleClick.
InputResult UserInput::Press(Control& control, MouseButton button, float x, float y) {
  Form& form = control.Parent();
  if (!Accepts(form)) return InputResult::Ignored;
  runtime_.Dispatch([&] {
    Focus(control);
    control.MouseDown.Raise(static_cast<int>(button), 0, x, y);
    if (!Alive(form)) return;
    control.MouseUp.Raise(static_cast<int>(button), 0, x, y);
  });
  return InputResult::Done;
}

InputResult UserInput::PressForm(Form& form, MouseButton button, float x, float y) {
  if (!Accepts(form)) return InputResult::Ignored;
  runtime_.Dispatch([&] {
    runtime_.Activate(&form);
    form.MouseDown.Raise(static_cast<int>(button), 0, x, y);
    if (!Alive(form)) return;
    form.MouseUp.Raise(static_cast<int>(button), 0, x, y);
  });
  return InputResult::Done;
}

InputResult UserInput::Scroll(ScrollBar& bar, int64_t value) {
  Form& form = bar.Parent();
  if (!Accepts(form)) return InputResult::Ignored;
  runtime_.Dispatch([&] {
    Focus(bar);
    bar.ScrollTo(value);
  });
  return InputResult::Done;
}

InputResult UserInput::OpenDriveList(DriveListBox& drives) {
  Form& form = drives.Parent();
  if (!Accepts(form)) return InputResult::Ignored;
  runtime_.Dispatch([&] {
    Focus(drives);
    drives.Refresh();
  });
  return InputResult::Done;
}

// Sets the index as ClickEntry does for a drive list, but raises no MouseDown or MouseUp.
InputResult UserInput::PickDrive(DriveListBox& drives, int index) {
  Form& form = drives.Parent();
  if (!Accepts(form)) return InputResult::Ignored;
  runtime_.Dispatch([&] {
    Focus(drives);
    drives.SetListIndex(index);
  });
  return InputResult::Done;
}

// The box receives the whole new text in one call, with no KeyDown or KeyPress raised here for the
// characters.
InputResult UserInput::EditText(TextBox& box, const std::string& text) {
  Form& form = box.Parent();
  if (!Accepts(form)) return InputResult::Ignored;
  runtime_.Dispatch([&] {
    Focus(box);
    box.SetText(text);
  });
  return InputResult::Done;
}

InputResult UserInput::ChooseMenu(Menu& item) {
  Form& form = item.Parent();
  if (!Accepts(form)) return InputResult::Ignored;
  runtime_.Dispatch([&] {
    runtime_.Activate(&form);
    // Walks from the item up to its top-level menu. A disabled submenu on the way blocks the items
    // under it, but the Enabled state of the top-level entry, which has no parent, does not count.
    // A blocked choice still activates the form and returns Done.
    for (Menu* m = &item; m; m = m->ParentMenu())
      if (!m->Enabled() && m->ParentMenu()) return;  // a disabled item does nothing
    item.Click.Raise();
  });
  return InputResult::Done;
}

InputResult UserInput::CloseBox(Form& form) {
  if (!Accepts(form)) return InputResult::Ignored;
  runtime_.Dispatch([&] {
    bool cancel = false;
    // Handlers receive cancel to set; true keeps the window open. A handler may also have unloaded
    // the form itself, hence the Alive test before Unload.
    form.QueryUnload.Raise(cancel, 0);
    if (!cancel && Alive(form)) runtime_.Unload(form);
  });
  return InputResult::Done;
}

// Uses neither Accepts nor Dispatch, so a move is recorded even for a window behind a modal one or
// while another event is being handled.
void UserInput::WindowMoved(Form& form, float left, float top) {
  if (!Alive(form)) return;
  form.SetPosition(left, top);
}

}  // namespace pictavo
