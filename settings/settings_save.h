#pragma once
// Writes the six settings back to the store as the main window unloads.
namespace pictavo::app {

class Form1;
class Module1;

// A setting the store refuses is reported with its error number; the others
// are still written.
void SaveSettings(Module1& module, Form1& form1);

}  // namespace pictavo::app
