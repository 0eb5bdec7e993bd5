// libFuzzer harness: any bytes as a settings file, read and written through
// the store (and so through QSettings). Reading must never fail nor wait, a
// file that was read is saved to, and a value written into any file must read
// back exactly, with the other keys of its section as they were.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/runtime/errors.h"
#include "platform/store/ini_settings_store.h"

namespace {

constexpr const char* kKeys[] = {"Directory", "Timer", "Color", "Loop", "Cursor", "Frame"};
// The root section and "General" have headers of their own; 写真 needs escapes.
constexpr const char* kSections[] = {"Startup", "", "General", "写真"};

void Check(bool condition) {
  if (!condition) std::abort();
}

// A folder of its own for the run; each input gets a file name of its own,
// since QSettings tells a changed file by its size and time to the millisecond.
std::string NextFile() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/pictavo-fuzz-settings-XXXXXX";
    Check(::mkdtemp(pattern) != nullptr);
    static const std::string made = pattern;
    std::atexit([] { ::rmdir(made.c_str()); });
    return made;
  }();
  static unsigned long count = 0;
  return folder + "/" + std::to_string(count++) + ".ini";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string file = NextFile();
  if (FILE* out = std::fopen(file.c_str(), "wb")) {
    Check(std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size());
    std::fclose(out);
  }

  // The input steers what is written: its last byte picks the key and section,
  // its first line is the value (when the store takes it).
  const unsigned selector = size == 0 ? 0 : data[size - 1];
  const std::string key = kKeys[selector % std::size(kKeys)];
  const std::string section = kSections[(selector / std::size(kKeys)) % std::size(kSections)];
  std::string value = bytes.substr(0, std::min<size_t>(bytes.find('\n'), 200));

  pictavo::IniSettingsStore store(file);
  std::string before[std::size(kKeys)];
  for (size_t i = 0; i < std::size(kKeys); ++i) before[i] = store.GetSetting("Pictavo", section, kKeys[i], "<absent>");
  Check(!store.ReadFailed());
  try {
    store.SaveSetting("Pictavo", section, key, value);
  } catch (const pictavo::RuntimeError& error) {
    Check(error.Code() == 380);  // text the store refuses; then a plain one
    value = " 10";
    store.SaveSetting("Pictavo", section, key, value);
  }
  pictavo::IniSettingsStore reread(file);
  Check(reread.GetSetting("Pictavo", section, key, "<absent>") == value);
  for (size_t i = 0; i < std::size(kKeys); ++i) {
    if (kKeys[i] != key) Check(reread.GetSetting("Pictavo", section, kKeys[i], "<absent>") == before[i]);
  }
  ::unlink(file.c_str());
  return 0;
}
