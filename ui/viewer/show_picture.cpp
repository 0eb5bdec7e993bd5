// ShowPicture and ReturnToFileSelection: into the viewer and back.
#include <vector>

#include "app/module1.h"
#include "platform/runtime/backend.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/error_trap.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/keys.h"
#include "ui/file_selection/form1.h"
#include "ui/viewer/form2.h"

namespace pictavo::app {

namespace {

constexpr int kExclamation = static_cast<int>(MessageStyle::Exclamation);

// Where the presentation goes on after a failed step that the trap lets pass:
// the last step of a branch goes where the step itself would have gone.
Flow ContinueAfter(int failedStep) {
  switch (failedStep) {
    case 2: return Flow::GoTo(4);
    case 6: return Flow::GoTo(8);
    case 24: return Flow::GoTo(48);
    case 29: return Flow::GoTo(31);
    case 40: return Flow::GoTo(42);
    case 60: return Flow::Leave();
    default: return Flow::Next();
  }
}

Flow Test(bool yes, int noStep) { return yes ? Flow::Next() : Flow::GoTo(noStep); }

}  // namespace

PictureBox* Module1::PresentingBoxOrNull() const {
  const Form2* viewer = form2_.Loaded();
  PictureBox* box = CurrentPictureBox;
  if (!viewer || (box != &viewer->Picture1 && box != &viewer->Picture3)) return nullptr;
  return box;
}

PictureBox& Module1::PresentingBox() {
  PictureBox* box = PresentingBoxOrNull();
  if (!box) Raise(ErrorNumber::ObjectNotSet);
  return *box;
}

void Module1::ShowPicture() {
  Runtime& rt = Rt();
  auto box = [this]() -> PictureBox& { return PresentingBox(); };
  auto screenHeightPlusTolerance = [&rt] { return ToSingle(rt.ScreenHeight() + kScrollTolerance); };
  auto screenWidthPlusTolerance = [&rt] { return ToSingle(rt.ScreenWidth() + kScrollTolerance); };
  // The viewer's bars hold 32-bit values, so that every picture can be scrolled over whole.
  auto toBarValue = [](double value) { return ToInt32(value); };

  const std::vector<Step> steps = {
      // 1-7: the box by the 3D frame option, the full path into the hidden label.
      [&] { return Test(GetForm1().Check2.GetValue() == 1, 3); },
      [&] { CurrentPictureBox = &GetForm2().Picture1; return Flow::GoTo(4); },
      Do([&] { CurrentPictureBox = &GetForm2().Picture3; }),
      Do([&] { box().SetVisible(false); }),
      [&] { return Test(EndsWithSeparator(GetForm1().Dir1.Path()), 7); },
      [&] {
        Form1& f1 = GetForm1();
        f1.Label1.SetCaption(f1.File1.Path() + f1.File1.FileName());
        return Flow::GoTo(8);
      },
      Do([&] {
        Form1& f1 = GetForm1();
        f1.Label1.SetCaption(f1.File1.Path() + kPathSeparator + f1.File1.FileName());
      }),
      // 8-10: the picture, under the hourglass unless the cursor is hidden.
      [&] { return Test(GetForm1().Check1.GetValue() != 1, 10); },
      Do([&] { rt.SetScreenMousePointer(MousePointer::Hourglass); }),
      Do([&] { box().SetPicture(rt.LoadPicture(GetForm1().Label1.Caption())); }),
      // 11-19: the window over the screen, the box centred, the bars hidden.
      Do([&] { GetForm2().SetTop(0); }),
      Do([&] { GetForm2().SetLeft(0); }),
      Do([&] { GetForm2().SetHeight(rt.ScreenHeight()); }),
      Do([&] { GetForm2().SetWidth(rt.ScreenWidth()); }),
      Do([&] { box().SetTop(ToSingle((GetForm2().Height() - box().Height()) / 2.0)); }),
      Do([&] { box().SetLeft(ToSingle((GetForm2().Width() - box().Width()) / 2.0)); }),
      Do([&] { GetForm2().SetBackColor(GetForm1().Shape1.BackColor()); }),
      Do([&] { GetForm2().VScroll1.SetVisible(false); }),
      Do([&] { GetForm2().HScroll1.SetVisible(false); }),
      // 20-24: the hidden cursor: a blank pointer, no bars, no tooltip.
      [&] { return Test(GetForm1().Check1.GetValue() == 1, 25); },
      Do([&] { GetForm2().SetMousePointer(MousePointer::Custom); }),
      Do([&] { GetForm2().SetMouseIcon(GetForm2().Image1.GetPicture()); }),
      Do([&] { box().SetMousePointer(MousePointer::Custom); }),
      [&] { box().SetMouseIcon(GetForm2().Image1.GetPicture()); return Flow::GoTo(48); },
      // 25-35: the vertical bar, along the right edge, short of the corner
      // when the horizontal bar is needed too.
      [&] { return Test(screenHeightPlusTolerance() < box().Height(), 36); },
      Do([&] { GetForm2().VScroll1.SetTop(GetForm2().Top()); }),
      Do([&] { GetForm2().VScroll1.SetLeft(ToSingle(rt.ScreenWidth() - GetForm2().VScroll1.Width())); }),
      [&] { return Test(screenWidthPlusTolerance() >= box().Width(), 30); },
      [&] { GetForm2().VScroll1.SetHeight(rt.ScreenHeight()); return Flow::GoTo(31); },
      Do([&] { GetForm2().VScroll1.SetHeight(ToSingle(rt.ScreenHeight() - GetForm2().HScroll1.Height())); }),
      Do([&] { GetForm2().VScroll1.SetMax(toBarValue(box().Height() - rt.ScreenHeight())); }),
      Do([&] { GetForm2().VScroll1.SetValue(toBarValue(GetForm2().VScroll1.Max() / 2.0)); }),
      Do([&] { GetForm2().VScroll1.SetLargeChange(toBarValue(GetForm2().VScroll1.Max() / 20.0)); }),
      Do([&] { GetForm2().VScroll1.SetSmallChange(toBarValue(GetForm2().VScroll1.Max() / 100.0)); }),
      Do([&] { GetForm2().VScroll1.SetVisible(true); }),
      // 36-46: the horizontal bar, the mirror image along the bottom edge.
      [&] { return Test(screenWidthPlusTolerance() < box().Width(), 47); },
      Do([&] { GetForm2().HScroll1.SetTop(ToSingle(rt.ScreenHeight() - GetForm2().HScroll1.Height())); }),
      Do([&] { GetForm2().HScroll1.SetLeft(GetForm2().Left()); }),
      [&] { return Test(screenHeightPlusTolerance() >= box().Height(), 41); },
      [&] { GetForm2().HScroll1.SetWidth(rt.ScreenWidth()); return Flow::GoTo(42); },
      Do([&] { GetForm2().HScroll1.SetWidth(ToSingle(rt.ScreenWidth() - GetForm2().VScroll1.Width())); }),
      Do([&] { GetForm2().HScroll1.SetMax(toBarValue(box().Width() - rt.ScreenWidth())); }),
      Do([&] { GetForm2().HScroll1.SetValue(toBarValue(GetForm2().HScroll1.Max() / 2.0)); }),
      Do([&] { GetForm2().HScroll1.SetLargeChange(toBarValue(GetForm2().HScroll1.Max() / 20.0)); }),
      Do([&] { GetForm2().HScroll1.SetSmallChange(toBarValue(GetForm2().HScroll1.Max() / 100.0)); }),
      Do([&] { GetForm2().HScroll1.SetVisible(true); }),
      // 47: resting the mouse on the picture shows its name.
      Do([&] { box().SetToolTipText(GetForm1().File1.FileName()); }),
      // 48-53: the corner button placed and hidden, the viewer shown.
      Do([&] { GetForm2().Command1.SetTop(ToSingle(rt.ScreenHeight() - GetForm2().Command1.Height())); }),
      Do([&] { GetForm2().Command1.SetLeft(ToSingle(rt.ScreenWidth() - GetForm2().Command1.Width())); }),
      Do([&] { GetForm2().Command1.SetVisible(false); }),
      Do([&] { box().SetVisible(true); }),
      Do([&] { GetForm2().Show(ShowMode::Modeless); }),
      Do([&] { rt.SetScreenMousePointer(MousePointer::Default); }),
      // 54-60: the file selection parked above the screen, keeping the keyboard.
      Do([&] { GetForm1().SetTop(ToSingle(-GetForm1().Height())); }),
      Do([&] { GetForm1().Check1.SetTabStop(false); }),
      Do([&] { GetForm1().Command1.SetTabStop(false); }),
      Do([&] { GetForm1().Command2.SetTabStop(false); }),
      Do([&] { GetForm1().Dir1.SetTabStop(false); }),
      Do([&] { GetForm1().Drive1.SetTabStop(false); }),
      Do([&] { GetForm1().SetFocus(); }),
  };

  RunTrapped(steps, [&](const RuntimeError& error, int failedStep) {
    switch (error.Number()) {
      case ErrorNumber::InvalidPropertyValue:
        rt.MsgBox("有効範囲外のプロパティー値を設定しようとしました。", kExclamation);
        break;
      case ErrorNumber::InvalidPicture:
        rt.MsgBox("サポート対象外のファイル形式です。", kExclamation);
        rt.SetScreenMousePointer(MousePointer::Default);
        return Flow::Leave();
      case ErrorNumber::FileNotFound:
        rt.MsgBox(GetForm1().File1.FileName() + "が見つかりません。", kExclamation);
        rt.SetScreenMousePointer(MousePointer::Default);
        return Flow::Leave();
      default: rt.ShowUnexpectedError(error.Code()); break;
    }
    return ContinueAfter(failedStep);
  });
}

void Module1::ReturnToFileSelection() {
  Form1& f1 = GetForm1();
  f1.SetTop(ToSingle((Rt().ScreenHeight() - f1.Height()) / 2.0));
  f1.Check1.SetTabStop(true);
  f1.Command1.SetTabStop(true);
  f1.Command2.SetTabStop(true);
  f1.Dir1.SetTabStop(true);
  f1.Drive1.SetTabStop(true);
  Rt().Unload(GetForm2());
}

}  // namespace pictavo::app
