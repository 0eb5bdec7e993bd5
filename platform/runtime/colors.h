#pragma once
// Colours are blue * 65536 + green * 256 + red. A value with the high bit set
// names a system colour by its low byte.
#include <cstdint>

namespace pictavo {

using Color = int32_t;

constexpr Color kSystemColorFlag = static_cast<Color>(0x80000000u);
constexpr Color SystemColor(int index) { return kSystemColorFlag | index; }

constexpr Color kWindowTextColor = SystemColor(8);
constexpr Color kHighlightColor = SystemColor(13);
constexpr Color kHighlightTextColor = SystemColor(14);
constexpr Color kButtonFaceColor = SystemColor(15);
constexpr Color kWindowBackgroundColor = SystemColor(5);

constexpr bool IsSystemColor(Color c) { return (c & kSystemColorFlag) != 0; }
constexpr int SystemColorIndex(Color c) { return c & 0xFF; }
constexpr Color RgbColor(int red, int green, int blue) { return blue * 65536 + green * 256 + red; }
constexpr int RedOf(Color c) { return c & 0xFF; }
constexpr int GreenOf(Color c) { return (c >> 8) & 0xFF; }
constexpr int BlueOf(Color c) { return (c >> 16) & 0xFF; }

constexpr Color kLightGrey = 12632256;

}  // namespace pictavo
