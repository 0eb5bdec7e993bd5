#pragma once
// The mounts of this process as the kernel lists them (/proc/self/mounts),
// read from memory: asking it cannot hang, whatever the mounted file systems do.
#include <string>
#include <vector>

namespace pictavo {

struct Mount {
  std::string point;  // decoded ("\040" is a space), no closing separator but at "/"
  std::string type;   // "ext4", "fuse.sshfs", "proc", ...
};

std::vector<Mount> ReadMountTable();

// The mount point that holds path (the longest that prefixes it); "/" for a
// path on none.
std::string MountPointOf(const std::string& path, const std::vector<Mount>& mounts);

}  // namespace pictavo
