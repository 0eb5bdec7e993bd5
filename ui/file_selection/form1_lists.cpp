// The drive, folder and file lists of the main window.
#include <optional>

#include "ui/shared/module1.h"
#include "platform/runtime/backend.h"
#include "platform/runtime/error_trap.h"
#include "platform/runtime/file_system.h"
#include "ui/file_selection/form1.h"
#include "ui/viewer/look_ahead.h"
#include "ui/viewer/viewer_keys.h"

namespace pictavo::app {

void Form1::Drive1_Change() {
  // The drive the folder list shows now; none for a path on no drive.
  std::optional<std::string> shownDrive;
  RunTrapped(
      {
          Do([&] {
            if (const std::optional<Volume> drive = Rt().Files().VolumeOf(Dir1.Path()))
              shownDrive = drive->Designation();
          }),
          Do([&] { Dir1.SetPath(Drive1.Drive()); }),
      },
      [&](const RuntimeError&, int) {
        Rt().MsgBox("ドライブが準備出来ていません！", MessageStyle::Exclamation);
        // Back to the folder list's drive; this runs the handler once more, nested.
        // A folder on no drive leaves the lists as they are.
        if (shownDrive) Drive1.SetDrive(*shownDrive);
        return Flow::Next();
      });
}

void Form1::Dir1_Change() {
  File1.SetPath(Dir1.Path());
  Rt().Files().ChangeDirectory(Dir1.Path());
}

void Form1::Dir1_KeyPress(int KeyAscii) {
  if (KeyAscii == Key::Enter) Dir1.SetPath(Dir1.List(Dir1.ListIndex()));
}

void Form1::File1_Click() {
  m_.ShowPicture();
  HintNeighbours(Rt(), *this, File1);
}

// The keys and what they do: ui/viewer/viewer_keys.cpp.
void Form1::File1_KeyDown(int KeyCode, int Shift) {
  RunViewerKey(m_, InViewerMode() ? KeyPlace::HiddenFileList : KeyPlace::FileSelection, KeyCode, Shift);
}

}  // namespace pictavo::app
