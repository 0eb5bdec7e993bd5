#include "platform/store/default_settings_path.h"

#include "platform/posix/xdg_folders.h"

namespace pictavo {

std::string DefaultSettingsPath() {
  const std::string config = ConfigHome();
  if (config.empty()) return "";
  const std::string folder = (config == "/" ? "" : config) + "/Pictavo";
  // A folder others may write (a home of /tmp): they could read the
  // user's folders from the file, or put settings of theirs in its place.
  return IsUsersOwnPlace(folder) ? folder + "/Pictavo.ini" : "";
}

}  // namespace pictavo
