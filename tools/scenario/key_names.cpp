/*
 * Turns a text such as "Ctrl+Shift+F5" into a key code and a mask of modifier bits. ParseKeyName
 * strips modifier prefixes from the front until none fits, then KeyCodeOf tries the rest as a
 * table name, a single character, a function key and a decimal code, in that order. What fits none
 * of them raises ScenarioError.
 */
#include "tools/scenario/key_names.h"

#include <charconv>
#include <string>
#include <utility>

#include "platform/runtime/keys.h"
#include "tools/scenario/scenario_errors.h"

namespace pictavo::scenario {

namespace {

constexpr std::pair<std::string_view, int> kNamedKeys[] = {
    {"Backspace", Key::Backspace}, {"Tab", Key::Tab},       {"Enter", Key::Enter},   {"Esc", Key::Escape},
    {"Space", Key::Space},         {"PageUp", Key::PageUp}, {"PageDown", Key::PageDown},
    {"End", Key::End},             {"Home", Key::Home},     {"Left", Key::Left},     {"Up", Key::Up},
    {"Right", Key::Right},         {"Down", Key::Down},
};

constexpr std::pair<std::string_view, int> kModifiers[] = {
    {"Shift+", ShiftState::Shift}, {"Ctrl+", ShiftState::Ctrl}, {"Alt+", ShiftState::Alt}};

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

int KeyCodeOf(std::string_view name) {
  for (const auto& [known, code] : kNamedKeys)
    if (name == known) return code;
  // Comes before the numeric codes, so "5" is the key of the digit, code 53, and not code 5.
  // Letters fold to upper case without setting Shift: "a" and "A" both give 65.
  if (name.size() == 1) {
    const char c = name[0];
    if (c >= 'A' && c <= 'Z') return c;
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if (c >= '0' && c <= '9') return c;
  }
  if (name.size() >= 2 && name[0] == 'F' && AllDigits(name.substr(1))) {
    int number = 0;
    std::from_chars(name.data() + 1, name.data() + name.size(), number);
    // Counts on consecutive codes, F12 being F1 + 11. A number too big for an int leaves 0 behind
    // and fails the range check too.
    if (number >= 1 && number <= 12) return Key::F1 + number - 1;
  }
  if (AllDigits(name) && name.size() <= 3) {
    int code = 0;
    std::from_chars(name.data(), name.data() + name.size(), code);
    if (code >= 1 && code <= 254) return code;
  }
  throw ScenarioError("unknown key " + std::string(name));
}

}  // namespace

KeyStroke ParseKeyName(std::string_view name) {
  KeyStroke stroke;
  const std::string_view whole = name;
  // Repeated passes allow any order: for "Alt+Shift+A" the first pass strips Alt+ and the second
  // Shift+.
  for (bool more = true; more;) {
    more = false;
    for (const auto& [prefix, bit] : kModifiers) {
      // The name must be longer than the prefix, so "Ctrl+" alone is left whole and reported as an
      // unknown key.
      if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix) {
        if (stroke.shift & bit) throw ScenarioError("the key " + std::string(whole) + " names a modifier twice");
        stroke.shift |= bit;
        name.remove_prefix(prefix.size());
        more = true;
      }
    }
  }
  stroke.keyCode = KeyCodeOf(name);
  return stroke;
}

}  // namespace pictavo::scenario
