/*
 * Turns numbers into integers and text, and text into numbers. Integer conversion raises an error
 * when the result does not fit, whereas LeadingNumber reads as far as it can and raises none.
 */
#include "platform/runtime/conversions.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/runtime/errors.h"

namespace pictavo {
namespace {

template <typename Int>
Int RoundHalfEven(double value) {
  // NaN compares false with both limits, so it would slip past the range test below.
  if (std::isnan(value)) Raise(ErrorNumber::Overflow);
  const double rounded = std::nearbyint(value);  // default rounding mode: half to even
  // Tested after rounding: for int16_t, 32767.4 becomes 32767 and fits, while 32767.5 becomes
  // 32768 and overflows. Likewise 2.5 gives 2 and 3.5 gives 4.
  if (rounded < static_cast<double>(std::numeric_limits<Int>::min()) ||
      rounded > static_cast<double>(std::numeric_limits<Int>::max())) {
    Raise(ErrorNumber::Overflow);
  }
  return static_cast<Int>(rounded);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

int16_t ToInt16(double value) { return RoundHalfEven<int16_t>(value); }
int32_t ToInt32(double value) { return RoundHalfEven<int32_t>(value); }

double LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  bool digits = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    // "1 234" therefore reads as 1234. A second point ends the number: "1.2.3" gives 1.2.
    if (IsBlank(c)) continue;  // blanks inside a number are skipped too
    if (c >= '0' && c <= '9') {
      number += c;
      digits = true;
    } else if (c == '.' && number.find('.') == std::string::npos) {
      number += c;
    } else {
      break;
    }
  }
  // An exponent continues the number only when digits follow it.
  if (digits && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    const size_t start = j;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') exponent += text[j++];
    // Without digits the exponent is dropped whole, so "12e+" gives 12. Blanks are not skipped
    // here: "1e 5" gives 1.
    if (j > start) number += exponent;
  }
  // Covers a lone sign or point, such as "-" or ".".
  if (!digits) return 0.0;
  double value = 0.0;
  const char* first = number.data();
  // std::from_chars accepts a leading minus but not a plus.
  if (*first == '+') ++first;
  const auto result = std::from_chars(first, number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    return number[0] == '-' ? -std::numeric_limits<double>::infinity()
                            : std::numeric_limits<double>::infinity();
  }
  return value;
}

std::string DecimalText(long long value) { return std::to_string(value); }

std::string SignedNumberText(long long value) {
  return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

std::string ShortestNumberText(double value) {
  // Negative zero also equals 0, so "-0" is never returned.
  if (value == 0) return "0";
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // std::to_chars writes no terminating null, so the length comes from result.ptr.
  return std::string(buffer, result.ptr);
}

// Only spaces go; tabs and line ends, which IsBlank accepts, stay. A text of spaces gives an empty
// string.
std::string TrimBlanks(std::string_view text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && text[first] == ' ') ++first;
  while (last > first && text[last - 1] == ' ') --last;
  return std::string(text.substr(first, last - first));
}

}  // namespace pictavo
