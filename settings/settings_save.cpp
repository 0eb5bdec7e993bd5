#include "settings/settings_save.h"

#include <string>

#include "app/module1.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/settings_store.h"
#include "settings/settings_keys.h"
#include "ui/file_selection/form1.h"

namespace pictavo::app {

using namespace settings_keys;

void SaveSettings(Module1& module, Form1& form1) {
  const std::string folder = form1.Dir1.Path();
  const Color color = form1.Shape1.BackColor();
  const int16_t hideCursor = form1.Check1.GetValue();
  const int16_t frame = form1.Check2.GetValue();

  SettingsStore& store = module.Rt().Platform().Settings();
  const auto save = [&store](const char* key, const std::string& text) {
    store.SaveSetting(kApplication, kSection, key, text);
  };
  save(kDirectory, folder);
  save(kTimer, module.TimerSeconds);  // as held: it may carry a leading space or a fraction
  save(kColor, DecimalText(color));
  save(kLoop, DecimalText(module.EndlessFlag));
  save(kCursor, DecimalText(hideCursor));
  save(kFrame, DecimalText(frame));
}

}  // namespace pictavo::app
