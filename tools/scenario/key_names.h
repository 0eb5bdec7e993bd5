#pragma once
// Key names of the `key` command: Backspace Tab Enter Esc Space PageUp
// PageDown End Home Left Up Right Down F1..F12, a letter, a digit, or a
// virtual-key code of two or more digits (a single digit is that digit's
// key), with Shift+ Ctrl+ Alt+ before it in any order.
#include <string_view>

namespace pictavo::scenario {

struct KeyStroke {
  int keyCode = 0;
  int shift = 0;
  bool operator==(const KeyStroke&) const = default;
};

// Raises ScenarioError for a name that is none of these.
KeyStroke ParseKeyName(std::string_view name);

}  // namespace pictavo::scenario
