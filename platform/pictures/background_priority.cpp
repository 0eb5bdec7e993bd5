#include "platform/pictures/background_priority.h"

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>

namespace pictavo::pictures {

void LowerThisThreadsPriority() {
  constexpr int kSteps = 10, kLowest = 19;
  errno = 0;
  const int now = ::getpriority(PRIO_PROCESS, 0);  // 0: the calling thread
  if (errno != 0) return;
  // Failing leaves the thread as it was: slower to give way, nothing worse.
  (void)::setpriority(PRIO_PROCESS, 0, std::min(kLowest, now + kSteps));
}

}  // namespace pictavo::pictures
