#include "platform/store/ini_settings_store.h"

#include <utility>

#include "platform/runtime/errors.h"
#include "platform/store/ini_document.h"
#include "platform/store/ini_text_codec.h"

namespace pictavo {

IniSettingsStore::IniSettingsStore(std::string filePath, store::SaveStageHook saveHook)
    : filePath_(std::move(filePath)), saveHook_(std::move(saveHook)) {}

std::optional<std::string> IniSettingsStore::ReadFile() {
  if (!tidied_) {
    tidied_ = true;
    store::RemoveAbandonedSaves(filePath_);
  }
  store::SettingsFileRead read = store::ReadSettingsFile(filePath_);
  if (read.state == store::FileState::Unreadable) readFailed_ = true;
  if (read.state != store::FileState::Read) return std::nullopt;
  return std::move(read.bytes);
}

std::string IniSettingsStore::GetSetting(const std::string& /*application*/,
                                         const std::string& section, const std::string& key,
                                         const std::string& defaultValue) {
  const std::optional<std::string> bytes = ReadFile();
  if (!bytes) return defaultValue;
  return ini::IniDocument::Parse(*bytes).Find(section, key).value_or(defaultValue);
}

void IniSettingsStore::SaveSetting(const std::string& /*application*/, const std::string& section,
                                   const std::string& key, const std::string& value) {
  if (key.empty() || !ini::IsValidUtf8(section) || !ini::IsValidUtf8(key) ||
      !ini::IsValidUtf8(value)) {
    Raise(ErrorNumber::InvalidPropertyValue, "setting " + section + "/" + key + " is not UTF-8 text");
  }
  if (ini::IniDocument::EntryLine(key, value).size() > ini::kMaxLineBytes) {
    Raise(ErrorNumber::InvalidPropertyValue, "setting " + section + "/" + key + " is too long");
  }
  const std::optional<std::string> bytes = ReadFile();
  // Writing now would put the program's values (defaults, most likely) over
  // settings the user still has and may mend.
  if (readFailed_) Raise(ErrorNumber::PermissionDenied, "settings file " + filePath_ + " could not be read: kept as it is");
  ini::IniDocument document = ini::IniDocument::Parse(bytes.value_or(std::string()));
  document.Set(section, key, value);
  store::ReplaceFileAtomically(filePath_, document.Serialize(), saveHook_);
}

}  // namespace pictavo
