#include "platform/qt/services/mount_table_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "platform/posix/volume_file_system.h"

namespace pictavo::qt {

struct MountTableWatch::State {
  int fd = -1;
  bool read = false;
  std::vector<Volume> volumes;
  ~State() {
    if (fd >= 0) ::close(fd);
  }
};

MountTableWatch::MountTableWatch() : state_(std::make_shared<State>()) {
  state_->fd = ::open("/proc/self/mounts", O_RDONLY | O_CLOEXEC);
}

std::vector<Volume> MountTableWatch::operator()() {
  State& state = *state_;
  // Without the mark (no such file to watch) every call reads the table.
  bool changed = state.fd < 0 || !state.read;
  if (state.fd >= 0) {
    pollfd watch{state.fd, POLLPRI, 0};
    // The mark is given once per change; a change after this poll is seen by the next.
    if (::poll(&watch, 1, 0) > 0 && (watch.revents & (POLLPRI | POLLERR))) changed = true;
  }
  if (changed) {
    state.volumes = MountedVolumes();
    state.read = true;
  }
  return state.volumes;
}

}  // namespace pictavo::qt
