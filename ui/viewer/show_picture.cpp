// ShowPicture and ReturnToFileSelection: into the viewer and back.
#include <vector>

#include "ui/shared/module1.h"
#include "platform/runtime/backend.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/error_trap.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/keys.h"
#include "ui/file_selection/form1.h"
#include "ui/viewer/form2.h"

namespace pictavo::app {

namespace {

constexpr MessageStyle kExclamation = MessageStyle::Exclamation;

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

  // Each row: its number, the step, and where the presentation goes on when
  // the step fails and the trap lets the error pass (the next row unless said).
  const std::vector<NumberedStep> steps = {
      // 1-7: the box by the 3D frame option, the full path into the hidden label.
      {1, [&] { return Test(GetForm1().Check2.GetValue() == 1, 3); }},
      {2, [&] { CurrentPictureBox = &GetForm2().Picture1; return Flow::GoTo(4); }, Flow::GoTo(4)},
      {3, Do([&] { CurrentPictureBox = &GetForm2().Picture3; })},
      {4, Do([&] { box().SetVisible(false); })},
      {5, [&] { return Test(EndsWithSeparator(GetForm1().Dir1.Path()), 7); }},
      {6, [&] {
            Form1& f1 = GetForm1();
            f1.Label1.SetCaption(f1.File1.Path() + f1.File1.FileName());
            return Flow::GoTo(8);
          }, Flow::GoTo(8)},
      {7, Do([&] {
            Form1& f1 = GetForm1();
            f1.Label1.SetCaption(f1.File1.Path() + kPathSeparator + f1.File1.FileName());
          })},
      // 8-10: the picture, under the hourglass unless the cursor is hidden.
      {8, [&] { return Test(GetForm1().Check1.GetValue() != 1, 10); }},
      {9, Do([&] { rt.SetScreenMousePointer(MousePointer::Hourglass); })},
      // The box is named by the picture it holds, for a screen reader.
      {10, Do([&] {
            box().SetPicture(rt.LoadPicture(GetForm1().Label1.Caption()));
            box().SetAccessibleName(GetForm1().File1.FileName());
          })},
      // 11-19: the window over the screen, the box centred, the bars hidden.
      {11, Do([&] { GetForm2().SetTop(0); })},
      {12, Do([&] { GetForm2().SetLeft(0); })},
      {13, Do([&] { GetForm2().SetHeight(rt.ScreenHeight()); })},
      {14, Do([&] { GetForm2().SetWidth(rt.ScreenWidth()); })},
      {15, Do([&] { box().SetTop(ToSingle((GetForm2().Height() - box().Height()) / 2.0)); })},
      {16, Do([&] { box().SetLeft(ToSingle((GetForm2().Width() - box().Width()) / 2.0)); })},
      {17, Do([&] { GetForm2().SetBackColor(GetForm1().Shape1.BackColor()); })},
      {18, Do([&] { GetForm2().VScroll1.SetVisible(false); })},
      {19, Do([&] { GetForm2().HScroll1.SetVisible(false); })},
      // 20-24: the hidden cursor: a blank pointer, no bars, no tooltip.
      {20, [&] { return Test(GetForm1().Check1.GetValue() == 1, 25); }},
      {21, Do([&] { GetForm2().SetMousePointer(MousePointer::Custom); })},
      {22, Do([&] { GetForm2().SetMouseIcon(GetForm2().Image1.GetPicture()); })},
      {23, Do([&] { box().SetMousePointer(MousePointer::Custom); })},
      {24, [&] { box().SetMouseIcon(GetForm2().Image1.GetPicture()); return Flow::GoTo(48); }, Flow::GoTo(48)},
      // 25-35: the vertical bar, along the right edge, short of the corner
      // when the horizontal bar is needed too.
      {25, [&] { return Test(screenHeightPlusTolerance() < box().Height(), 36); }},
      {26, Do([&] { GetForm2().VScroll1.SetTop(GetForm2().Top()); })},
      {27, Do([&] { GetForm2().VScroll1.SetLeft(ToSingle(rt.ScreenWidth() - GetForm2().VScroll1.Width())); })},
      {28, [&] { return Test(screenWidthPlusTolerance() >= box().Width(), 30); }},
      {29, [&] { GetForm2().VScroll1.SetHeight(rt.ScreenHeight()); return Flow::GoTo(31); }, Flow::GoTo(31)},
      {30, Do([&] { GetForm2().VScroll1.SetHeight(ToSingle(rt.ScreenHeight() - GetForm2().HScroll1.Height())); })},
      {31, Do([&] { GetForm2().VScroll1.SetMax(toBarValue(box().Height() - rt.ScreenHeight())); })},
      {32, Do([&] { GetForm2().VScroll1.SetValue(toBarValue(GetForm2().VScroll1.Max() / 2.0)); })},
      {33, Do([&] { GetForm2().VScroll1.SetLargeChange(toBarValue(GetForm2().VScroll1.Max() / 20.0)); })},
      {34, Do([&] { GetForm2().VScroll1.SetSmallChange(toBarValue(GetForm2().VScroll1.Max() / 100.0)); })},
      {35, Do([&] { GetForm2().VScroll1.SetVisible(true); })},
      // 36-46: the horizontal bar, the mirror image along the bottom edge.
      {36, [&] { return Test(screenWidthPlusTolerance() < box().Width(), 47); }},
      {37, Do([&] { GetForm2().HScroll1.SetTop(ToSingle(rt.ScreenHeight() - GetForm2().HScroll1.Height())); })},
      {38, Do([&] { GetForm2().HScroll1.SetLeft(GetForm2().Left()); })},
      {39, [&] { return Test(screenHeightPlusTolerance() >= box().Height(), 41); }},
      {40, [&] { GetForm2().HScroll1.SetWidth(rt.ScreenWidth()); return Flow::GoTo(42); }, Flow::GoTo(42)},
      {41, Do([&] { GetForm2().HScroll1.SetWidth(ToSingle(rt.ScreenWidth() - GetForm2().VScroll1.Width())); })},
      {42, Do([&] { GetForm2().HScroll1.SetMax(toBarValue(box().Width() - rt.ScreenWidth())); })},
      {43, Do([&] { GetForm2().HScroll1.SetValue(toBarValue(GetForm2().HScroll1.Max() / 2.0)); })},
      {44, Do([&] { GetForm2().HScroll1.SetLargeChange(toBarValue(GetForm2().HScroll1.Max() / 20.0)); })},
      {45, Do([&] { GetForm2().HScroll1.SetSmallChange(toBarValue(GetForm2().HScroll1.Max() / 100.0)); })},
      {46, Do([&] { GetForm2().HScroll1.SetVisible(true); })},
      // 47: resting the mouse on the picture shows its name.
      {47, Do([&] { box().SetToolTipText(GetForm1().File1.FileName()); })},
      // 48-53: the corner button placed and hidden, the viewer shown.
      {48, Do([&] { GetForm2().Command1.SetTop(ToSingle(rt.ScreenHeight() - GetForm2().Command1.Height())); })},
      {49, Do([&] { GetForm2().Command1.SetLeft(ToSingle(rt.ScreenWidth() - GetForm2().Command1.Width())); })},
      {50, Do([&] { GetForm2().Command1.SetVisible(false); })},
      {51, Do([&] { box().SetVisible(true); })},
      {52, Do([&] { GetForm2().Show(ShowMode::Modeless); })},
      {53, Do([&] { rt.SetScreenMousePointer(MousePointer::Default); })},
      // 54-60: the file selection parked above the screen, keeping the keyboard.
      {54, Do([&] { GetForm1().SetTop(ToSingle(-GetForm1().Height())); })},
      {55, Do([&] { GetForm1().Check1.SetTabStop(false); })},
      {56, Do([&] { GetForm1().Command1.SetTabStop(false); })},
      {57, Do([&] { GetForm1().Command2.SetTabStop(false); })},
      {58, Do([&] { GetForm1().Dir1.SetTabStop(false); })},
      {59, Do([&] { GetForm1().Drive1.SetTabStop(false); })},
      {60, Do([&] { GetForm1().SetFocus(); }), Flow::Leave()},
  };

  RunTrappedTable<NumberedStep>(steps, [&](const RuntimeError& error, const NumberedStep& failed) {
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
    return failed.resume;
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
