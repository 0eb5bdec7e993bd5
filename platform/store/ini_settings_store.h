#pragma once
// The settings store over one INI file, read and written by Qt's QSettings
// (IniFormat): "[Section]" lines and "Key=Value" lines. Every call opens the
// file afresh; a save writes it whole through QSaveFile, once for a batch of
// values. What QSettings does not check itself is checked here
// (settings_file_checks.h, README.md).
#include <map>
#include <string>

#include "platform/runtime/settings_store.h"

namespace pictavo {

class IniSettingsStore : public SettingsStore {
 public:
  // filePath: the store's file (DefaultSettingsPath() for the program); an
  // empty one is a store that reads nothing and saves nothing, and says so
  // through ReadFailed(). The application argument of the calls is not
  // used: one file is one application.
  explicit IniSettingsStore(std::string filePath);

  // The stored text, or defaultValue when the key is absent, is no plain text
  // (see PlainText in the .cpp) or the file itself cannot be read. The first
  // call of either kind takes away what a save killed in an earlier run left.
  std::string GetSetting(const std::string& application, const std::string& section,
                         const std::string& key, const std::string& defaultValue) override;
  // A value that is no UTF-8 text, or holds a U+FEFF, is kept as bytes and
  // reads back as the same bytes. Raises RuntimeError 380 for a section or
  // key that is not valid UTF-8 or holds a U+FEFF, an empty key, a value
  // with a NUL or too long to be read back, or a section QSettings writes
  // under another name (a spelling of "General" other than that one).
  // Inside a batch the value then waits for CommitBatch(); else it is
  // written at once, as CommitBatch() writes.
  void SaveSetting(const std::string& application, const std::string& section,
                   const std::string& key, const std::string& value) override;
  void BeginBatch() override { batch_ = true; }
  // Writes the values saved since BeginBatch() with one rewrite of the file.
  // Raises 76 when a file stands where a parent folder must be made; 70 for
  // every other failure to write, and once ReadFailed(), without writing.
  // The batch ends either way.
  void CommitBatch() override;
  // True once a read found the file there but could not read it (see
  // store::FileState::Unreadable), even when it could be read again later:
  // what the program holds then did not come from it.
  bool ReadFailed() const override { return readFailed_; }
  std::string Location() const override { return filePath_; }

  const std::string& FilePath() const { return filePath_; }

 private:
  // False when the file is there but cannot be read (and then ReadFailed()).
  bool CheckReadable();

  std::string filePath_;
  std::map<std::string, std::string> pending_;  // "Section/Key": values a commit writes
  bool batch_ = false;
  bool tidied_ = false;
  bool readFailed_ = false;
};

}  // namespace pictavo
