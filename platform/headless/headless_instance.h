#pragma once
// The one running copy without a desktop: the test says whether another copy
// runs and whether it answers, sees what was handed over, and plays a later
// start's files arriving.
#include <string>
#include <vector>

#include "platform/runtime/program_instance.h"

namespace pictavo {

class Runtime;

class HeadlessInstance : public ProgramInstance {
 public:
  void AttachRuntime(Runtime* runtime) { runtime_ = runtime; }

  // The world.
  void SetAnotherCopyRuns(bool runs) { anotherCopyRuns_ = runs; }
  // Whether that copy takes what is handed to it; one that does not is
  // taken for one that ends meanwhile.
  void SetAnotherCopyAnswers(bool answers) { answers_ = answers; }
  const std::vector<std::vector<std::string>>& HandedOver() const { return handedOver_; }
  // A later start hands these paths over: false when no one listens.
  bool Arrive(const std::vector<std::string>& paths);

  // ProgramInstance.
  bool AnotherCopyRuns() override { return anotherCopyRuns_; }
  bool HandOver(const std::vector<std::string>& paths) override;
  void ListenForFiles(FilesArrived arrived) override { arrived_ = std::move(arrived); }

 private:
  Runtime* runtime_ = nullptr;
  bool anotherCopyRuns_ = false;
  bool answers_ = true;
  std::vector<std::vector<std::string>> handedOver_;
  FilesArrived arrived_;
};

}  // namespace pictavo
