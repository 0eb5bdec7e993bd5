#pragma once
// A property value as a query sees it: a number, a text, a truth value or
// Nothing. Used to read the model by name (the scenario runner, tests).
#include <cstdint>
#include <string>
#include <variant>

namespace pictavo {

struct Nothing {
  bool operator==(const Nothing&) const = default;
};

class Value {
 public:
  Value() : data_(Nothing{}) {}
  Value(Nothing) : data_(Nothing{}) {}
  Value(bool b) : data_(b) {}
  Value(int v) : data_(static_cast<double>(v)) {}
  Value(int16_t v) : data_(static_cast<double>(v)) {}
  Value(int64_t v) : data_(static_cast<double>(v)) {}
  Value(double v) : data_(v) {}
  Value(float v) : data_(static_cast<double>(v)), single_(true) {}
  Value(std::string s) : data_(std::move(s)) {}
  Value(const char* s) : data_(std::string(s)) {}

  bool IsNothing() const { return std::holds_alternative<Nothing>(data_); }
  bool IsBool() const { return std::holds_alternative<bool>(data_); }
  bool IsNumber() const { return std::holds_alternative<double>(data_); }
  bool IsText() const { return std::holds_alternative<std::string>(data_); }
  bool IsSingle() const { return single_; }

  bool AsBool() const { return std::get<bool>(data_); }
  double AsNumber() const { return std::get<double>(data_); }
  const std::string& AsText() const { return std::get<std::string>(data_); }

 private:
  std::variant<Nothing, bool, double, std::string> data_;
  bool single_ = false;
};

}  // namespace pictavo
