#pragma once
// The settings store over one INI file, in the layout Qt's QSettings (IniFormat)
// reads and writes for text values: "[Section]" lines and "Key=Value" lines.
// Every call reads the file afresh; every save rewrites it whole and atomically,
// keeping the other lines as they were.
#include <string>

#include "platform/runtime/settings_store.h"
#include "platform/store/settings_file_io.h"

namespace pictavo {

class IniSettingsStore : public SettingsStore {
 public:
  // filePath: the store's file (DefaultSettingsPath() for the program). The
  // application argument of the calls is not used: one file is one application.
  explicit IniSettingsStore(std::string filePath, store::SaveStageHook saveHook = {});

  // The stored text, or defaultValue when the key is absent, cannot be read or
  // the file itself cannot be read.
  std::string GetSetting(const std::string& application, const std::string& section,
                         const std::string& key, const std::string& defaultValue) override;
  // Raises RuntimeError 380 for a section, key or value that is not valid UTF-8,
  // an empty key, or an entry longer than a line may be (it could not be read
  // back); 76 or 70 when the file cannot be written (see ReplaceFileAtomically).
  // A file that cannot be read is replaced by one holding only the new value.
  void SaveSetting(const std::string& application, const std::string& section,
                   const std::string& key, const std::string& value) override;

  const std::string& FilePath() const { return filePath_; }

 private:
  std::string filePath_;
  store::SaveStageHook saveHook_;
};

}  // namespace pictavo
