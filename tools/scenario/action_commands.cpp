// What the user does: each action goes through UserInput, the one way input
// enters the program, on a window that is loaded (an action never loads one).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/runtime/controls/list_controls.h"
#include "platform/runtime/controls/scroll_bar.h"
#include "platform/runtime/controls/text_box.h"
#include "platform/runtime/form.h"
#include "platform/runtime/form_slot.h"
#include "platform/runtime/menu.h"
#include "platform/runtime/runtime.h"
#include "tools/scenario/command_table.h"
#include "tools/scenario/key_names.h"
#include "tools/scenario/program_session.h"
#include "tools/scenario/scenario_errors.h"
#include "tools/scenario/scenario_world.h"
#include "tools/scenario/transcript.h"

namespace pictavo::scenario {

namespace {

// FORM or FORM.CONTROL of a loaded window.
struct Target {
  Form* form = nullptr;
  Control* control = nullptr;  // null for the window itself
};

// Splits at the first dot: "Form1.File1" gives the window Form1 and its control File1, while
// "Form1" alone leaves the control null. LoadedForm raises ScenarioError when the program isn't
// running or the window isn't loaded, so the form is set on every normal return.
Target FindTarget(ProgramSession& session, const std::string& text) {
  const size_t dot = text.find('.');
  Target target;
  target.form = &session.LoadedForm(text.substr(0, dot));
  if (dot == std::string::npos) return target;
  const std::string name = text.substr(dot + 1);
  target.control = target.form->FindControl(name);
  if (!target.control) throw ScenarioError(target.form->Name() + " has no control " + name);
  return target;
}

// A bare window name has a null control, and dynamic_cast of null is null, so "Form1" ends in the
// same "is not a" error as a control of another kind.
template <typename Kind>
Kind& ControlOfKind(ProgramSession& session, const std::string& text, const char* kindName) {
  const Target target = FindTarget(session, text);
  auto* control = dynamic_cast<Kind*>(target.control);
  if (!control) throw ScenarioError(text + " is not a " + kindName);
  return *control;
}

// An ignored input is no error: it leaves one line in the transcript and the scenario goes on.
// Other results write nothing here, so a script sees their effect through its queries.
void Report(ScenarioContext& context, InputResult result, const Form& form) {
  if (result == InputResult::Ignored) context.transcript.Line("ignored: " + form.Name() + " takes no input");
}

// Checks the index against the list's present length before any input is sent. The count starts at
// -1 to tell a control that is no list from an empty list: with a count of 0 the error is "has no
// entry", with -1 it is "is not a list".
int EntryIndex(const Word& word, Control& list) {
  const int index = static_cast<int>(WholeNumber(word, -1000000, 1000000, "an entry's index"));
  int count = -1;
  if (auto* files = dynamic_cast<FileListBox*>(&list)) count = files->ListCount();
  if (auto* drives = dynamic_cast<DriveListBox*>(&list)) count = drives->ListCount();
  // Folder lists return from here because the check further down refuses negative indices. Only
  // the upper end is checked: with a ListCount of 3, the indices 2 and -1 pass and 3 is refused.
  if (auto* folders = dynamic_cast<DirListBox*>(&list)) {
    // The open folder and those above it have the indices -1, -2, ...
    if (index >= folders->ListCount()) throw ScenarioError(list.Name() + " has no entry " + word.text);
    return index;
  }
  if (count < 0) throw ScenarioError(list.Name() + " is not a list");
  if (index < 0 || index >= count) throw ScenarioError(list.Name() + " has no entry " + word.text);
  return index;
}

void PressKey(ScenarioContext& context, const ScriptLine& line) {
  RequireArguments(line, 1, "key NAME");
  const KeyStroke stroke = ParseKeyName(line.words[1].text);
  // Input() must come before RuntimeIfStarted(): it raises ScenarioError when the program isn't
  // running, so the pointer followed on the next line can't be null.
  UserInput& input = context.session.Input();
  Form* form = context.session.RuntimeIfStarted()->ActiveForm();
  if (!form) throw ScenarioError("no window is active to take the key");
  Report(context, input.Key(stroke.keyCode, stroke.shift), *form);
}

void Click(ScenarioContext& context, const ScriptLine& line, bool twice) {
  RequireArguments(line, 1, 2, twice ? "dblclick TARGET [INDEX]" : "click TARGET [INDEX]");
  UserInput& input = context.session.Input();
  const Target target = FindTarget(context.session, line.words[1].text);
  InputResult result;
  // The command itself is word 0, so three words mean that an INDEX was given. The index belongs
  // to a list's entry, which is why a bare window is refused here but accepted without one.
  if (line.words.size() == 3) {
    if (!target.control) throw ScenarioError("a window has no entries; name a list: FORM.LIST INDEX");
    const int index = EntryIndex(line.words[2], *target.control);
    result = twice ? input.DoubleClickEntry(*target.control, index) : input.ClickEntry(*target.control, index);
  } else if (target.control) {
    result = twice ? input.DoubleClick(*target.control) : input.Click(*target.control);
  } else {
    result = twice ? input.DoubleClickForm(*target.form) : input.ClickForm(*target.form);
  }
  Report(context, result, *target.form);
}

void MouseDown(ScenarioContext& context, const ScriptLine& line) {
  RequireArguments(line, 2, "mousedown TARGET left|right|middle");
  UserInput& input = context.session.Input();
  const Target target = FindTarget(context.session, line.words[1].text);
  const std::string& name = line.words[2].text;
  // The name is turned into a button before anything is pressed, so a misspelt one raises its
  // error without the program having received input.
  MouseButton button;
  if (name == "left") {
    button = MouseButton::Left;
  } else if (name == "right") {
    button = MouseButton::Right;
  } else if (name == "middle") {
    button = MouseButton::Middle;
  } else {
    throw ScenarioError("a mouse button is left, right or middle, not " + name);
  }
  Report(context, target.control ? input.Press(*target.control, button) : input.PressForm(*target.form, button),
         *target.form);
}

void Popup(ScenarioContext& context, const ScriptLine& line) {
  RequireArguments(line, 1, "popup ITEM|dismiss");
  UserInput& input = context.session.Input();
  HeadlessBackend& backend = context.world.Backend();
  Menu* popup = backend.OpenPopup();
  if (!popup) throw ScenarioError("no pop-up menu is open");
  const Word& word = line.words[1];
  // Unquoted, the word closes the menu and sends no input to the program; quoted, "dismiss" is
  // looked up as the name of an item like any other word.
  if (word.text == "dismiss" && !word.quoted) return backend.ClosePopup();
  Menu* chosen = nullptr;
  // Only the visible items are searched, so a hidden item counts as absent. The loop doesn't stop
  // at a match: if two visible items shared a name, the later one would be chosen.
  for (Menu* item : popup->VisibleItems())
    if (item->Name() == word.text) chosen = item;
  if (!chosen) throw ScenarioError("the open pop-up menu shows no item " + word.text);
  // The menu closes as the item is chosen; the item's handler may open another.
  backend.ClosePopup();
  Report(context, input.ChooseMenu(*chosen), chosen->Parent());
}

void ChooseMenu(ScenarioContext& context, const ScriptLine& line) {
  RequireArguments(line, 1, "menu FORM.ITEM");
  UserInput& input = context.session.Input();
  const std::string& text = line.words[1].text;
  // Without this check a text with no dot would be taken as a window and fail as "is not a menu
  // item", which doesn't show how the command is written.
  if (text.find('.') == std::string::npos) throw ScenarioError("usage: menu FORM.ITEM");
  Menu& item = ControlOfKind<Menu>(context.session, text, "menu item");
  Report(context, input.ChooseMenu(item), item.Parent());
}

// Goes through the same two steps as a user, opening the list and then picking a row. The row is
// found by its volume's root, not by the text the list displays, so the script names a path.
void PickDrive(ScenarioContext& context, const ScriptLine& line) {
  RequireArguments(line, 1, "drive PATH");
  UserInput& input = context.session.Input();
  const std::string root = context.world.DriveRoot(line.words[1].text);
  // The drive list of the active window, else of any loaded window.
  Runtime& runtime = *context.session.RuntimeIfStarted();
  DriveListBox* drives = nullptr;
  // Keeps the first list found: once drives is set, later calls return at once. That is what puts
  // the active window ahead of the slots searched after it. The null test is needed because both
  // ActiveForm() and Peek() can give null.
  auto search = [&drives](Form* form) {
    if (!form || !form->IsLoaded() || drives) return;
    for (Control* control : form->Controls())
      if (auto* list = dynamic_cast<DriveListBox*>(control); list && !drives) drives = list;
  };
  search(runtime.ActiveForm());
  for (FormSlotBase* slot : runtime.Slots()) search(slot->Peek());
  if (!drives) throw ScenarioError("no loaded window has a drive list");
  // The list is opened first, as a pick on the desktop opens it.
  const InputResult opened = input.OpenDriveList(*drives);
  // When the window takes no input the command ends here with a single "ignored" line; no pick is
  // tried and no missing drive is reported.
  if (opened == InputResult::Ignored) return Report(context, opened, drives->Parent());
  // The rows are read after the list was opened, so the index handed to PickDrive belongs to the
  // list as it stands then.
  for (int i = 0; i < drives->ListCount(); ++i) {
    if (drives->VolumeAt(i).root == root) return Report(context, input.PickDrive(*drives, i), drives->Parent());
  }
  throw ScenarioError("the drive list shows no drive rooted at " + line.words[1].text);
}

void Edit(ScenarioContext& context, const ScriptLine& line) {
  RequireArguments(line, 2, "edit TARGET TEXT");
  UserInput& input = context.session.Input();
  TextBox& box = ControlOfKind<TextBox>(context.session, line.words[1].text, "text box");
  Report(context, input.EditText(box, line.words[2].text), box.Parent());
}

void Scroll(ScenarioContext& context, const ScriptLine& line) {
  RequireArguments(line, 2, "scroll TARGET VALUE");
  UserInput& input = context.session.Input();
  ScrollBar& bar = ControlOfKind<ScrollBar>(context.session, line.words[1].text, "scroll bar");
  // The limits are those of a 32-bit integer, not the bar's own range, which isn't checked here;
  // the value goes to UserInput as written.
  const int64_t value = WholeNumber(line.words[2], INT32_MIN, INT32_MAX, "a scroll value");
  Report(context, input.Scroll(bar, value), bar.Parent());
}

void Close(ScenarioContext& context, const ScriptLine& line) {
  RequireArguments(line, 1, "close FORM");
  UserInput& input = context.session.Input();
  // Otherwise "Form1.File1" would be looked up whole as a window's name and reported as an unknown
  // window, instead of showing the usage.
  if (line.words[1].text.find('.') != std::string::npos) throw ScenarioError("usage: close FORM");
  Form& form = context.session.LoadedForm(line.words[1].text);
  Report(context, input.CloseBox(form), form);
}

// Input() is called only for its check, and its result is dropped: before the start or after the
// end it raises ScenarioError, and the clock stays where it was. The upper limit is 24 * 60 * 60 *
// 1000 = 86400000 milliseconds.
void Wait(ScenarioContext& context, const ScriptLine& line) {
  RequireArguments(line, 1, "wait MS");
  context.session.Input();  // the clock runs for a program that runs
  // A day at most: a tick at a time, a longer wait is a script that forgot a digit.
  context.world.Backend().AdvanceClock(WholeNumber(line.words[1], 0, 86400000, "a wait"));
}

}  // namespace

// Enters the handlers under the words that scripts use. Assigning through operator[] replaces an
// entry of the same name, so a name shared with another Add function would go to whichever ran
// last.
void AddActionCommands(CommandTable& table) {
  table["start"] = [](ScenarioContext& context, const ScriptLine& line) {
    RequireArguments(line, 0, "start");
    context.session.Start();
  };
  table["open"] = [](ScenarioContext& context, const ScriptLine& line) {
    RequireArguments(line, 1, 64, "open PATH...");
    std::vector<std::string> paths;
    // Word 0 is the command, so the paths start at 1. All of them are resolved first and then
    // handed over in one call, so they arrive as a single event.
    for (size_t i = 1; i < line.words.size(); ++i) paths.push_back(context.world.Resolve(line.words[i].text));
    context.session.Open(paths);
  };
  table["key"] = PressKey;
  // click and dblclick share one handler; these wrappers only fix its last argument, which the
  // Command signature has no room for.
  table["click"] = [](ScenarioContext& c, const ScriptLine& l) { Click(c, l, false); };
  table["dblclick"] = [](ScenarioContext& c, const ScriptLine& l) { Click(c, l, true); };
  table["mousedown"] = MouseDown;
  table["popup"] = Popup;
  table["menu"] = ChooseMenu;
  table["drive"] = PickDrive;
  table["edit"] = Edit;
  table["scroll"] = Scroll;
  table["close"] = Close;
  table["wait"] = Wait;
}

}  // namespace pictavo::scenario
