#pragma once
// The per-user settings store: text values addressed by application, section
// and key. An absent key (or one that cannot be read) yields the caller's default.
#include <string>

namespace pictavo {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::string GetSetting(const std::string& application, const std::string& section,
                                 const std::string& key, const std::string& defaultValue) = 0;
  // Creates or replaces the value; a failed write leaves the previous store intact
  // and raises RuntimeError.
  virtual void SaveSetting(const std::string& application, const std::string& section,
                           const std::string& key, const std::string& value) = 0;
  // The saves between BeginBatch() and CommitBatch() are written together by
  // CommitBatch(), which raises a failure to write once; a value the store
  // cannot hold is still refused by its own SaveSetting. A store that writes
  // each value at once may ignore both.
  virtual void BeginBatch() {}
  virtual void CommitBatch() {}
  // True once the store found stored values it could not read (no permission,
  // too large, not a file): every GetSetting gave its default. Such a store
  // keeps them as they are: from then on SaveSetting raises 70 and writes nothing.
  virtual bool ReadFailed() const { return false; }
  // Where the values are kept, as the user would look for them (a file's
  // path), for messages; empty when there is no such place.
  virtual std::string Location() const { return {}; }
};

}  // namespace pictavo
