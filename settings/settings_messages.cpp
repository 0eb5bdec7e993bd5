/*
 * Builds the two Japanese warnings about the settings store and shows them in an exclamation box.
 * Both get the file name, already in brackets, from one helper that gives an empty text for a
 * store without a file.
 */
#include "settings/settings_messages.h"

#include <string>

#include "platform/runtime/backend.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/settings_store.h"

namespace pictavo::app {
namespace {

// 「the file」, or nothing when the store names none.
std::string QuotedLocation(const SettingsStore& store) {
  const std::string location = store.Location();
  return location.empty() ? std::string() : "「" + location + "」";
}

void Show(Runtime& rt, const std::string& text) { rt.MsgBox(text, MessageStyle::Exclamation); }

}  // namespace

void ShowSettingsNotRead(Runtime& rt, const SettingsStore& store) {
  Show(rt, "設定ファイル" + QuotedLocation(store) + "を読み込めませんでした。\r\n" +
               "既定の設定で起動します。設定は保存されません。");
}

void ShowSettingsNotSaved(Runtime& rt, const SettingsStore& store) {
  const std::string location = QuotedLocation(store);
  // The particle に goes with the location, so without one the text is just 設定を保存できませんでした。
  Show(rt, "設定を" + (location.empty() ? location : location + "に") + "保存できませんでした。");
}

}  // namespace pictavo::app
