/*
 * Turns UTF-8 text into the escaped form of INI values and names, and reads that form back. The
 * writers, EscapeValue and EscapeKey, report no error, so the caller must have made sure of the
 * UTF-8, for which IsValidUtf8 serves. The readers build their result piece by piece, pass numeric
 * escapes through a Utf16Joiner that pairs surrogates, and test the finished text as UTF-8 at the
 * end. They return nullopt rather than a partial text. Nothing is kept between calls.
 */
#include "platform/store/ini_text_codec.h"

#include <cstdint>

namespace pictavo::ini {
namespace {

constexpr char kHexLower[] = "0123456789abcdef";
constexpr char kHexUpper[] = "0123456789ABCDEF";

// Gives -1 for any other character. The octal escapes use it too and refuse 8 to f by their own
// check against the base.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsAsciiLetterOrDigit(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one code point of valid UTF-8 at bytes[i], advancing i.
char32_t DecodeUtf8(std::string_view bytes, size_t& i) {
  const auto lead = static_cast<unsigned char>(bytes[i++]);
  if (lead < 0x80) return lead;
  const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
  // further bytes. E2 82 AC goes 0x2, 0x82, 0x20AC.
  char32_t cp = lead & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(bytes[i++]) & 0x3F);
  return cp;
}

// Escapes give UTF-16 units, as QSettings writes them; a pair of surrogates makes
// one character and a lone surrogate makes the text unreadable.
class Utf16Joiner {
 public:
  bool Add(std::string& out, char32_t unit) {
    if (pendingHigh_ != 0) {
      if (unit < 0xDC00 || unit > 0xDFFF) return false;
      // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
      AppendUtf8(out, 0x10000 + ((pendingHigh_ - 0xD800) << 10) + (unit - 0xDC00));
      pendingHigh_ = 0;
      return true;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      pendingHigh_ = unit;
      return true;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
    AppendUtf8(out, unit);
    return true;
  }
  // The readers ask this before a literal character and at the end of the text; otherwise a high
  // surrogate without its partner would be lost unnoticed.
  bool Pending() const { return pendingHigh_ != 0; }

 private:
  char32_t pendingHigh_ = 0;
};

// 0 means "not a simple escape". A written \0 is no exception: it gets 0 here and is then read as
// an octal number.
char SimpleEscape(char c) {
  switch (c) {
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    case '"': return '"';
    case '?': return '?';
    case '\'': return '\'';
    case '\\': return '\\';
    default: return 0;
  }
}

void AppendHexEscape(std::string& out, unsigned char c) {
  out += "\\x";
  // Below 16 a single digit is written, so byte 1 becomes \x1. The escape has no fixed length,
  // which is why EscapeValue must watch the character after it.
  if (c >= 16) out += kHexLower[c >> 4];
  out += kHexLower[c & 0xF];
}

// The typed values QSettings writes as "@Type(...)": not plain texts.
bool IsTypedValue(std::string_view text) {
  // Both ends must match, so a text such as "@Size" or "@home" stays a plain value.
  if (text.size() < 2 || text.front() != '@' || text.back() != ')') return false;
  for (std::string_view prefix : {"@ByteArray(", "@String(", "@Variant(", "@DateTime(", "@Rect(",
                                  "@Size(", "@Point(", "@Invalid("}) {
    if (text.starts_with(prefix)) return true;
  }
  return false;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    int extra;
    char32_t min;
    if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
      min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      min = 0x10000;
    } else {
      return false;
    }
    // The lead byte and all its followers must still be there, which keeps the loop below inside
    // the text.
    if (bytes.size() - i <= static_cast<size_t>(extra)) return false;
    char32_t cp = lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (next & 0x3F);
    }
    // The minimum refuses overlong forms the lead byte lets through: E0 80 80 decodes to 0, below
    // 0x800. F4 90 80 80 decodes to 0x110000 and is beyond Unicode.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

std::string EscapeValue(std::string_view text) {
  std::string body;
  body.reserve(text.size() + 8);
  if (!text.empty() && text.front() == '@') body += '@';  // "@" starts a typed value
  bool needsQuotes = false;
  // After \0 or \xNN a hex digit would be read as part of the escape.
  bool escapeNextIfHexDigit = false;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // The flag stays set here, because this escape ends in a hex digit as well. Byte 1 followed by
    // "abg" becomes \x1\x61\x62g.
    if (escapeNextIfHexDigit && HexDigitValue(c) >= 0) {
      AppendHexEscape(body, byte);
      continue;
    }
    escapeNextIfHexDigit = false;
    switch (c) {
      case '\0': body += "\\0"; escapeNextIfHexDigit = true; break;
      case '\a': body += "\\a"; break;
      case '\b': body += "\\b"; break;
      case '\f': body += "\\f"; break;
      case '\n': body += "\\n"; break;
      case '\r': body += "\\r"; break;
      case '\t': body += "\\t"; break;
      case '\v': body += "\\v"; break;
      case '"': body += "\\\""; break;
      case '\\': body += "\\\\"; break;
      case ';':
      case ',':
      case '=':
        needsQuotes = true;
        body += c;
        break;
      default:
        // The unsigned byte matters: the bytes of non-ASCII characters are 0x80 and above and must
        // pass through unchanged.
        if (byte <= 0x1F) {
          AppendHexEscape(body, byte);
          escapeNextIfHexDigit = true;
        } else {
          body += c;
        }
    }
  }
  // Unquoted blanks at either end would be dropped on reading. Tabs need no quotes, as they were
  // written as \t above.
  if (!body.empty() && (body.front() == ' ' || body.back() == ' ')) needsQuotes = true;
  return needsQuotes ? '"' + body + '"' : body;
}

