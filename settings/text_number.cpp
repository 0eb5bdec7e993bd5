#include "settings/text_number.h"

#include <charconv>
#include <string>

#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"

namespace pictavo::app {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The whole text as a decimal number: [sign] digits [. digits], at least one digit.
double NumberOfText(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);

  size_t i = 0;
  bool integerPartNonZero = false;
  bool anyDigit = false;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    anyDigit = true;
    integerPartNonZero = integerPartNonZero || text[i] != '0';
  }
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && IsDigit(text[i]); ++i) anyDigit = true;
  }
  if (!anyDigit || i != text.size()) Raise(ErrorNumber::TypeMismatch);

  // from_chars wants a leading digit: ".5" reads as "0.5".
  const std::string digits = text.front() == '.' ? "0" + std::string(text) : std::string(text);
  double value = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Too large for a double, or so small that it rounds to 0.
    if (integerPartNonZero) Raise(ErrorNumber::Overflow);
    value = 0;
  }
  return negative ? -value : value;
}

}  // namespace

int32_t TextToInt32(std::string_view text) { return ToInt32(NumberOfText(text)); }
int16_t TextToInt16(std::string_view text) { return ToInt16(NumberOfText(text)); }

}  // namespace pictavo::app
