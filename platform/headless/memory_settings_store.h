#pragma once
// Settings held in memory, for the tests and the benchmark: values by key
// alone, whatever the application and section, so a caller sets them up
// with the keys the program reads.
#include <map>
#include <string>

#include "platform/runtime/settings_store.h"

namespace pictavo {

class MemorySettings : public SettingsStore {
 public:
  std::string GetSetting(const std::string& application, const std::string& section, const std::string& key,
                         const std::string& defaultValue) override;
  void SaveSetting(const std::string& application, const std::string& section, const std::string& key,
                   const std::string& value) override;
  std::map<std::string, std::string> values;  // by key
};

}  // namespace pictavo
