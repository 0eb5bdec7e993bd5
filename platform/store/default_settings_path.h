#pragma once
#include <string>

namespace pictavo {

// $XDG_CONFIG_HOME/Pictavo/Pictavo.ini, or ~/.config/Pictavo/Pictavo.ini when
// that is unset or not absolute (the folder QSettings uses for user scope).
std::string DefaultSettingsPath();

}  // namespace pictavo
