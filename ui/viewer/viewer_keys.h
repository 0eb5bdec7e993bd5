#pragma once
// The keys of the viewer and of the file list, in one table (viewer_keys.cpp):
// each KeyDown handler names where the keyboard is and passes its key on.
// A handler never consumes its key: the focused control's own keys follow.

namespace pictavo::app {

class Module1;

// Where the keyboard is when a key goes down, by the handler that sees it.
enum class KeyPlace {
  Viewer,          // Form2 is active: Form_KeyDown, before any control (KeyPreview)
  Picture,         // Picture1 or Picture3 has the focus: its KeyDown
  ScrollBar,       // HScroll1 or VScroll1 has the focus: its KeyDown
  HiddenFileList,  // File1 of the parked Form1, in viewer mode: File1_KeyDown
  FileSelection,   // File1 with Form1 on the screen: File1_KeyDown
};

// Does what the table binds to keyCode (with the Shift, Ctrl and Alt state
// shift) at place; nothing for a key it does not bind there.
void RunViewerKey(Module1& m, KeyPlace place, int keyCode, int shift);

}  // namespace pictavo::app
