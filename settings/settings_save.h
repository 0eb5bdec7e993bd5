#pragma once
// Writes the six settings back to the store as the main window unloads.
namespace pictavo::app {

class Form1;
class Module1;

// A setting the store refuses is reported (a store that cannot be written,
// once; a value it cannot hold, with its error number); the others are still
// written. A store that could not read the settings at the start is left alone.
void SaveSettings(Module1& module, Form1& form1);

}  // namespace pictavo::app
