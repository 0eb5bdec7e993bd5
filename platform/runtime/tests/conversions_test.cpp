/*
 * Checks the number conversions against tables of inputs and expected results, with values picked
 * around halves and range limits. The tests share no state, and a failing table case prints its
 * input.
 */
#include "platform/runtime/conversions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/runtime/errors.h"

namespace pictavo {
namespace {

TEST(ConversionsTest, RoundsHalvesToTheEvenNeighbour) {
  // Rounding comes before the range check: -32768.5 goes to its even neighbour -32768, which still
  // fits 16 bits.
  const struct { double in; int16_t out; } cases[] = {
      {2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.5, 0}, {1.5, 2}, {37.5, 38}, {7.4999, 7},
      {32767.4, 32767}, {-32768.5, -32768}, {12.5, 12}, {-0.4, 0}};
  for (const auto& c : cases) EXPECT_EQ(ToInt16(c.in), c.out) << c.in;
}

TEST(ConversionsTest, RaisesOverflowOutsideTheRange) {
  // 32767.5 goes to the even 32768, one past the 16-bit limit, and NaN has to raise the same
  // error.
  for (const double in : {32767.5, 32768.0, -32769.0, 1e300, std::nan("")}) {
    try {
      ToInt16(in);
      ADD_FAILURE() << in << " converted";
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.Number(), ErrorNumber::Overflow) << in;
    }
  }
  EXPECT_EQ(ToInt32(2147483647.4), 2147483647);
  EXPECT_THROW(ToInt32(2147483647.5), RuntimeError);
  EXPECT_EQ(ToInt32(2.5 * 1000), 2500);
}

TEST(ConversionsTest, LeadingNumberOfOddTexts) {
  // Blanks between digits are skipped, so "1 2 3" reads as 123; an exponent without digits is
  // dropped, so "1e" reads as 1.
  const struct { const char* text; double number; } cases[] = {
      {"7 sec", 7},   {"2.5", 2.5}, {"", 0},       {"abc", 0},    {"  12", 12},
      {"1 2 3", 123}, {"-3.5x", -3.5}, {".5", 0.5}, {"1e3", 1000}, {"1e", 1},
      {"+4", 4},      {"3.4.5", 3.4}, {" 10", 10},  {"120.5", 120.5}, {"-", 0}, {"0.9", 0.9}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.number) << '"' << c.text << '"';
}

TEST(ConversionsTest, TextForms) {
  // A positive number carries a blank where the minus sign would stand.
  EXPECT_EQ(SignedNumberText(4), " 4");
  EXPECT_EQ(SignedNumberText(-4), "-4");
  EXPECT_EQ(DecimalText(12632256), "12632256");
  EXPECT_EQ(ShortestNumberText(-11520), "-11520");
  EXPECT_EQ(ShortestNumberText(1234.5), "1234.5");
  EXPECT_EQ(TrimBlanks("  3.4 "), "3.4");
}

}  // namespace
}  // namespace pictavo
