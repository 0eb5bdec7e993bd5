/*
 * Turns script text into numbered command lines and, later, each line into words. ReadScript and
 * SplitWords share IsBlankOrComment, so a line that was kept yields at least one word or an error.
 */
#include "tools/scenario/script_line.h"

#include "tools/scenario/scenario_errors.h"

namespace pictavo::scenario {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::string_view ScriptLine::RestFrom(size_t i) const {
  if (i >= words.size()) return {};
  // The offset points into the line as written, so quotes, escapes and $ROOT are still there. The
  // view refers to text and must not outlive this ScriptLine.
  return std::string_view(text).substr(words[i].begin);
}

std::string ReplaceRoot(std::string_view text, std::string_view root) {
  static constexpr std::string_view kRoot = "$ROOT";
  std::string result;
  size_t from = 0;
  for (size_t at = text.find(kRoot); at != std::string_view::npos; at = text.find(kRoot, from)) {
    result.append(text.substr(from, at - from));
    result.append(root);
    // The search goes on behind the match in the original text, so a "$ROOT" inside root itself is
    // not replaced again.
    from = at + kRoot.size();
  }
  result.append(text.substr(from));
  return result;
}

std::optional<char> DecodeEscape(char c) {
  switch (c) {
    case '"': return '"';
    case '\\': return '\\';
    case 'r': return '\r';
    case 'n': return '\n';
    default: return std::nullopt;
  }
}

std::vector<Word> SplitWords(std::string_view line, std::string_view root) {
  std::vector<Word> words;
  if (IsBlankOrComment(line)) return words;
  size_t i = 0;
  while (i < line.size()) {
    if (IsBlank(line[i])) {
      ++i;
      continue;
    }
    Word word;
    word.begin = i;
    std::string raw;
    // Blanks end a word only outside quotes: Setting("My Key") is one word with the text
    // Setting(My Key), begin 0 and end 17.
    while (i < line.size() && !IsBlank(line[i])) {
      if (line[i] != '"') {
        raw += line[i++];
        continue;
      }
      // A quoted part, possibly inside a longer word: Setting("My Key").
      word.quoted = true;
      const size_t opened = i++;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c != '\\') {
          raw += c;
          continue;
        }
        // A backslash as the last character leaves closed false, so it is reported as an open
        // quote.
        if (i >= line.size()) break;
        const std::optional<char> decoded = DecodeEscape(line[i]);
        if (!decoded) throw ScenarioError(std::string("unknown escape \\") + line[i] + " in a quoted word");
        raw += *decoded;
        ++i;
      }
      if (!closed)
        throw ScenarioError("the quote opened at column " + std::to_string(opened + 1) + " is not closed");
    }
    word.end = i;
    // The root goes in after decoding, so a backslash in the folder's name is not taken for an
    // escape.
    word.text = ReplaceRoot(raw, root);
    words.push_back(std::move(word));
  }
  return words;
}

bool IsBlankOrComment(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && (IsBlank(line[i]) || line[i] == '\r')) ++i;
  return i == line.size() || line[i] == '#';
}

std::vector<ScriptLine> ReadScript(std::string_view text) {
  std::vector<ScriptLine> lines;
  int number = 0;
  size_t from = 0;
  while (from <= text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(from, end - from);
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!IsBlankOrComment(line)) lines.push_back({number, std::string(line), {}});
    if (end == text.size()) break;
    from = end + 1;
  }
  return lines;
}

}  // namespace pictavo::scenario
