/*
 * Prints and compares query results, choosing by the kind of value held. Both sides of that work
 * treat single-precision numbers alike, so a number shown by print can be written into an expect
 * and still match.
 */
#include "tools/scenario/query_value.h"

#include <charconv>

#include "platform/headless/headless_backend.h"
#include "platform/runtime/conversions.h"
#include "tools/scenario/scenario_errors.h"

namespace pictavo::scenario {

std::string ShortestSingleText(float value) {
  // Catches negative zero as well, which to_chars would write as "-0".
  if (value == 0) return "0";
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string FormatQueryValue(const QueryValue& query) {
  if (query.IsNotLoaded()) return "(not loaded)";
  const Value& value = query.Get();
  if (value.IsNothing()) return "Nothing";
  if (value.IsBool()) return value.AsBool() ? "True" : "False";
  if (value.IsText()) return QuoteText(value.AsText());
  // Narrowed before printing, since the wider form of a single 0.1 would show as
  // 0.10000000149011612.
  if (value.IsSingle()) return ShortestSingleText(static_cast<float>(value.AsNumber()));
  return ShortestNumberText(value.AsNumber());
}

namespace {

// Texts are ordered by character code, so case counts and "B" sorts before "a".
template <typename T>
bool Ordered(const T& a, Comparison comparison, const T& b) {
  switch (comparison) {
    case Comparison::Equal: return a == b;
    case Comparison::NotEqual: return a != b;
    case Comparison::Less: return a < b;
    case Comparison::Greater: return a > b;
    case Comparison::LessOrEqual: return a <= b;
    case Comparison::GreaterOrEqual: return a >= b;
  }
  return false;
}

bool IsEquality(Comparison comparison) {
  return comparison == Comparison::Equal || comparison == Comparison::NotEqual;
}

const char* KindName(const Value& value) {
  if (value.IsNothing()) return "Nothing";
  if (value.IsBool()) return "a truth value";
  if (value.IsText()) return "a text";
  return "a number";
}

}  // namespace

bool Holds(const QueryValue& left, Comparison comparison, const QueryValue& right) {
  // Comes first because Get needs a value to be there. The answer is false for <> as well, so an
  // unloaded window cannot satisfy an expect by being different.
  if (left.IsNotLoaded() || right.IsNotLoaded()) return false;
  const Value& a = left.Get();
  const Value& b = right.Get();
  if (a.IsNumber() && b.IsNumber()) {
    // Without the narrowing a single 0.1 would differ from the literal 0.1, whose double has other
    // low digits.
    if (a.IsSingle() || b.IsSingle())
      return Ordered(static_cast<float>(a.AsNumber()), comparison, static_cast<float>(b.AsNumber()));
    return Ordered(a.AsNumber(), comparison, b.AsNumber());
  }
  if (a.IsText() && b.IsText()) return Ordered(a.AsText(), comparison, b.AsText());
  if (!IsEquality(comparison)) {
    throw ScenarioError(std::string("cannot order ") + KindName(a) + " and " + KindName(b) + " with " +
                        ComparisonText(comparison));
  }
  // Stays false for mixed kinds, so 1 = "1" fails and 1 <> "1" holds.
  bool same = false;
  if (a.IsBool() && b.IsBool()) same = a.AsBool() == b.AsBool();
  if (a.IsNothing() && b.IsNothing()) same = true;
  return comparison == Comparison::Equal ? same : !same;
}

}  // namespace pictavo::scenario
