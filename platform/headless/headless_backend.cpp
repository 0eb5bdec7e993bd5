/*
 * Stands in for a desktop under a script. What the program shows goes out as transcript lines
 * through Print, while dialogs take their results from queues that must be filled before they
 * open. Time moves in AdvanceClock, which runs the timers that fall due on the way. A wait on
 * something not yet done is passed to the modal loop, so that loop must be set first.
 */
#include "platform/headless/headless_backend.h"

#include <algorithm>

#include "platform/runtime/form.h"
#include "platform/runtime/menu.h"
#include "platform/runtime/runtime.h"

namespace pictavo {

// Escaping line breaks keeps a quoted text on one transcript line; other control characters, such
// as a tab, pass through unchanged.
std::string QuoteText(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    switch (c) {
      case '"': quoted += "\\\""; break;
      case '\\': quoted += "\\\\"; break;
      case '\r': quoted += "\\r"; break;
      case '\n': quoted += "\\n"; break;
      default: quoted += c;
    }
  }
  return quoted + "\"";
}

HeadlessBackend::HeadlessBackend(std::string programFolder, PictureStore& pictures, SettingsStore& settings)
    : programFolder_(std::move(programFolder)), pictures_(pictures), settings_(settings) {
  // The callback reads volumeRoots_ when it is called, so roots added after construction count
  // too. It takes the member programFolder_ because the parameter has been moved from.
  files_ = std::make_unique<VolumeFileSystem>(
      [this] {
        std::vector<Volume> volumes;
        for (const std::string& root : volumeRoots_) volumes.push_back({root, root});
        return volumes;
      },
      programFolder_, /*changeProcessFolder=*/false);
}

void HeadlessBackend::AddVolume(const std::string& root) { volumeRoots_.push_back(root); }

void HeadlessBackend::Print(const std::string& line) {
  if (print_) print_(line);
}

void HeadlessBackend::MessageBox(const std::string& text, MessageStyle style, const std::string& title) {
  messages_.push_back({style, title, text});
  Print("msgbox " + std::to_string(static_cast<int>(style)) + " " + QuoteText(title) + " " + QuoteText(text));
}

bool HeadlessBackend::ColorDialog(int32_t& color, int flags) {
  Print("dialog color Flags=" + std::to_string(flags) + " Color=" + std::to_string(color));
  // The line is printed first, so the transcript ends with the dialog that had no answer. An empty
  // queue throws; a queued nullopt means the user cancelled and leaves color as it was.
  if (colorAnswers_.empty()) throw NoAnswerQueued("a colour dialog opened with no answer queued");
  const std::optional<int32_t> answer = colorAnswers_.front();
  colorAnswers_.pop_front();
  if (!answer) return false;
  color = *answer;
  return true;
}

bool HeadlessBackend::SaveDialog(std::string& fileName, const std::string& filter, int flags) {
  Print("dialog save Filter=" + QuoteText(filter) + " FileName=" + QuoteText(fileName) +
        " Flags=" + std::to_string(flags));
  if (saveAnswers_.empty()) throw NoAnswerQueued("a save dialog opened with no answer queued");
  const std::optional<std::string> answer = saveAnswers_.front();
  saveAnswers_.pop_front();
  if (!answer) return false;
  fileName = *answer;
  return true;
}

void HeadlessBackend::ShowHelp(const std::string& helpFile, int command) {
  Print("help " + QuoteText(helpFile) + " " + std::to_string(command));
}

void HeadlessBackend::ShowPopup(Form& form, Menu& menu, std::optional<PopupPlace> at) {
  // The menu and form are borrowed pointers, and the call returns with the pop-up still open until
  // ClosePopup clears them.
  popup_ = &menu;
  popupForm_ = &form;
  popupPlace_ = at;
  std::string line = "popup";
  for (Menu* item : menu.VisibleItems()) line += " " + item->Name();
  Print(line);
}

void HeadlessBackend::WaitUntil(const std::function<bool()>& done) {
  if (done()) return;
  if (!modalLoop_) throw std::logic_error("a modal wait with nothing to play");
  modalLoop_(done);
}

void HeadlessBackend::AdvanceClock(int64_t milliseconds) {
  const int64_t target = now_ + milliseconds;
  // From 100, advancing by 50 with a timer due at 120 runs it at 120 and ends at 150. The loop
  // counts on ScheduleTimers being called with a new time during RunDueTimers, or it would repeat
  // the same one.
  while (runtime_ && nextDue_ >= 0 && nextDue_ <= target && !runtime_->Ended()) {
    now_ = std::max(now_, nextDue_);
    runtime_->RunDueTimers(now_);
  }
  now_ = std::max(now_, target);  // a nested wait may have run past it
}

void HeadlessBackend::FormUnloaded(Form& form) {
  // Without this, popup_ and popupForm_ would outlive the form they point to.
  if (popupForm_ == &form) ClosePopup();
}

void HeadlessBackend::PictureLoading(const std::string& path, int screenPointer) {
  Print("load " + QuoteText(path) + " pointer=" + std::to_string(screenPointer));
}

void HeadlessBackend::ProgramEnded() {
  ClosePopup();
  Print("end");
}

}  // namespace pictavo
