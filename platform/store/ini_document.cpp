/*
 * Parses an INI file into lines, looks entries up, changes them and writes the lines out again.
 * Parse keeps the raw bytes and terminator of each line and adds the decoded group, key and value
 * where it can read them. Find and Set work on the decoded fields, while Serialize joins only the
 * raw parts, so Set has to keep both in step. A line that cannot be read has no key, which makes
 * it invisible to lookups but still written back.
 */
#include "platform/store/ini_document.h"

#include <algorithm>

#include "platform/store/ini_text_codec.h"

namespace pictavo::ini {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // The four-iterator form also compares lengths, so a prefix does not match. Bytes outside A to Z
  // are compared as they are.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(x) == lower(y);
  });
}

// Entries are compared by this joined path, so group "a" with key "b/c" is the same entry as group
// "a/b" with key "c".
std::string JoinPath(std::string_view group, std::string_view key) {
  return group.empty() ? std::string(key) : std::string(group) + '/' + std::string(key);
}

// "[General]" is the root group; a real group of that name is written "[%General]".
std::optional<std::string> ReadHeaderGroup(std::string_view name) {
  name = Trim(name);
  if (EqualsIgnoringAsciiCase(name, "general")) return std::string();
  // Only the "%" is dropped and the spelling is kept: "[%GENERAL]" opens the group "GENERAL".
  if (EqualsIgnoringAsciiCase(name, "%general")) return std::string(name.substr(1));
  return UnescapeKey(name);
}

std::string HeaderLine(std::string_view group) {
  if (group.empty()) return "[General]";
  if (EqualsIgnoringAsciiCase(group, "general")) return "[%" + std::string(group) + "]";
  return "[" + EscapeKey(group) + "]";
}

// Where the value ends: at the end of the line or at a ";" outside quotes.
size_t FindCommentStart(std::string_view text) {
  bool inQuotes = false;
  for (size_t i = 0; i < text.size(); ++i) {
    // The character after a backslash is skipped, so an escaped quote does not switch the state
    // and an escaped ";" does not end the value. For "a;b";c with its quotes, the result is 5, the
    // second semicolon.
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      inQuotes = !inQuotes;
    } else if (text[i] == ';' && !inQuotes) {
      return i;
    }
  }
  return text.size();
}

size_t FindEquals(std::string_view text) {
  bool inQuotes = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') inQuotes = !inQuotes;
    if (text[i] == '=' && !inQuotes) return i;
  }
  return std::string_view::npos;
}

}  // namespace

IniDocument IniDocument::Parse(std::string_view bytes) {
  IniDocument doc;
  if (bytes.starts_with(kByteOrderMark)) {
    doc.byteOrderMark_ = true;
    bytes.remove_prefix(kByteOrderMark.size());
  }
  // Entries before the first header belong to the root group, so this starts as an empty name, not
  // as nullopt.
  std::optional<std::string> group = std::string();
  size_t pos = 0;
  while (pos < bytes.size()) {
    const size_t end = std::min(bytes.find_first_of("\r\n", pos), bytes.size());
    Line line;
    line.bytes = std::string(bytes.substr(pos, end - pos));
    size_t next = end;
    if (end < bytes.size()) {
      // "\r\n" is one terminator of two bytes; a lone "\r" or "\n" ends a line by itself. For
      // "a\r\nb", end is 1 and next is 3.
      next = end + (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
      line.terminator = std::string(bytes.substr(end, next - end));
    }
    pos = next;

    const std::string_view text = Trim(line.bytes);
    if (text.starts_with('[')) {
      line.isHeader = true;
      const size_t close = text.find(']');
      if (line.bytes.size() > kMaxLineBytes || close == std::string_view::npos) {
        // With no group, the entries that follow are skipped until a readable header comes, rather
        // than being credited to the group before.
        line.group = std::nullopt;
      } else {
        line.group = ReadHeaderGroup(text.substr(1, close - 1));
      }
      group = line.group;
    } else if (line.bytes.size() <= kMaxLineBytes && group && !text.empty() && text.front() != ';') {
      const size_t equals = FindEquals(text);
      if (equals != std::string_view::npos) {
        const std::string_view rawKey = Trim(text.substr(0, equals));
        std::optional<std::string> key = rawKey.empty() ? std::nullopt : UnescapeKey(rawKey);
        if (key) {
          std::string_view rawValue = text.substr(equals + 1);
          rawValue = rawValue.substr(0, FindCommentStart(rawValue));
          line.group = group;
          line.key = std::move(key);
          // The key stays set even if the value cannot be decoded, so the line still counts as the
          // entry and Set can replace it.
          line.value = UnescapeValue(rawValue);
        }
      }
    }
    doc.lines_.push_back(std::move(line));
  }
  return doc;
}

std::optional<std::string> IniDocument::Find(std::string_view group, std::string_view key) const {
  const std::string path = JoinPath(group, key);
  // Searches from the end because the last copy wins. If that copy's value is unreadable the
  // result is nullopt; an earlier copy is not used instead.
  for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
    if (it->key && JoinPath(*it->group, *it->key) == path) return it->value;
  }
  return std::nullopt;
}

