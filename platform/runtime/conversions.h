#pragma once
// The numeric conversions the windows rely on: rounding half to even with an
// overflow error, single-precision twips and the leading number of a text.
#include <cstdint>
#include <string>
#include <string_view>

namespace pictavo {

// Nearest integer, a half to the even neighbour; error 6 outside the range.
int16_t ToInt16(double value);
int32_t ToInt32(double value);

// Twips and other positions are held in single precision.
inline float ToSingle(double value) { return static_cast<float>(value); }

// The number at the start of a text: blanks skipped, reading stops at the first
// character that cannot continue it, "." is the decimal point, no number gives 0.
double LeadingNumber(std::string_view text);

// Decimal digits, a minus sign for negatives, no leading blank.
std::string DecimalText(long long value);

// The digits of a non-negative number preceded by one blank (the sign's place).
std::string SignedNumberText(long long value);

// Shortest decimal form that reads back as the same value ("-11520", "1234.5").
std::string ShortestNumberText(double value);

// Leading and trailing blanks removed.
std::string TrimBlanks(std::string_view text);

}  // namespace pictavo
