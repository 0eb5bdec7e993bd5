#pragma once
// What a query yields: a value as the run time holds it, or the mark of a
// window that is not loaded (queries never load one). How values print and
// compare.
#include <optional>
#include <string>

#include "platform/runtime/value.h"
#include "tools/scenario/expression.h"

namespace pictavo::scenario {

class QueryValue {
 public:
  QueryValue(Value value) : value_(std::move(value)) {}  // NOLINT: a value is a query's usual result
  static QueryValue NotLoaded() { return QueryValue(); }

  bool IsNotLoaded() const { return !value_.has_value(); }
  const Value& Get() const { return *value_; }

 private:
  QueryValue() = default;
  std::optional<Value> value_;
};

// "(not loaded)", "Nothing", "True", "-11520", "1234.5", "\"b.gif\"".
std::string FormatQueryValue(const QueryValue& value);

// The shortest decimal text that reads back as the same single-precision value.
std::string ShortestSingleText(float value);

// Whether "left comparison right" holds. Never holds when either side is a
// window that is not loaded. A single-precision number is compared with the
// other side taken to single precision, so that what a print shows compares
// equal. Equality across kinds is false; ordering across kinds, of truth
// values or of Nothing raises ScenarioError.
bool Holds(const QueryValue& left, Comparison comparison, const QueryValue& right);

}  // namespace pictavo::scenario
