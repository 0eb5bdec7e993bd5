// libFuzzer harness: any bytes as a settings file. Reading must never fail, and
// a value written into any file must read back exactly, before and after the
// file is serialized and read again, with the lines around it unchanged.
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

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  IniDocument document = IniDocument::Parse(bytes);
  for (std::string_view key : kKeys) (void)document.Find("Startup", key);

  // Nothing changed: the file comes back byte for byte.
  Check(document.Serialize() == bytes);

  // The value: the input's first line when it is text, so the fuzzer steers it.
  std::string value(bytes.substr(0, std::min<size_t>(bytes.find('\n'), 200)));
  if (!pictavo::ini::IsValidUtf8(value)) value = " 10";
  Check(pictavo::ini::UnescapeValue(pictavo::ini::EscapeValue(value)) == value);

  document.Set("Startup", "Timer", value);
  Check(document.Find("Startup", "Timer") == value);
  const IniDocument reread = IniDocument::Parse(document.Serialize());
  Check(reread.Find("Startup", "Timer") == value);
  for (std::string_view key : kKeys) {
    if (key != "Timer") Check(reread.Find("Startup", key) == IniDocument::Parse(bytes).Find("Startup", key));
  }
  return 0;
}
