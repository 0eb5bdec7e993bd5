#pragma once
// The mounted volumes, read again only when the mount table has changed. The
// file selection asks for the drives many times (every path it resolves); the
// kernel marks an open /proc/self/mounts when anything is mounted or
// unmounted, so between marks the table, and the volumes, are the same.
#include <memory>
#include <vector>

#include "platform/runtime/file_system.h"

namespace pictavo::qt {

class MountTableWatch {
 public:
  MountTableWatch();
  // What MountedVolumes() gives now.
  std::vector<Volume> operator()();

 private:
  struct State;
  std::shared_ptr<State> state_;  // shared by the copies a VolumeSource makes
};

}  // namespace pictavo::qt