std::string IniDocument::EntryLine(std::string_view key, std::string_view value) {
  return EscapeKey(key) + '=' + EscapeValue(value);
}

std::string IniDocument::NewLineTerminator() const {
  // Follows the first line that has a terminator, so added lines match the file's style; an empty
  // file gets "\n".
  for (const Line& line : lines_) {
    if (!line.terminator.empty()) return line.terminator;
  }
  return "\n";
}

// After the last entry of the last readable block of the group; npos when the
// file has no such block.
size_t IniDocument::InsertionPoint(const std::string& group) const {
  size_t point = std::string::npos;
  std::optional<std::string> current = std::string();
  // The part before the first header belongs to the root group.
  if (group.empty()) point = 0;
  // Comments and blank lines do not move the point. For "[A]", "x=1", "; note", "[B]" and group
  // "A" it ends at 2, so a new entry goes above the note.
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    if (line.isHeader) {
      current = line.group;
      if (current && *current == group) point = i + 1;
    } else if (line.key && current && *current == group) {
      point = i + 1;
    }
  }
  return point;
}

void IniDocument::Set(std::string_view group, std::string_view key, std::string_view value) {
  const std::string path = JoinPath(group, key);
  std::vector<size_t> matches;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].key && JoinPath(*lines_[i].group, *lines_[i].key) == path) matches.push_back(i);
  }
  if (!matches.empty()) {
    // The last copy keeps its place, its terminator and its own split into group and key. Its text
    // is written anew, so a comment after the old value goes.
    Line& last = lines_[matches.back()];
    last.bytes = EntryLine(*last.key, value);
    last.value = std::string(value);
    for (auto it = matches.rbegin() + 1; it != matches.rend(); ++it) {
      lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*it));
    }
    return;
  }

  const std::string terminator = NewLineTerminator();
  Line entry;
  entry.bytes = EntryLine(key, value);
  entry.terminator = terminator;
  entry.group = std::string(group);
  entry.key = std::string(key);
  entry.value = std::string(value);

  size_t point = InsertionPoint(entry.group.value());
  if (point == std::string::npos) {
    // A new block is set off by one blank line, unless the file is empty or already ends in a
    // blank line.
    if (!lines_.empty() && !Trim(lines_.back().bytes).empty()) {
      if (lines_.back().terminator.empty()) lines_.back().terminator = terminator;
      Line blank;
      blank.terminator = terminator;
      lines_.push_back(std::move(blank));
    }
    Line header;
    header.bytes = HeaderLine(group);
    header.terminator = terminator;
    header.isHeader = true;
    header.group = std::string(group);
    lines_.push_back(std::move(header));
    point = lines_.size();
  }
  // A last line may lack a terminator; without this, "a=1" and a new "b=2" would run together as
  // "a=1b=2".
  if (point > 0 && lines_[point - 1].terminator.empty()) lines_[point - 1].terminator = terminator;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(point), std::move(entry));
}

// Right after Parse this gives back the input byte for byte, including the byte order mark and a
// missing final line break.
std::string IniDocument::Serialize() const {
  std::string out;
  if (byteOrderMark_) out += kByteOrderMark;
  for (const Line& line : lines_) {
    out += line.bytes;
    out += line.terminator;
  }
  return out;
}

}  // namespace pictavo::ini
