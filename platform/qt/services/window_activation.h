#pragma once
// A window of the running copy brought to the front for a later start, with
// the activation that start's launcher gave it, so that a desktop that keeps
// other programs from taking the focus lets this one: on Wayland the
// compositor's token (through Qt's activation of the window); on X the
// launcher's startup id, whose feedback (the busy pointer) ends here since no
// window of the later start will show, and whose time tells the window
// manager the user asked for it just now.
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/qt/services/hand_over.h"

namespace pictavo::qt {

void BringToFront(QWidget& window, const Activation& activation);

// The X server time a startup id carries ("..._TIME1234"), if any.
std::optional<uint32_t> TimeOfStartupId(const std::string& startupId);
// The startup-notification message that ends a launch's feedback.
std::string StartupRemoveMessage(const std::string& startupId);

}  // namespace pictavo::qt
