/*
 * Reads the kernel's list of mounts into decoded records and finds which mount point holds a given
 * path. MountPointOf works on the list as plain text and touches no disk, so the path need not
 * exist.
 */
#include "platform/posix/mount_table.h"

#include <fstream>
#include <sstream>

namespace pictavo {
namespace {

// Spaces, tabs and newlines in mount points come escaped as \ and three octal digits.
std::string DecodeField(const std::string& field) {
  std::string decoded;
  for (size_t i = 0; i < field.size(); ++i) {
    // The text \040 is read as octal 40, which is 32, a space.
    if (field[i] == '\\' && i + 3 < field.size()) {
      decoded += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
      i += 3;
    } else {
      decoded += field[i];
    }
  }
  return decoded;
}

}  // namespace

std::vector<Mount> ReadMountTable() {
  std::vector<Mount> mounts;
  std::ifstream table("/proc/self/mounts");
  std::string line;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string device, point, type;
    fields >> device >> point >> type;
    mounts.push_back({DecodeField(point), type});
  }
  return mounts;
}

std::string MountPointOf(const std::string& path, const std::vector<Mount>& mounts) {
  std::string best = "/";
  for (const Mount& mount : mounts) {
    const std::string& point = mount.point;
    // The prefix must end at a separator, so /media/usb holds /media/usb/a.jpg but not
    // /media/usbx/c, which falls to "/".
    const bool holds = path == point || (path.rfind(point, 0) == 0 && path.size() > point.size() &&
                                         (point.back() == '/' || path[point.size()] == '/'));
    if (holds && point.size() > best.size()) best = point;
  }
  return best;
}

}  // namespace pictavo
