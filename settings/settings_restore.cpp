#include "settings/settings_restore.h"

#include <functional>
#include <string>
#include <vector>

#include "ui/shared/module1.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/error_trap.h"
#include "platform/runtime/settings_store.h"
#include "settings/settings_keys.h"
#include "settings/settings_messages.h"
#include "settings/text_number.h"
#include "ui/file_selection/form1.h"
#include "ui/slideshow/form4.h"

namespace pictavo::app {
namespace {

using namespace settings_keys;

// One step of the restore: its number, the step, and how the setting it
// belongs to starts from its default when the step fails.
struct RestoreStep {
  int number;
  Step run;
  std::function<void()> restoreDefault;
};

class Restore {
 public:
  Restore(Module1& module, Form1& form1)
      : m_(module), form1_(form1), store_(module.Rt().Platform().Settings()) {}

  void Run() {
    // Each step is one assignment; the handlers it raises (Dir1_Change,
    // Drive1_Change, HScroll1_Change, Check1_Click) run inside it.
    const auto directory = [this] { form1_.Dir1.SetPath(m_.Rt().AppPath()); };
    const auto timer = [this] {
      // Through a string: GCC 12 misreads the inlined char-pointer
      // assignment here as an overlapping copy (-Wrestrict).
      m_.TimerSeconds = std::string(kDefaultTimer);
      m_.GetForm4().Text1.SetText(m_.TimerSeconds);
      SetSliderFromInterval();
    };
    const std::vector<RestoreStep> steps = {
        {1, Do([this] { programFolder_ = m_.Rt().AppPath(); }), directory},
        {2, Do([this] { form1_.Dir1.SetPath(Stored(kDirectory, programFolder_)); }), directory},
        {3, Do([this] { form1_.File1.SetPath(form1_.Dir1.Path()); }), directory},
        // Any path on a drive names that drive.
        {4, Do([this] { form1_.Drive1.SetDrive(form1_.Dir1.Path()); }), directory},
        {5, Do([this] { m_.TimerSeconds = Stored(kTimer, kDefaultTimer); }), timer},
        // The first reference loads the interval dialog, hidden, for the whole run.
        {6, Do([this] { m_.GetForm4().Text1.SetText(m_.TimerSeconds); }), timer},
        {7, Do([this] { SetSliderFromInterval(); }), timer},
        {8, Do([this] { SetColor(Stored(kColor, kDefaultColor)); }), [this] { SetColor(kDefaultColor); }},
        {9, Do([this] { m_.GetForm4().Check1.SetValue(TextToInt16(Stored(kLoop, kDefaultLoop))); }),
         [this] { m_.GetForm4().Check1.SetValue(TextToInt16(kDefaultLoop)); }},
        {10, Do([this] { form1_.Check1.SetValue(TextToInt16(Stored(kCursor, kDefaultCursor))); }),
         [this] { form1_.Check1.SetValue(TextToInt16(kDefaultCursor)); }},
        {11, Do([this] { form1_.Check2.SetValue(TextToInt16(Stored(kFrame, kDefaultFrame))); }),
         [this] { form1_.Check2.SetValue(TextToInt16(kDefaultFrame)); }},
    };
    RunTrappedTable<RestoreStep>(steps, [this](const RuntimeError& error, const RestoreStep& failed) {
      return OnError(error, failed.restoreDefault);
    });
    // Said now, before the user changes anything in vain; the save then stays silent.
    if (store_.ReadFailed()) ShowSettingsNotRead(m_.Rt(), store_);
  }

 private:
  std::string Stored(const char* key, const std::string& defaultValue) {
    return store_.GetSetting(kApplication, kSection, key, defaultValue);
  }

  void SetSliderFromInterval() {
    m_.GetForm4().HScroll1.SetValue(ToInt16(LeadingNumber(m_.TimerSeconds)));
  }

  void SetColor(const std::string& text) { form1_.Shape1.SetBackColor(TextToInt32(text)); }

  Flow OnError(const RuntimeError& error, const std::function<void()>& restoreDefault) {
    const ErrorNumber number = error.Number();
    if (number == ErrorNumber::DeviceUnavailable || number == ErrorNumber::PathNotFound) {
      // A vanished folder or an unreachable drive: silently the program's folder.
      form1_.Dir1.SetPath(m_.Rt().AppPath());
      return Flow::Next();
    }
    // Report it, then go on as though the value had never been stored: a bad
    // value must not keep the program from starting until the store is mended.
    m_.Rt().ShowUnexpectedError(error.Code());
    restoreDefault();
    return Flow::Next();
  }

  Module1& m_;
  Form1& form1_;
  SettingsStore& store_;
  std::string programFolder_;
};

}  // namespace

void RestoreSettings(Module1& module, Form1& form1) { Restore(module, form1).Run(); }

}  // namespace pictavo::app
