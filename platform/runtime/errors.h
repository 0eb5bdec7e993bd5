#pragma once
// Run-time errors: every failure the program's handlers can trap carries one of
// these numbers, which the windows' traps tell apart.
#include <stdexcept>
#include <string>

namespace pictavo {

enum class ErrorNumber : int {
  InvalidProcedureCall = 5,
  Overflow = 6,
  OutOfMemory = 7,
  TypeMismatch = 13,
  Interrupted = 18,
  FileNotFound = 53,
  DeviceUnavailable = 68,
  PermissionDenied = 70,
  PathFileAccess = 75,
  PathNotFound = 76,
  ObjectNotSet = 91,
  InvalidPropertyValue = 380,
  InvalidPropertyArrayIndex = 381,
  InvalidPicture = 481,
  DialogCancelled = 32755,
};

class RuntimeError : public std::runtime_error {
 public:
  explicit RuntimeError(ErrorNumber number, const std::string& detail = {})
      : std::runtime_error(detail.empty() ? "run-time error " + std::to_string(static_cast<int>(number))
                                          : detail),
        number_(number) {}
  ErrorNumber Number() const { return number_; }
  int Code() const { return static_cast<int>(number_); }

 private:
  ErrorNumber number_;
};

[[noreturn]] inline void Raise(ErrorNumber number, const std::string& detail = {}) {
  throw RuntimeError(number, detail);
}

}  // namespace pictavo
