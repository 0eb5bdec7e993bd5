// The viewer window's handlers: keys, mouse, scrolling and the pop-up menu.
#include "ui/shared/module1.h"
#include "platform/runtime/backend.h"
#include "platform/runtime/conversions.h"
#include "ui/file_selection/form1.h"
#include "ui/viewer/form2.h"
#include "ui/viewer/viewer_keys.h"

namespace pictavo::app {

namespace {

constexpr MessageStyle kNoIcon = MessageStyle::OkOnly;
constexpr int kCloseBox = 0;  // the UnloadMode of a close asked for by the window manager

// No saving while a slideshow runs: set at every press, and before the
// keyboard opens the menu.
void SaveItemsUnlessSlideshowRuns(Form2& viewer, Form1& selection) {
  const bool slideshowRuns = selection.Timer1.Enabled();
  viewer.MnuSaveAs.SetVisible(!slideshowRuns);
  viewer.MnuSep1.SetVisible(!slideshowRuns);
}

// The pop-up rule of every press on the window or a picture: the right
// button opens the menu at the mouse.
void PopupRule(Form2& viewer, Form1& selection, int button) {
  SaveItemsUnlessSlideshowRuns(viewer, selection);
  if (button == static_cast<int>(MouseButton::Right)) viewer.PopupMenu(viewer.MnuPup);
}

}  // namespace

void Form2::Form_Load() { SetKeyPreview(true); }

// The window has no close box, but a window manager can still close it
// (Alt+F4): that is a way back like Esc, or the main window would stay parked
// above the screen with nothing left to reach.
void Form2::Form_QueryUnload(bool& Cancel, int UnloadMode) {
  if (UnloadMode != kCloseBox) return;
  Cancel = true;
  m_.ReturnToFileSelection();
}

void Form2::Form_Unload() {
  // Leaving the viewer by any way ends a running or paused slideshow.
  m_.GetForm1().Timer1.SetEnabled(false);
  MnuReStart.SetVisible(false);
}

void Form2::Form_DblClick() { m_.ReturnToFileSelection(); }
void Form2::Picture1_DblClick() { m_.ReturnToFileSelection(); }
void Form2::Picture3_DblClick() { m_.ReturnToFileSelection(); }

// The keys and what they do: viewer_keys.cpp.
void Form2::Form_KeyDown(int KeyCode, int Shift) { RunViewerKey(m_, KeyPlace::Viewer, KeyCode, Shift); }
void Form2::Picture1_KeyDown(int KeyCode, int Shift) { RunViewerKey(m_, KeyPlace::Picture, KeyCode, Shift); }
void Form2::Picture3_KeyDown(int KeyCode, int Shift) { RunViewerKey(m_, KeyPlace::Picture, KeyCode, Shift); }
void Form2::HScroll1_KeyDown(int KeyCode, int Shift) { RunViewerKey(m_, KeyPlace::ScrollBar, KeyCode, Shift); }
void Form2::VScroll1_KeyDown(int KeyCode, int Shift) { RunViewerKey(m_, KeyPlace::ScrollBar, KeyCode, Shift); }

void Form2::Form_MouseDown(int Button, int /*Shift*/, float /*X*/, float /*Y*/) {
  PopupRule(*this, m_.GetForm1(), Button);
}

void Form2::Picture1_MouseDown(int Button, int /*Shift*/, float /*X*/, float /*Y*/) {
  PopupRule(*this, m_.GetForm1(), Button);
}

void Form2::Picture3_MouseDown(int Button, int /*Shift*/, float /*X*/, float /*Y*/) {
  PopupRule(*this, m_.GetForm1(), Button);
}

// With both bars needed, a bar at its maximum leaves the picture's far edge
// under the other bar: that bar goes and the corner button takes the corner.
void Form2::HScroll1_Change() {
  PictureBox& box = m_.PresentingBox();
  box.SetLeft(ToSingle(-static_cast<double>(HScroll1.GetValue())));
  if (!(ToSingle(Rt().ScreenHeight() + kScrollTolerance) < box.Height())) return;
  const bool atMax = HScroll1.GetValue() == HScroll1.Max();
  VScroll1.SetVisible(!atMax);
  Command1.SetVisible(atMax);
}

void Form2::VScroll1_Change() {
  PictureBox& box = m_.PresentingBox();
  box.SetTop(ToSingle(-static_cast<double>(VScroll1.GetValue())));
  if (!(ToSingle(Rt().ScreenWidth() + kScrollTolerance) < box.Width())) return;
  const bool atMax = VScroll1.GetValue() == VScroll1.Max();
  HScroll1.SetVisible(!atMax);
  Command1.SetVisible(atMax);
}

void Form2::Command1_Click() {
  VScroll1.SetVisible(!VScroll1.Visible());
  HScroll1.SetVisible(!HScroll1.Visible());
}

// The Menu key and Shift+F10 (viewer_keys.cpp): the same menu as a right
// press, where the eye is rather than where the pointer was left.
void Form2::PopupAtTheScreenCentre() {
  SaveItemsUnlessSlideshowRuns(*this, m_.GetForm1());
  PopupMenu(MnuPup, ToSingle(Rt().ScreenWidth() / 2 - Left()), ToSingle(Rt().ScreenHeight() / 2 - Top()));
}

void Form2::MnuNext_Click() {
  FileListBox& files = m_.GetForm1().File1;
  const int i = files.ListIndex();  // -1 with nothing selected: the first file comes next
  const int n = files.ListCount();
  if (i < n - 1)
    files.SetSelected(i + 1, true);  // presents that file through File1_Click
  else
    Rt().MsgBox("これより後は、ありません。", kNoIcon);
}

void Form2::MnuPrev_Click() {
  FileListBox& files = m_.GetForm1().File1;
  const int i = files.ListIndex();
  if (i <= 0)
    Rt().MsgBox("これより前は、ありません。", kNoIcon);
  else
    files.SetSelected(i - 1, true);
}

void Form2::MnuFileSelect_Click() { m_.ReturnToFileSelection(); }

}  // namespace pictavo::app
