#pragma once
// What the program tells the user when its settings store cannot be read or
// written; the message names the store's file when it has one.
namespace pictavo {
class Runtime;
class SettingsStore;
}  // namespace pictavo

namespace pictavo::app {

// At the start: the settings could not be read, the defaults are used and
// nothing will be saved over the stored ones.
void ShowSettingsNotRead(Runtime& rt, const SettingsStore& store);
// At the end: the settings could not be written.
void ShowSettingsNotSaved(Runtime& rt, const SettingsStore& store);

}  // namespace pictavo::app
