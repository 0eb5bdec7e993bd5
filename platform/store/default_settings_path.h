#pragma once
#include <string>

namespace pictavo {

// $XDG_CONFIG_HOME/Pictavo/Pictavo.ini, or ~/.config/Pictavo/Pictavo.ini when
// that is unset or not absolute (the folder QSettings uses for user scope).
// Empty without a home folder, or when that folder is not the user's own
// (IsUsersOwnPlace): the program then runs without saving its settings.
std::string DefaultSettingsPath();

}  // namespace pictavo
