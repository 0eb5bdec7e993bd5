/*
 * Works out where the settings file lives from the environment, without creating or checking
 * anything on disk.
 */
#include "platform/store/default_settings_path.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace pictavo {
namespace {

std::string HomeFolder() {
  // An empty HOME counts as unset; the password database comes next, then /tmp.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return entry->pw_dir;
  }
  return "/tmp";
}

}  // namespace

std::string DefaultSettingsPath() {
  std::string folder;
  // The XDG rules ignore a relative value.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/') {
    folder = config;
  } else {
    folder = HomeFolder() + "/.config";
  }
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  // Trailing slashes are gone by now, so "/cfg/" gives "/cfg/Pictavo/Pictavo.ini".
  return folder + "/Pictavo/Pictavo.ini";
}

}  // namespace pictavo
