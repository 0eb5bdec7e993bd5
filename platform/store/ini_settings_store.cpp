#include "platform/store/ini_settings_store.h"

#include <utility>

#include "platform/runtime/errors.h"
#include "platform/store/ini_document.h"
#include "platform/store/ini_text_codec.h"

namespace pictavo {

IniSettingsStore::IniSettingsStore(std::string filePath, store::SaveStageHook saveHook)
    : filePath_(std::move(filePath)), saveHook_(std::move(saveHook)) {}

std::string IniSettingsStore::GetSetting(const std::string& /*application*/,
                                         const std::string& section, const std::string& key,
                                         const std::string& defaultValue) {
  const std::optional<std::string> bytes = store::ReadSettingsFile(filePath_);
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
  ini::IniDocument document =
      ini::IniDocument::Parse(store::ReadSettingsFile(filePath_).value_or(std::string()));
  document.Set(section, key, value);
  store::ReplaceFileAtomically(filePath_, document.Serialize(), saveHook_);
}

}  // namespace pictavo
