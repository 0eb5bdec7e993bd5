/*
 * Describes a typeface as a plain value, equal when all fields match.
 */
#pragma once
#include <string>

namespace pictavo {

struct Font {
  std::string name = "ＭＳ ゴシック";
  float size = 9.75f;
  int charset = 128;  // Shift-JIS
  bool bold = false;
  bool operator==(const Font&) const = default;
};

}  // namespace pictavo
