#include "settings/settings_save.h"

#include <string>
#include <vector>

#include "ui/shared/module1.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/error_trap.h"
#include "platform/runtime/settings_store.h"
#include "settings/settings_keys.h"
#include "settings/settings_messages.h"
#include "ui/file_selection/form1.h"

namespace pictavo::app {

using namespace settings_keys;

void SaveSettings(Module1& module, Form1& form1) {
  SettingsStore& store = module.Rt().Platform().Settings();
  // The restore has told the user: these values came from the defaults, and
  // the stored ones are kept for the user to mend.
  if (store.ReadFailed()) return;

  const std::string folder = form1.Dir1.Path();
  const Color color = form1.Shape1.BackColor();
  const int16_t hideCursor = form1.Check1.GetValue();
  const int16_t frame = form1.Check2.GetValue();

  const auto save = [&store](const char* key, std::string text) {
    return Do([&store, key, text] { store.SaveSetting(kApplication, kSection, key, text); });
  };
  // One write of the file for the six values: a value the store cannot hold
  // is refused at its own step, a failure to write once, at the commit.
  store.BeginBatch();
  const std::vector<Step> steps = {
      save(kDirectory, folder),
      save(kTimer, module.TimerSeconds),  // as held: it may carry a leading space or a fraction
      save(kColor, DecimalText(color)),
      save(kLoop, DecimalText(module.EndlessFlag)),
      save(kCursor, DecimalText(hideCursor)),
      save(kFrame, DecimalText(frame)),
      Do([&store] { store.CommitBatch(); }),
  };
  // The program ends after the save whatever happens here: the others are
  // still written. A store that cannot be written is told once; a value the
  // store cannot hold, each time.
  bool notWritten = false;
  RunTrapped(steps, [&module, &notWritten](const RuntimeError& error, int) {
    const ErrorNumber number = error.Number();
    if (number == ErrorNumber::PermissionDenied || number == ErrorNumber::PathNotFound) {
      notWritten = true;
    } else {
      module.Rt().ShowUnexpectedError(error.Code());
    }
    return Flow::Next();
  });
  if (notWritten) ShowSettingsNotSaved(module.Rt(), store);
}

}  // namespace pictavo::app
