#pragma once
// The ways a scenario line can fail to run. Every one ends the file with an
// ERROR line and exit status 2; none of them is a run-time error of the
// program, so no error trap of the program's handlers can swallow them.
#include <stdexcept>
#include <string>

namespace pictavo::scenario {

// A line that cannot be read or run: bad syntax, wrong state, unknown names.
class ScenarioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A ScenarioError (or any failure) tied to the line it happened on. A line
// played inside a modal window's wait keeps its own number as it unwinds
// through the lines that opened the window.
class LineError : public std::runtime_error {
 public:
  LineError(int line, const std::string& reason) : std::runtime_error(reason), line_(line) {}
  int Line() const { return line_; }

 private:
  int line_;
};

// The file ended while a modal window still waited: the run stops there as
// if the file had ended normally. Not an exception type any handler knows.
struct ScriptExhausted {};

}  // namespace pictavo::scenario
