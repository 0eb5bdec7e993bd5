#pragma once
// A backend without a display, for tests and the scenario runner: a screen of
// a given size, a virtual clock, message boxes that are recorded and closed
// with OK at once, dialogs answered from a queue, and drives rooted in folders.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/headless/headless_instance.h"
#include "platform/posix/volume_file_system.h"
#include "platform/runtime/backend.h"

namespace pictavo {

class Runtime;

// A dialog opened with no answer waiting: the script is wrong, not the program.
class NoAnswerQueued : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct MessageRecord {
  MessageStyle style;
  std::string title;
  std::string text;
};

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend(std::string programFolder, PictureStore& pictures, SettingsStore& settings);

  void AttachRuntime(Runtime* runtime) {
    runtime_ = runtime;
    instance_.AttachRuntime(runtime);
  }
  // Every transcript line (message boxes, dialogs, loads, pop-ups, the end).
  void SetTranscript(std::function<void(const std::string&)> print) { print_ = std::move(print); }
  // What waiting for a modal window does: the runner plays further actions.
  void SetModalLoop(std::function<void(const std::function<bool()>&)> loop) { modalLoop_ = std::move(loop); }

  // The world.
  void SetScreen(int widthPixels, int heightPixels) { screen_ = {widthPixels, heightPixels, 15.0f}; }
  void AddVolume(const std::string& root);
  void SetNotReady(const std::string& root, bool notReady) { files_->SetNotReady(root, notReady); }
  void QueueColorAnswer(std::optional<int32_t> color) { colorAnswers_.push_back(color); }
  void QueueSaveAnswer(std::optional<std::string> path) { saveAnswers_.push_back(std::move(path)); }
  // Advances the clock; due ticks run in order.
  void AdvanceClock(int64_t milliseconds);

  const std::vector<MessageRecord>& Messages() const { return messages_; }
  Menu* OpenPopup() const { return popup_; }
  // Where the open pop-up was asked to open; none: at the mouse, or none is open.
  std::optional<PopupPlace> OpenPopupPlace() const { return popupPlace_; }
  void ClosePopup() { popup_ = nullptr, popupForm_ = nullptr, popupPlace_.reset(); }

  // Backend.
  ScreenMetrics Screen() override { return screen_; }
  std::string ProgramFolder() override { return programFolder_; }
  FileSystem& Files() override { return *files_; }
  PictureStore& Pictures() override { return pictures_; }
  SettingsStore& Settings() override { return settings_; }
  HeadlessInstance& Instance() override { return instance_; }
  void MessageBox(const std::string& text, MessageStyle style, const std::string& title) override;
  bool ColorDialog(int32_t& color, int flags) override;
  bool SaveDialog(std::string& fileName, const std::string& filter, int flags) override;
  void ShowHelp(const std::string& helpFile, int command) override;
  void ShowPopup(Form& form, Menu& menu, std::optional<PopupPlace> at) override;
  void WaitUntil(const std::function<bool()>& done) override;
  int64_t NowMilliseconds() override { return now_; }
  void ScheduleTimers(int64_t nextDue) override { nextDue_ = nextDue; }
  void FormLoaded(Form&) override {}
  void FormUnloaded(Form& form) override;
  void PictureLoading(const std::string& path, int screenPointer) override;
  void ProgramEnded() override;

 private:
  void Print(const std::string& line);

  std::string programFolder_;
  PictureStore& pictures_;
  SettingsStore& settings_;
  std::vector<std::string> volumeRoots_;
  std::unique_ptr<VolumeFileSystem> files_;
  ScreenMetrics screen_;
  HeadlessInstance instance_;
  std::deque<std::optional<int32_t>> colorAnswers_;
  std::deque<std::optional<std::string>> saveAnswers_;
  std::vector<MessageRecord> messages_;
  Menu* popup_ = nullptr;
  Form* popupForm_ = nullptr;
  std::optional<PopupPlace> popupPlace_;
  int64_t now_ = 0;
  int64_t nextDue_ = -1;
  Runtime* runtime_ = nullptr;
  std::function<void(const std::string&)> print_;
  std::function<void(const std::function<bool()>&)> modalLoop_;
};

// A text as the transcript shows it: in double quotes, with \" \\ \r \n.
std::string QuoteText(const std::string& text);

}  // namespace pictavo
