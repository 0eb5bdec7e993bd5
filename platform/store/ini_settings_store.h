#pragma once
// The settings store over one INI file, in the layout Qt's QSettings (IniFormat)
// reads and writes for text values: "[Section]" lines and "Key=Value" lines.
// Every call reads the file afresh; every save rewrites it whole and atomically,
// keeping the other lines as they were.
#include <optional>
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
  // the file itself cannot be read. The first call of either kind takes away
  // what saves killed in an earlier run left beside the file.
  std::string GetSetting(const std::string& application, const std::string& section,
                         const std::string& key, const std::string& defaultValue) override;
  // Raises RuntimeError 380 for a section, key or value that is not valid UTF-8,
  // an empty key, or an entry longer than a line may be (it could not be read
  // back); 76 or 70 when the file cannot be written (see ReplaceFileAtomically);
  // 70 once ReadFailed(), without writing.
  void SaveSetting(const std::string& application, const std::string& section,
                   const std::string& key, const std::string& value) override;
  // True once a read found the file there but could not read it (see
  // store::FileState::Unreadable), even when it could be read again later:
  // what the program holds then did not come from it.
  bool ReadFailed() const override { return readFailed_; }
  std::string Location() const override { return filePath_; }

  const std::string& FilePath() const { return filePath_; }

 private:
  // The file's bytes, or nothing when it is absent or cannot be read.
  std::optional<std::string> ReadFile();

  std::string filePath_;
  store::SaveStageHook saveHook_;
  bool tidied_ = false;
  bool readFailed_ = false;
};

}  // namespace pictavo
