/*
 * Pins down which key names ParseKeyName accepts and the key code and modifier bits each one
 * yields.
 */
#include "tools/scenario/key_names.h"

#include <gtest/gtest.h>

#include "platform/runtime/keys.h"
#include "tools/scenario/scenario_errors.h"

namespace pictavo::scenario {
namespace {

struct KeyCase {
  const char* name;
  KeyStroke stroke;
};

TEST(ParseKeyName, KnowsNamedKeysLettersDigitsCodesAndModifiers) {
  // Function keys count up from 112, so F4 is 115 and F12 is 123. A letter gives its capital's
  // code in either case, and modifiers may come in any order because their bits are combined.
  const KeyCase cases[] = {
      {"Backspace", {8, 0}},
      {"Tab", {9, 0}},
      {"Enter", {13, 0}},
      {"Esc", {27, 0}},
      {"Space", {32, 0}},
      {"PageUp", {33, 0}},
      {"PageDown", {34, 0}},
      {"End", {35, 0}},
      {"Home", {36, 0}},
      {"Left", {37, 0}},
      {"Up", {38, 0}},
      {"Right", {39, 0}},
      {"Down", {40, 0}},
      {"F1", {112, 0}},
      {"F5", {116, 0}},
      {"F12", {123, 0}},
      {"A", {'A', 0}},
      {"z", {'Z', 0}},
      {"7", {'7', 0}},    // one digit is that digit's key
      {"116", {116, 0}},  // two or more digits are a virtual-key code
      {"08", {8, 0}},
      {"Shift+Tab", {9, ShiftState::Shift}},
      {"Ctrl+Alt+F4", {115, ShiftState::Ctrl | ShiftState::Alt}},
      {"Alt+Shift+Ctrl+X", {'X', ShiftState::Shift | ShiftState::Ctrl | ShiftState::Alt}},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(ParseKeyName(c.name), c.stroke) << c.name;
}

TEST(ParseKeyName, RejectsWhatIsNoKey) {
  // Names and modifiers must be spelled exactly, so Escape and ctrl+A fail although a lone z is
  // accepted. A modifier may not repeat or stand without a key, and the codes 0, 255 and 1000 are
  // refused.
  const char* bad[] = {"", "F0", "F13", "Escape", "Shift+", "Shift+Shift+A", "00", "255", "1000", "AB",
                       "Shift-A", "ctrl+A"};
  for (const char* name : bad) EXPECT_THROW(ParseKeyName(name), ScenarioError) << name;
}

}  // namespace
}  // namespace pictavo::scenario
