// libFuzzer harness: any bytes as a settings file. Reading must never fail, an
// unchanged file must serialize byte for byte, and a value written into any file
// must read back exactly, before and after the file is serialized and read
// again, with the other keys of its group unchanged.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/store/ini_document.h"
#include "platform/store/ini_text_codec.h"

namespace {

using pictavo::ini::IniDocument;

constexpr std::string_view kKeys[] = {"Directory", "Timer", "Color", "Loop", "Cursor", "Frame"};
// The root group and "General" have headers of their own; 写真 needs escapes.
constexpr std::string_view kGroups[] = {"Startup", "", "General", "写真"};

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const IniDocument original = IniDocument::Parse(bytes);
  Check(original.Serialize() == bytes);

  // The input steers what is written: its last byte picks the key and group,
  // its first line (when it is text) is the value.
  const unsigned selector = size == 0 ? 0 : data[size - 1];
  const std::string_view key = kKeys[selector % std::size(kKeys)];
  const std::string_view group = kGroups[(selector / std::size(kKeys)) % std::size(kGroups)];
  std::string value(bytes.substr(0, std::min<size_t>(bytes.find('\n'), 200)));
  if (!pictavo::ini::IsValidUtf8(value)) value = " 10";
  Check(pictavo::ini::UnescapeValue(pictavo::ini::EscapeValue(value)) == value);

  IniDocument document = original;
  document.Set(group, key, value);
  Check(document.Find(group, key) == value);
  const IniDocument reread = IniDocument::Parse(document.Serialize());
  Check(reread.Find(group, key) == value);
  for (std::string_view other : kKeys) {
    if (other != key) Check(reread.Find(group, other) == original.Find(group, other));
  }
  return 0;
}
