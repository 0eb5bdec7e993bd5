// The keys of the viewer and of the file list that steps through its pictures.
#include "ui/viewer/viewer_keys.h"

#include <algorithm>
#include <initializer_list>

#include "ui/shared/module1.h"
#include "platform/runtime/keys.h"
#include "ui/file_selection/form1.h"
#include "ui/viewer/form2.h"

namespace pictavo::app {
namespace {

using Action = void (*)(Module1&);

// A row without an action lists a control's own keys, which it handles
// after the handler has seen them.
constexpr Action kTheControlsOwn = nullptr;

void BackToTheFileSelection(Module1& m) { m.ReturnToFileSelection(); }

// The file list's arrows then step through the pictures again.
void FileListTakesTheKeyboard(Module1& m) { m.GetForm1().File1.SetFocus(); }

// The arrow keys then scroll the picture.
void ScrollBarTakesTheKeyboard(Module1& m) {
  Form2& viewer = m.GetForm2();
  if (viewer.VScroll1.Visible())
    viewer.VScroll1.SetFocus();
  else if (viewer.HScroll1.Visible())
    viewer.HScroll1.SetFocus();
}

// Past the last file the viewer closes; the list then keeps its selection.
void BackPastTheLastFile(Module1& m) {
  const FileListBox& files = m.GetForm1().File1;
  const int last = files.ListCount() - 1;
  if (last >= 0 && files.Selected(last)) m.ReturnToFileSelection();
}

// A folder's new or removed files show after a refresh.
void RefreshTheFileList(Module1& m) { m.GetForm1().File1.Refresh(); }

// Pause and save as can then be reached without a mouse.
void PopupFromTheKeyboard(Module1& m) { m.GetForm2().PopupAtTheScreenCentre(); }

constexpr int kAnyShift = -1;

struct Binding {
  std::initializer_list<int> keys;
  KeyPlace place;
  Action action;
  int shift = kAnyShift;  // the Shift, Ctrl and Alt state the row asks for
};

// Whatever the Shift, Ctrl and Alt state unless a row asks for one. The
// corner button Command1 has no keys of its own: there only Space and the
// menu keys (through Form_KeyDown) do anything.
const Binding kViewerKeys[] = {
    // keys                                    where the keyboard is      what the key does
    {{Key::Space},                             KeyPlace::Viewer,          FileListTakesTheKeyboard},
    // The pop-up menu, wherever the viewer's keyboard is.
    {{Key::Menu},                              KeyPlace::Viewer,          PopupFromTheKeyboard},
    {{Key::F10},                               KeyPlace::Viewer,          PopupFromTheKeyboard, ShiftState::Shift},
    {{Key::Menu},                              KeyPlace::HiddenFileList,  PopupFromTheKeyboard},
    {{Key::F10},                               KeyPlace::HiddenFileList,  PopupFromTheKeyboard, ShiftState::Shift},
    {{Key::Escape},                            KeyPlace::Picture,         BackToTheFileSelection},
    {{Key::Escape},                            KeyPlace::ScrollBar,       BackToTheFileSelection},
    // The bar scrolls (arrows by SmallChange, pages by LargeChange); its Change lays out the picture.
    {{Key::Up, Key::Down, Key::Left, Key::Right,
      Key::PageUp, Key::PageDown, Key::Home, Key::End}, KeyPlace::ScrollBar, kTheControlsOwn},
    {{Key::Escape},                            KeyPlace::HiddenFileList,  BackToTheFileSelection},
    {{Key::Backspace},                         KeyPlace::HiddenFileList,  ScrollBarTakesTheKeyboard},
    {{Key::Right, Key::Down},                  KeyPlace::HiddenFileList,  BackPastTheLastFile},
    // The list moves its selection, and File1_Click presents the picture; so
    // does a letter or digit (the next file that begins with it). Enter
    // presents the selected file again.
    {{Key::Up, Key::Down, Key::Left, Key::Right,
      Key::PageUp, Key::PageDown, Key::Home, Key::End, Key::Enter}, KeyPlace::HiddenFileList, kTheControlsOwn},
    {{Key::F5},                                KeyPlace::FileSelection,   RefreshTheFileList},
};

}  // namespace

void RunViewerKey(Module1& m, KeyPlace place, int keyCode, int shift) {
  for (const Binding& binding : kViewerKeys) {
    if (binding.place != place || !binding.action) continue;
    if (binding.shift != kAnyShift && binding.shift != shift) continue;
    if (std::find(binding.keys.begin(), binding.keys.end(), keyCode) == binding.keys.end()) continue;
    binding.action(m);
    return;
  }
}

}  // namespace pictavo::app
