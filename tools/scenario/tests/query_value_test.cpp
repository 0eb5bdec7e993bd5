/*
 * Checks how query values are printed and compared. The two belong together: numbers of different
 * precision compare by what a print would show, so the expected texts in the first test explain
 * several results in the second.
 */
#include "tools/scenario/query_value.h"

#include <gtest/gtest.h>

#include "tools/scenario/scenario_errors.h"

namespace pictavo::scenario {
namespace {

TEST(FormatQueryValue, ShowsValuesAsTheRunTimeHoldsThem) {
  // Precision decides the digits: a third prints as 0.33333334 from a single and
  // 0.3333333333333333 from a double. Negative zero loses its sign, and text is quoted with its
  // quotes, backslashes and line ends escaped.
  const std::pair<QueryValue, const char*> cases[] = {
      {Value(-11520.0f), "-11520"},
      {Value(1234.5f), "1234.5"},
      {Value(0.1f), "0.1"},  // the shortest text that reads back as the same single
      {Value(0.1), "0.1"},
      {Value(1.0 / 3), "0.3333333333333333"},
      {Value(1.0f / 3), "0.33333334"},
      {Value(-0.0), "0"},
      {Value(12632256), "12632256"},
      {Value(int16_t{-1}), "-1"},
      {Value(true), "True"},
      {Value(false), "False"},
      {Value(Nothing{}), "Nothing"},
      {Value("b.gif"), R"("b.gif")"},
      {Value("say \"hi\"\\\r\n"), R"("say \"hi\"\\\r\n")"},
      {Value(""), R"("")"},
      {QueryValue::NotLoaded(), "(not loaded)"},
  };
  for (const auto& [value, shown] : cases) EXPECT_EQ(FormatQueryValue(value), shown) << shown;
}

struct HoldsCase {
  QueryValue left;
  Comparison comparison;
  QueryValue right;
  bool holds;
};

TEST(Holds, ComparesLikeKindsAndFailsOnWindowsNotLoaded) {
  using C = Comparison;
  // The single 0.1f equals the double 0.1 because both print as 0.1, but widened to a double it is
  // about 0.1000000015 and no longer equal. Unlike kinds are simply not equal, so NotEqual holds
  // for 1 and "1". With a window that is not loaded even NotEqual fails. The accented letter
  // starts with byte 195, above the 122 of z; as a signed char it would be negative and sort
  // below.
  const HoldsCase cases[] = {
      {Value(1), C::Equal, Value(1.0), true},
      {Value(1), C::Less, Value(2), true},
      {Value(2), C::LessOrEqual, Value(2), true},
      {Value(3), C::GreaterOrEqual, Value(4), false},
      {Value(0.1f), C::Equal, Value(0.1), true},  // what a print shows compares equal
      {Value(0.1), C::Equal, Value(0.1f), true},
      {Value(0.1), C::Equal, Value(static_cast<double>(0.1f)), false},
      {Value(-11520.0f), C::Equal, Value(-11520), true},
      {Value("a"), C::Less, Value("b"), true},
      {Value("b"), C::NotEqual, Value("b"), false},
      {Value("\xc3\xa9"), C::Greater, Value("z"), true},  // bytes, not signed chars
      {Value(true), C::Equal, Value(true), true},
      {Value(true), C::NotEqual, Value(false), true},
      {Value(Nothing{}), C::Equal, Value(Nothing{}), true},
      {Value(Nothing{}), C::Equal, Value(""), false},
      {Value(Nothing{}), C::NotEqual, Value(""), true},
      {Value(1), C::Equal, Value("1"), false},
      {Value(1), C::NotEqual, Value("1"), true},
      {QueryValue::NotLoaded(), C::Equal, QueryValue::NotLoaded(), false},
      {QueryValue::NotLoaded(), C::NotEqual, Value(0), false},
      {Value(0), C::NotEqual, QueryValue::NotLoaded(), false},
  };
  // A failing case prints both sides and the operator, since the table rows have no names.
  for (const HoldsCase& c : cases)
    EXPECT_EQ(Holds(c.left, c.comparison, c.right), c.holds)
        << FormatQueryValue(c.left) << " " << ComparisonText(c.comparison) << " " << FormatQueryValue(c.right);
}

// Equality between such values has an answer, but an order does not, so these raise an error
// instead of returning false. Two Nothings are equal, yet LessOrEqual on them is still refused.
TEST(Holds, RefusesToOrderUnlikeKindsTruthValuesAndNothing) {
  EXPECT_THROW(Holds(Value(1), Comparison::Less, Value("1")), ScenarioError);
  EXPECT_THROW(Holds(Value(true), Comparison::Greater, Value(false)), ScenarioError);
  EXPECT_THROW(Holds(Value(Nothing{}), Comparison::LessOrEqual, Value(Nothing{})), ScenarioError);
}

}  // namespace
}  // namespace pictavo::scenario
