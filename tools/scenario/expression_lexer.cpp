/*
 * Cuts an expression's text into numbers, strings, names and symbols in one pass from left to
 * right, and closes the list with an extra token at the end of the text. Tokens keep their begin
 * and end offsets in the original text, even where their own text differs from it, as in a string
 * with escapes. Text that fits no token raises ScenarioError.
 */
#include "tools/scenario/expression_lexer.h"

#include <cctype>
#include <charconv>

#include "tools/scenario/scenario_errors.h"
#include "tools/scenario/script_line.h"

namespace pictavo::scenario {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// isalpha is undefined for negative values, which a plain char may hold; hence the cast.
bool StartsName(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool ContinuesName(char c) { return StartsName(c) || IsDigit(c); }

std::string Column(size_t at) { return "column " + std::to_string(at + 1); }

// Returns the offset just past the number that starts at i. An exponent counts only with a digit
// in it: "2e-3" is taken whole, while in "2e+" the scan stops after the 2 and the caller then
// complains about the e.
size_t ScanNumber(std::string_view text, size_t i) {
  while (i < text.size() && IsDigit(text[i])) ++i;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      i = j;
    }
  }
  return i;
}

}  // namespace

std::vector<Token> TokenizeExpression(std::string_view text, std::string_view root) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    Token token;
    token.begin = i;
    // A dot starts a number only before a digit: .5 is a number, the dot in File1.List a symbol.
    if (IsDigit(c) || (c == '.' && i + 1 < text.size() && IsDigit(text[i + 1]))) {
      i = ScanNumber(text, i);
      token.kind = Token::Kind::Number;
      token.text = std::string(text.substr(token.begin, i - token.begin));
      const auto [ptr, error] = std::from_chars(token.text.data(), token.text.data() + token.text.size(),
                                                token.number);
      // The scan checks only the form; a number too large for the field fails here.
      if (error != std::errc() || ptr != token.text.data() + token.text.size())
        throw ScenarioError("the number " + token.text + " cannot be read");
      if (i < text.size() && ContinuesName(text[i]))
        throw ScenarioError("a number runs into a name at " + Column(i));
    } else if (c == '"') {
      token.kind = Token::Kind::String;
      ++i;
      std::string raw;
      bool closed = false;
      while (i < text.size()) {
        const char d = text[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d != '\\') {
          raw += d;
          continue;
        }
        // A backslash at the very end leaves the string open, which is reported below.
        if (i >= text.size()) break;
        const auto decoded = DecodeEscape(text[i]);
        if (!decoded) throw ScenarioError(std::string("unknown escape \\") + text[i] + " in a string");
        raw += *decoded;
        ++i;
      }
      if (!closed) throw ScenarioError("the string opened at " + Column(token.begin) + " is not closed");
      // The root goes in after the escapes are decoded, so a backslash within the root is not
      // taken for one.
      token.text = ReplaceRoot(raw, root);
    } else if (StartsName(c)) {
      token.kind = Token::Kind::Identifier;
      while (i < text.size() && ContinuesName(text[i])) ++i;
      token.text = std::string(text.substr(token.begin, i - token.begin));
    } else {
      token.kind = Token::Kind::Symbol;
      // Pairs are tried first, or "<=" would come out as "<" and "=". At the last character substr
      // gives just one, which matches no pair.
      const std::string_view two = text.substr(i, 2);
      if (two == "<>" || two == "<=" || two == ">=") {
        token.text = std::string(two);
        i += 2;
      } else if (std::string_view("+-*/().,=<>").find(c) != std::string_view::npos) {
        token.text = std::string(1, c);
        ++i;
      } else {
        throw ScenarioError(std::string("unexpected character '") + c + "' at " + Column(i));
      }
    }
    token.end = i;
    tokens.push_back(std::move(token));
  }
  Token end;
  end.begin = end.end = text.size();
  tokens.push_back(end);
  return tokens;
}

}  // namespace pictavo::scenario
