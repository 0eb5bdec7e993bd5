#pragma once
// A stored text taken as a whole number, as the platform converts a text to
// an integer: blanks around it, a sign, and a fraction rounded to the nearest
// integer (a half to the even neighbour). A text that is no number raises 13,
// one beyond the target's range 6.
#include <cstdint>
#include <string_view>

namespace pictavo::app {

int32_t TextToInt32(std::string_view text);
int16_t TextToInt16(std::string_view text);

}  // namespace pictavo::app