std::optional<std::string> UnescapeValue(std::string_view raw) {
  std::string out;
  Utf16Joiner joiner;
  bool inQuotes = false;
  bool anyQuotes = false;
  size_t chopLimit = 0;  // trailing blanks before this point came from escapes
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t')) ++i;
  };
  skipBlanks();
  while (i < raw.size()) {
    const char c = raw[i];
    if (c == '\\') {
      if (++i >= raw.size()) return std::nullopt;
      const char e = raw[i++];
      if (const char simple = SimpleEscape(e); simple != 0) {
        if (joiner.Pending()) return std::nullopt;
        out += simple;
      } else if (e == 'x' || (e >= '0' && e <= '7')) {
        const int base = e == 'x' ? 16 : 8;
        uint32_t unit = e == 'x' ? 0 : static_cast<uint32_t>(e - '0');
        size_t digits = e == 'x' ? 0 : 1;
        while (i < raw.size()) {
          const int d = HexDigitValue(raw[i]);
          if (d < 0 || d >= base) break;
          // Checking after each digit also keeps the sum from overflowing, however many digits
          // follow. \x1F600 is refused at its fifth digit; that character needs \xd83d\xde00.
          unit = unit * base + d;
          if (unit > 0xFFFF) return std::nullopt;  // beyond one UTF-16 unit
          ++digits;
          ++i;
        }
        if (digits == 0 || !joiner.Add(out, unit)) return std::nullopt;
      } else {
        return std::nullopt;  // an unknown escape: a hand-typed "C:\Users" is no value
      }
      chopLimit = out.size();
    } else if (c == '"') {
      ++i;
      anyQuotes = true;
      inQuotes = !inQuotes;
      if (!inQuotes) {
        skipBlanks();
        chopLimit = out.size();
      }
    } else if (c == ',' && !inQuotes) {
      return std::nullopt;  // an unquoted comma makes a list
    } else {
      const auto byte = static_cast<unsigned char>(c);
      if ((byte < 0x20 && c != '\t') || joiner.Pending()) return std::nullopt;
      out += c;
      ++i;
    }
  }
  if (inQuotes || joiner.Pending()) return std::nullopt;
  // Only literal blanks go: "a" and two blanks gives "a", while a\t and a blank keeps its tab,
  // since chopLimit stands behind it. With quotes, the blanks after the closing one were skipped
  // already.
  if (!anyQuotes) {
    while (out.size() > chopLimit && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
  }
  if (!IsValidUtf8(out)) return std::nullopt;
  // This looks at the decoded text, so quotes or escapes around an "@" do not hide a typed value.
  // "@@Size(1)" is the plain text "@Size(1)" as EscapeValue wrote it.
  if (out.starts_with("@@")) {
    out.erase(0, 1);
  } else if (IsTypedValue(out)) {
    return std::nullopt;
  }
  return out;
}

std::string EscapeKey(std::string_view key) {
  std::string out;
  size_t i = 0;
  // U+00E9 becomes %E9 and U+20AC becomes %U20AC: these are UTF-16 units, not UTF-8 bytes.
  auto appendUnit = [&out](uint32_t unit) {
    if (unit <= 0xFF) {
      out += '%';
      out += kHexUpper[unit >> 4];
      out += kHexUpper[unit & 0xF];
    } else {
      out += "%U";
      for (int shift = 12; shift >= 0; shift -= 4) out += kHexUpper[(unit >> shift) & 0xF];
    }
  };
  while (i < key.size()) {
    const auto byte = static_cast<unsigned char>(key[i]);
    if (byte == '/') {
      // A real backslash goes to the last branch and becomes %5C, so the two stay apart on
      // reading.
      out += '\\';
      ++i;
    } else if (IsAsciiLetterOrDigit(byte) || byte == '_' || byte == '-' || byte == '.') {
      out += key[i++];
    } else {
      const char32_t cp = DecodeUtf8(key, i);
      if (cp >= 0x10000) {
        // U+1F600 leaves 0xF600, which splits into 0x3D and 0x200 and is written %UD83D%UDE00.
        appendUnit(0xD800 + ((cp - 0x10000) >> 10));
        appendUnit(0xDC00 + ((cp - 0x10000) & 0x3FF));
      } else {
        appendUnit(cp);
      }
    }
  }
  return out;
}

std::optional<std::string> UnescapeKey(std::string_view raw) {
  std::string out;
  Utf16Joiner joiner;
  size_t i = 0;
  while (i < raw.size()) {
    const char c = raw[i];
    if (c == '%' && i + 1 < raw.size()) {
      // "U" is no hex digit, so the wide form cannot be mistaken for a two-digit one.
      const bool wide = raw[i + 1] == 'U';
      const size_t first = i + (wide ? 2 : 1);
      const size_t count = wide ? 4 : 2;
      uint32_t unit = 0;
      bool ok = first + count <= raw.size();
      for (size_t k = 0; ok && k < count; ++k) {
        const int d = HexDigitValue(raw[first + k]);
        ok = d >= 0;
        // For a bad digit the -1 wraps around here, but ok is false by then and unit is not used.
        unit = unit * 16 + static_cast<uint32_t>(d);
      }
      if (ok) {
        if (!joiner.Add(out, unit)) return std::nullopt;
        i = first + count;
        continue;
      }
      // A "%" that starts no escape stands for itself, as QSettings reads it.
    }
    if (joiner.Pending()) return std::nullopt;
    out += c == '\\' ? '/' : c;
    ++i;
  }
  if (joiner.Pending() || !IsValidUtf8(out)) return std::nullopt;
  return out;
}

}  // namespace pictavo::ini
