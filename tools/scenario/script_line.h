#pragma once
// Splitting a scenario line into words: blanks separate words, a double-quoted
// part may hold blanks and the escapes \" \\ \r \n, and "$ROOT" stands for
// the scenario's folder.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pictavo::scenario {

struct Word {
  std::string text;    // decoded, with $ROOT replaced
  size_t begin = 0;    // where the word stands in the line
  size_t end = 0;
  bool quoted = false;  // some part of it was in double quotes
};

struct ScriptLine {
  int number = 0;
  std::string text;  // as written
  std::vector<Word> words;
  // The line from the start of word i on, as written (for expressions).
  std::string_view RestFrom(size_t i) const;
};

// Replaces every "$ROOT" in text by root.
std::string ReplaceRoot(std::string_view text, std::string_view root);

// Decodes one escape character after a backslash inside quotes; nullopt when
// it is not one of \" \\ \r \n.
std::optional<char> DecodeEscape(char c);

// The words of a line; none for a blank line or a comment. Raises
// ScenarioError for an unterminated quote or an unknown escape.
std::vector<Word> SplitWords(std::string_view line, std::string_view root);

// Whether a line holds no command: blank, or a comment ("#" first).
bool IsBlankOrComment(std::string_view line);

// The command lines of a script, numbered from 1 (a trailing \r of each line
// is dropped). Their words are split when a line runs, so that the lines
// before an unreadable one still run.
std::vector<ScriptLine> ReadScript(std::string_view text);

}  // namespace pictavo::scenario
