#pragma once
// How the windows' thread waits for a disk call that does not answer at once
// (a network or FUSE volume whose server stopped): its windows keep painting
// and the hourglass shows, but no input, no close from the window manager
// and no tick of the program's timer is handled meanwhile, so that what the
// program's model sees, and in which order, is what it would be had the call
// answered at once. Keys pressed meanwhile come after the wait.
#include <QTimer>
#include <functional>

#include "platform/posix/disk_calls.h"

namespace pictavo::qt {

class DiskWait {
 public:
  // programTimer: the timer of the model's ticks, held during the wait.
  explicit DiskWait(QTimer& programTimer) : programTimer_(programTimer) {}
  void operator()(const std::function<bool()>& finished, DiskCalls::Clock::time_point deadline);

 private:
  QTimer& programTimer_;
};

}  // namespace pictavo::qt
