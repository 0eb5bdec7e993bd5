#pragma once
// The escapes of the INI files that Qt's QSettings (IniFormat) writes, for plain
// text values and for key and section names. A reader that returns nullopt has
// met something that is not a plain text (a list, a typed "@" value, a stray
// control byte, invalid UTF-8, an unknown escape): the caller treats it as absent.
#include <optional>
#include <string>
#include <string_view>

namespace pictavo::ini {

// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates).
bool IsValidUtf8(std::string_view bytes);

// The text after "Key=": quoted when it has a leading or trailing blank or one of
// ; , =  and with backslash escapes for quotes, backslashes and control bytes.
// The text must be valid UTF-8.
std::string EscapeValue(std::string_view text);
// Reads the raw text after "=" (comment already cut off) back into the value.
std::optional<std::string> UnescapeValue(std::string_view raw);

// Key and section names: letters, digits and _ - . as they are, "/" as "\",
// everything else as %XX or %UXXXX (UTF-16 units).
std::string EscapeKey(std::string_view key);
std::optional<std::string> UnescapeKey(std::string_view raw);

}  // namespace pictavo::ini
