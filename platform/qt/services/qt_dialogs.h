#pragma once
// The message box and the common dialogs with Qt's own dialogs, so that they
// look and answer the same on every desktop (and speak Japanese with Qt's
// translations loaded).
#include <cstdint>
#include <string>

#include "platform/runtime/backend.h"

class QWidget;

namespace pictavo::qt {

// Title, the exclamation icon for Exclamation and none for OkOnly, one OK button.
void ShowMessageBox(QWidget* parent, const std::string& text, MessageStyle style, const std::string& title);

// Colours are blue * 65536 + green * 256 + red; flag 1 preselects the given colour.
bool ChooseColor(QWidget* parent, int32_t& color, int flags);

// Flag 2 asks before replacing a file. The chosen path comes back as the user
// typed it: no extension is added.
bool ChooseSaveFile(QWidget* parent, std::string& fileName, const std::string& filter, int flags);

constexpr int kColorFlagPreselect = 1;
constexpr int kSaveFlagConfirmOverwrite = 2;

}  // namespace pictavo::qt
