#pragma once
// The one copy of the program a user runs on this desktop: whether another
// copy runs (the App object's previous-instance test), a later start's files
// handed to that copy, and those files arriving at the copy that runs. Each
// backend implements it once.
#include <functional>
#include <string>
#include <vector>

namespace pictavo {

class ProgramInstance {
 public:
  using FilesArrived = std::function<void(const std::vector<std::string>& paths)>;

  virtual ~ProgramInstance() = default;

  // True while another copy runs. The first ask decides for the process's
  // life; only a HandOver that found no copy answering asks again.
  virtual bool AnotherCopyRuns() = 0;
  // Gives the copy that runs these absolute paths (none: only asks it to
  // answer); true once it has them. A copy that does not answer in time is
  // taken for one that is ending: this start then waits a while for it to
  // end, and AnotherCopyRuns tells whether it did.
  virtual bool HandOver(const std::vector<std::string>& paths) = 0;
  // From now on, the paths each later start hands over come to arrived as
  // one event from outside: never inside another event, never empty.
  virtual void ListenForFiles(FilesArrived arrived) = 0;
};

}  // namespace pictavo
