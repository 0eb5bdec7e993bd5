/*
 * Reads and writes settings straight in the public map: saving replaces the earlier value, and a
 * missing key yields the caller's default without being stored.
 */
#include "platform/headless/memory_settings_store.h"

namespace pictavo {

std::string MemorySettings::GetSetting(const std::string&, const std::string&, const std::string& key,
                                       const std::string& defaultValue) {
  const auto found = values.find(key);
  return found == values.end() ? defaultValue : found->second;
}

void MemorySettings::SaveSetting(const std::string&, const std::string&, const std::string& key,
                                 const std::string& value) {
  values[key] = value;
}

}  // namespace pictavo
