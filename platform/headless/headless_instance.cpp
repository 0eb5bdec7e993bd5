#include "platform/headless/headless_instance.h"

#include "platform/runtime/runtime.h"

namespace pictavo {

bool HeadlessInstance::HandOver(const std::vector<std::string>& paths) {
  if (!anotherCopyRuns_) return false;
  if (!answers_) {
    // It has ended while this start waited.
    anotherCopyRuns_ = false;
    return false;
  }
  handedOver_.push_back(paths);
  return true;
}

bool HeadlessInstance::Arrive(const std::vector<std::string>& paths) {
  if (!arrived_ || !runtime_) return false;
  if (paths.empty()) return true;  // a start that only asked whether this copy answers
  runtime_->DispatchWhenIdle([arrived = arrived_, paths] { arrived(paths); });
  return true;
}

}  // namespace pictavo
