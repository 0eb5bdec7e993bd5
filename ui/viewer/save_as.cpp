// Save as bitmap: the shown picture written under a name from the save dialog.
#include <string>

#include "ui/shared/module1.h"
#include "platform/runtime/error_trap.h"
#include "ui/file_selection/form1.h"
#include "ui/viewer/form2.h"

namespace pictavo::app {

namespace {

// The shown file's name up to and including its first dot, then "bmp":
// "photo.jpg" gives "photo.bmp", "trip.2.gif" "trip.bmp", "scan" "bmp".
std::string SuggestedBitmapName(const std::string& shownFile) {
  const std::string::size_type dot = shownFile.find('.');
  const std::string::size_type keep = dot == std::string::npos ? 0 : dot + 1;
  return shownFile.substr(0, keep) + "bmp";
}

}  // namespace

void Form2::MnuSaveAs_Click() {
  Form1& form1 = m_.GetForm1();
  CommonDialog& dialog = form1.CommonDialog1;
  PictureBox* source = nullptr;
  bool bitmap = false;
  RunTrapped({
      // The box is chosen afresh from the frame option, as a presentation chooses it.
      Do([&] { source = form1.Check2.GetValue() == 1 ? &Picture1 : &Picture3; }),
      Do([&] { dialog.SetCancelError(true); }),
      Do([&] {
        bitmap = (source->GetPicture().Type() != PictureType::Metafile) &
                 (source->GetPicture().Type() != PictureType::Icon);
      }),
      // An icon or a metafile keeps the filter and name the dialog last held:
      // it is written in its own format whatever the name.
      Do([&] {
        if (!bitmap) return;
        dialog.SetFilter("ﾋﾞｯﾄﾏｯﾌﾟ(*.bmp)|*.bmp");
        dialog.SetFileName(SuggestedBitmapName(form1.File1.FileName()));
      }),
      Do([&] { dialog.SetFlags(6); }),  // confirm an overwrite, no read-only box
      Do([&] { dialog.ShowSave(); }),
      Do([&] { Rt().SavePicture(source->GetPicture(), dialog.FileName()); }),
  },
  [&](const RuntimeError& error, int) {
    // Cancel is the user's own choice. Any other failure is told: a silent end
    // would let the user believe the picture was saved. The picture saver
    // leaves an existing file as it was, and the viewer stays as it is.
    if (error.Number() != ErrorNumber::DialogCancelled)
      Rt().MsgBox(dialog.FileName() + "を保存できませんでした。", MessageStyle::Exclamation);
    return Flow::Leave();
  });
}

}  // namespace pictavo::app
