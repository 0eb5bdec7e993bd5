#pragma once
// Writes the six settings back to the store as the main window unloads.
namespace pictavo::app {

class Form1;
class Module1;

// Errors of the store are not trapped here: they reach the caller.
void SaveSettings(Module1& module, Form1& form1);

}  // namespace pictavo::app
