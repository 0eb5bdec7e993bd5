#pragma once
// The transcript on standard output. The scenario's temporary folder is
// shown as $ROOT, so that a transcript reads the same on every run and
// matches the paths the script wrote.
#include <ostream>
#include <string>

namespace pictavo::scenario {

class Transcript {
 public:
  Transcript(std::ostream& out, std::string root) : out_(out), root_(std::move(root)) {}
  void Line(const std::string& text);

 private:
  std::ostream& out_;
  std::string root_;
};

}  // namespace pictavo::scenario
