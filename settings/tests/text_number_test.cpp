/*
 * Checks how stored texts become 32-bit and 16-bit integers, with one table of texts that give a
 * value and one of texts that raise an error.
 */
#include "settings/text_number.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/errors.h"

namespace pictavo::app {
namespace {

// The text with 400 zeros before its 1 is too small for a double; as its integer part is zero, it
// reads as 0 and raises no Overflow.
TEST(TextToInteger, ReadsDecimalTextsRoundingHalvesToEven) {
  const struct {
    std::string text;
    int32_t value;
  } cases[] = {
      {"12632256", 12632256}, {"  7 ", 7},   {"\t1\t", 1}, {"-3", -3},  {"+2", 2},
      {"2.5", 2},             {"3.5", 4},    {"-2.5", -2}, {".5", 0},   {"5.", 5},
      {"0." + std::string(400, '0') + "1", 0},
      {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToInt32(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(TextToInt16("32767"), 32767);
  // The range applies after rounding: -32768.4 lies below it but rounds to -32768, which fits.
  EXPECT_EQ(TextToInt16("-32768.4"), -32768);
}

TEST(TextToInteger, RefusesWhatIsNoNumberAndWhatLeavesTheRange) {
  const struct {
    std::string text;
    // ErrorNumber{} marks a conversion that succeeds. 32767.5 rounds to the even 32768, one too
    // many for 16 bits but fine for 32, so the widths need separate columns.
    ErrorNumber int16Error;
    ErrorNumber int32Error;
  } cases[] = {
      {"", ErrorNumber::TypeMismatch, ErrorNumber::TypeMismatch},
      {"  ", ErrorNumber::TypeMismatch, ErrorNumber::TypeMismatch},
      {"abc", ErrorNumber::TypeMismatch, ErrorNumber::TypeMismatch},
      {"7 sec", ErrorNumber::TypeMismatch, ErrorNumber::TypeMismatch},
      {".", ErrorNumber::TypeMismatch, ErrorNumber::TypeMismatch},
      {"-", ErrorNumber::TypeMismatch, ErrorNumber::TypeMismatch},
      {"1 2", ErrorNumber::TypeMismatch, ErrorNumber::TypeMismatch},
      {"--1", ErrorNumber::TypeMismatch, ErrorNumber::TypeMismatch},
      {"1.2.3", ErrorNumber::TypeMismatch, ErrorNumber::TypeMismatch},
      {"32767.5", ErrorNumber::Overflow, ErrorNumber{}},
      {"-32769", ErrorNumber::Overflow, ErrorNumber{}},
      {"2147483647.5", ErrorNumber::Overflow, ErrorNumber::Overflow},
      {"-2147483649", ErrorNumber::Overflow, ErrorNumber::Overflow},
      {"1" + std::string(400, '0'), ErrorNumber::Overflow, ErrorNumber::Overflow},
  };
  for (const auto& c : cases) {
    // Turns the outcome into a value to compare; an exception of a type other than RuntimeError
    // passes through and fails the test.
    const auto numberOf = [](auto convert) {
      try {
        convert();
      } catch (const RuntimeError& error) {
        return error.Number();
      }
      return ErrorNumber{};
    };
    EXPECT_EQ(numberOf([&] { TextToInt16(c.text); }), c.int16Error) << '"' << c.text << '"';
    EXPECT_EQ(numberOf([&] { TextToInt32(c.text); }), c.int32Error) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace pictavo::app
