#pragma once
// An INI file held line by line, so that a rewrite keeps every line it does not
// change byte for byte (comments, other sections, even lines it cannot read).
// Keys are addressed as QSettings does: "group/key", the group "" being the
// file's [General] part.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pictavo::ini {

// Longer lines are not read (and a long "[" line hides the keys under it).
inline constexpr size_t kMaxLineBytes = 64 * 1024;

class IniDocument {
 public:
  // Never fails: what cannot be read is kept as it is and counts as absent.
  static IniDocument Parse(std::string_view bytes);

  // The value of the last entry of group/key; nullopt when absent or unreadable.
  std::optional<std::string> Find(std::string_view group, std::string_view key) const;
  // Replaces the last entry of group/key (dropping earlier copies) or adds one.
  // Group, key and value must be valid UTF-8 and the key not empty.
  void Set(std::string_view group, std::string_view key, std::string_view value);
  std::string Serialize() const;

  // The line Set would write, to let the caller refuse one too long to read back.
  static std::string EntryLine(std::string_view key, std::string_view value);

 private:
  struct Line {
    std::string bytes;       // without its terminator
    std::string terminator;  // "\n", "\r\n", "\r", or "" for a last line without one
    bool isHeader = false;
    // Headers: the group they open (nullopt: unreadable, its entries are hidden).
    // Entries: the group they are in.
    std::optional<std::string> group;
    std::optional<std::string> key;    // set for entries only
    std::optional<std::string> value;  // entries: nullopt when unreadable
  };

  std::string NewLineTerminator() const;
  size_t InsertionPoint(const std::string& group) const;

  bool byteOrderMark_ = false;
  std::vector<Line> lines_;
};

}  // namespace pictavo::ini
