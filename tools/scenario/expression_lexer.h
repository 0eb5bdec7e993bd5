#pragma once
// The tokens of a query expression. Strings take the escapes of quoted words
// and "$ROOT" stands for the scenario's folder in them, as in every word.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pictavo::scenario {

struct Token {
  enum class Kind { Number, String, Identifier, Symbol, End };
  Kind kind = Kind::End;
  std::string text;  // a string's decoded text, a symbol ("<=", "("), a name, a number's digits
  double number = 0;
  size_t begin = 0;
  size_t end = 0;
};

// Raises ScenarioError for a character no token starts with, an unclosed
// string, an unknown escape or a malformed number. The last token is End.
std::vector<Token> TokenizeExpression(std::string_view text, std::string_view root);

}  // namespace pictavo::scenario
