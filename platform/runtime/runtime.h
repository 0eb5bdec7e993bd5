#pragma once
// The run time of one program run: the screen and App objects, the loaded
// windows, the active window and modal state, timers, message boxes, and the
// dispatch of every event that comes from outside (input, ticks).
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/backend.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/picture.h"

namespace pictavo {

class FileSystem;
class Form;
class FormSlotBase;
class Timer;

// Thrown to unwind every handler when the program ends; no trap catches it.
struct ProgramEnded {};

class Runtime {
 public:
  explicit Runtime(Backend& backend, std::string title = "Pictavo");
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Backend& Platform() { return backend_; }
  FileSystem& Files();

  // Screen object.
  float ScreenWidth();
  float ScreenHeight();
  float TwipsPerPixel();
  int ScreenMousePointer() const { return screenPointer_; }
  void SetScreenMousePointer(int pointer);

  // App object.
  std::string AppPath();
  bool PrevInstance();

  // Windows.
  void RegisterSlot(FormSlotBase& slot);
  void UnregisterSlot(FormSlotBase& slot);
  FormSlotBase* FindSlot(const std::string& name) const;
  const std::vector<FormSlotBase*>& Slots() const { return slots_; }
  void Unload(Form& form);
  Form* ActiveForm() const { return active_; }
  // A window that takes no input (another is modal) is not made active
  // meanwhile; it becomes active when the last modal window goes.
  void Activate(Form* form);
  // False while another window is shown modal.
  bool TakesInput(const Form& form) const;
  Form* TopModal() const { return modalStack_.empty() ? nullptr : modalStack_.back(); }

  // Ends the program: every window goes, no further handler runs.
  [[noreturn]] void End();
  bool Ended() const { return ended_; }
  // Unwinds when the program ended meanwhile (a handler or a dialog may end it).
  void CheckEnded() const;

  // Runs an event that comes from outside: an error no trap caught ends that
  // handler with the unexpected-error message; the end of the program unwinds.
  void Dispatch(const std::function<void()>& event);
  // An event is being handled (a message box or a modal window may be waiting
  // inside it): what comes from outside waits for its end.
  bool HandlingEvent() const { return depth_ > 0; }
  // Dispatches an event from outside once no event is being handled: at
  // once, or right after the event being handled returns.
  void DispatchWhenIdle(std::function<void()> event);

  void MsgBox(const std::string& text, MessageStyle style);
  void ShowUnexpectedError(int number);

  // Pictures, through the backend's store.
  Picture LoadPicture(const std::string& path);
  void SavePicture(const Picture& picture, const std::string& path);

  // Timers.
  void TimerChanged(Timer& timer);
  void TimerGone(Timer& timer);
  int64_t NextTimerDue() const;
  void RunDueTimers(int64_t now);

  // Waits in a nested loop until done(); unwinds when the program ended meanwhile.
  void WaitUntil(const std::function<bool()>& done);

 private:
  friend class Form;
  friend class FormSlotBase;
  void FormLoaded(Form& form);
  void ShowModal(Form& form);
  void FormHidden(Form& form);
  void SetActive(Form* form);
  void RescheduleTimers();

  Backend& backend_;
  std::string title_;
  int screenPointer_ = 0;
  std::vector<FormSlotBase*> slots_;
  Form* active_ = nullptr;
  Form* activeAfterModal_ = nullptr;  // asked for while a modal window was open
  std::vector<Form*> modalStack_;
  std::vector<std::unique_ptr<Form>> unloaded_;  // kept until the outermost event returns
  std::vector<Timer*> timers_;
  bool ended_ = false;
  int depth_ = 0;
  std::deque<std::function<void()>> waiting_;  // for the event being handled to return
};

}  // namespace pictavo
