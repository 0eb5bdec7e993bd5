#pragma once
// Restores the six settings into the main window, the interval dialog and the
// shared variables while the main window loads, before it is first shown.
namespace pictavo::app {

class Form1;
class Module1;

// A stored folder that cannot be opened falls back to the program's folder
// without a word; any other value that cannot be restored is reported with
// its error number and that setting starts from its default. A store that
// could not read its values at all says so once: they are not saved either.
void RestoreSettings(Module1& module, Form1& form1);

}  // namespace pictavo::app
