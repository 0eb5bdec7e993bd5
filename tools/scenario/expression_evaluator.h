#pragma once
// Evaluating a query expression. Arithmetic is done here; what a name means
// comes from a NameSource (the running program and the scenario's world).
#include <optional>
#include <string>
#include <vector>

#include "tools/scenario/expression.h"
#include "tools/scenario/query_value.h"

namespace pictavo::scenario {

class NameSource {
 public:
  virtual ~NameSource() = default;
  // A dotted name, with the index of an indexed property (Form1.File1.List(0)).
  virtual QueryValue Name(const std::vector<std::string>& parts, std::optional<int> index) = 0;
  // Loaded(FORM): the argument is a window's name.
  virtual QueryValue Loaded(const std::string& form) = 0;
  // The other functions: Setting("KEY"), FileExists("PATH") ...
  virtual QueryValue Call(const std::string& function, const std::vector<Value>& arguments) = 0;
};

// Raises ScenarioError for arithmetic on anything but numbers, a division by
// zero, or a name the source does not know. A window that is not loaded
// anywhere in an arithmetic makes the whole result "not loaded".
//
// A result is single precision when a single-precision operand meets another
// single or a whole number (as the run time computes twips); otherwise double.
QueryValue Evaluate(const Expression& expression, NameSource& names);

}  // namespace pictavo::scenario
