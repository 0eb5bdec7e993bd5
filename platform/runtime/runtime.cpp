#include "platform/runtime/runtime.h"

#include <algorithm>
#include <utility>

#include "platform/runtime/controls/timer.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/form.h"
#include "platform/runtime/form_slot.h"
#include "platform/runtime/program_instance.h"

namespace pictavo {

Runtime::Runtime(Backend& backend, std::string title) : backend_(backend), title_(std::move(title)) {}

Runtime::~Runtime() {
  // Windows go before the run time; their timers unregister themselves.
  for (FormSlotBase* slot : slots_) {
    if (std::unique_ptr<Form> form = slot->Release()) unloaded_.push_back(std::move(form));
  }
  // Removing a timer reaches the backend through RescheduleTimers, so the backend must outlive
  // this object.
  unloaded_.clear();
}

FileSystem& Runtime::Files() { return backend_.Files(); }

float Runtime::ScreenWidth() {
  const ScreenMetrics screen = backend_.Screen();
  return screen.widthPixels * screen.twipsPerPixel;
}

float Runtime::ScreenHeight() {
  const ScreenMetrics screen = backend_.Screen();
  return screen.heightPixels * screen.twipsPerPixel;
}

float Runtime::TwipsPerPixel() { return backend_.Screen().twipsPerPixel; }

void Runtime::SetScreenMousePointer(int pointer) {
  if (screenPointer_ == pointer) return;
  screenPointer_ = pointer;
  backend_.ScreenPointerChanged(pointer);
}

// Like every folder the program sees: the closing separator only at the root
// of a drive, wherever the backend found the program.
std::string Runtime::AppPath() { return FolderAsHeld(Files(), backend_.ProgramFolder()); }
bool Runtime::PrevInstance() { return backend_.Instance().AnotherCopyRuns(); }

void Runtime::RegisterSlot(FormSlotBase& slot) { slots_.push_back(&slot); }

void Runtime::UnregisterSlot(FormSlotBase& slot) {
  slots_.erase(std::remove(slots_.begin(), slots_.end(), &slot), slots_.end());
}

FormSlotBase* Runtime::FindSlot(const std::string& name) const {
  for (FormSlotBase* slot : slots_)
    if (slot->Name() == name) return slot;
  return nullptr;
}

void Runtime::FormLoaded(Form& form) {
  // Set before Load runs, as TimerChanged cancels the timers of a window that is not loaded.
  form.loaded_ = true;
  backend_.FormLoaded(form);
  form.Load.Raise();
}

void Runtime::Unload(Form& form) {
  if (!form.loaded_) return;
  form.Unload.Raise();
  CheckEnded();
  form.loaded_ = false;
  if (activeAfterModal_ == &form) activeAfterModal_ = nullptr;
  if (form.visible_) {
    form.SetShownState(false, false);
    FormHidden(form);
  }
  for (Timer* timer : timers_)
    if (&timer->Parent() == &form) timer->due_ = -1;
  RescheduleTimers();
  backend_.FormUnloaded(form);
  for (FormSlotBase* slot : slots_) {
    if (slot->Peek() == &form) {
      // A handler of this very window may still be running: keep the object
      // until the outermost event returns.
      unloaded_.push_back(slot->Release());
      break;
    }
  }
  if (depth_ == 0) unloaded_.clear();
}

void Runtime::Activate(Form* form) {
  if (form && !TakesInput(*form)) {
    // A tick behind a modal dialog must not take the keyboard from it.
    activeAfterModal_ = form;
    return;
  }
  SetActive(form);
}

void Runtime::SetActive(Form* form) {
  if (active_ == form) return;
  active_ = form;
  backend_.ActiveFormChanged(form);
}

bool Runtime::TakesInput(const Form& form) const {
  if (ended_ || !form.IsLoaded()) return false;
  const Form* modal = TopModal();
  return modal == nullptr || modal == &form;
}

void Runtime::ShowModal(Form& form) {
  modalStack_.push_back(&form);
  struct Pop {
    Runtime& rt;
    ~Pop() { rt.modalStack_.pop_back(); }
  } pop{*this};
  Activate(&form);
  WaitUntil([&form] { return !form.Visible() || !form.IsLoaded(); });
}

void Runtime::FormHidden(Form& form) {
  form.modal_ = false;
  if (active_ != &form) return;
  // The window under it becomes active: the modal one below, else the one
  // asked for meanwhile, else any shown window.
  Form* next = nullptr;
  for (auto it = modalStack_.rbegin(); it != modalStack_.rend(); ++it)
    if (*it != &form && (*it)->Visible()) { next = *it; break; }
  if (!next) {
    Form* asked = std::exchange(activeAfterModal_, nullptr);
    if (asked && asked != &form && asked->Visible() && asked->IsLoaded()) next = asked;
  }
  if (!next) {
    for (FormSlotBase* slot : slots_) {
      Form* other = slot->Peek();
      if (other && other != &form && other->Visible() && other->IsLoaded()) { next = other; break; }
    }
  }
  // The hidden window is still on the modal stack here; the next one takes input once it is off.
  SetActive(next);
}

void Runtime::End() {
  ended_ = true;
  for (Timer* timer : timers_) timer->due_ = -1;
  backend_.ScheduleTimers(-1);
  for (FormSlotBase* slot : slots_) {
    if (Form* form = slot->Peek()) {
      form->loaded_ = false;
      form->visible_ = false;
      backend_.FormUnloaded(*form);
      unloaded_.push_back(slot->Release());
    }
  }
  active_ = nullptr;
  activeAfterModal_ = nullptr;
  backend_.ProgramEnded();
  throw ProgramEnded{};
}

void Runtime::CheckEnded() const {
  if (ended_) throw ProgramEnded{};
}

void Runtime::Dispatch(const std::function<void()>& event) {
  if (ended_) return;
  ++depth_;
  try {
    event();
  } catch (const RuntimeError& error) {
    // An error no trap caught ends that handler; the program goes on.
    try {
      if (!ended_) ShowUnexpectedError(error.Code());
    } catch (const ProgramEnded&) {
    }
  } catch (const ProgramEnded&) {
  }
  --depth_;
  if (depth_ > 0) return;
  unloaded_.clear();
  if (waiting_.empty()) return;
  const std::function<void()> next = std::move(waiting_.front());
  waiting_.pop_front();
  Dispatch(next);  // and whatever waits behind it
}

void Runtime::DispatchWhenIdle(std::function<void()> event) {
  if (HandlingEvent()) waiting_.push_back(std::move(event));
  else Dispatch(event);
}

void Runtime::MsgBox(const std::string& text, MessageStyle style) {
  backend_.MessageBox(text, style, title_);
  CheckEnded();
}

void Runtime::ShowUnexpectedError(int number) {
  MsgBox("予期せぬエラー「" + std::to_string(number) + "」です。", MessageStyle::Exclamation);
}

Picture Runtime::LoadPicture(const std::string& path) {
  backend_.PictureLoading(path, screenPointer_);
  Files().RequireReadableVolume(path);
  return backend_.Pictures().Load(path);
}

void Runtime::SavePicture(const Picture& picture, const std::string& path) {
  // Nothing is written onto a drive that cannot be read.
  Files().RequireReadableVolume(path);
  backend_.Pictures().Save(picture, path);
}

void Runtime::TimerChanged(Timer& timer) {
  if (std::find(timers_.begin(), timers_.end(), &timer) == timers_.end()) timers_.push_back(&timer);
  if (!timer.Parent().IsLoaded()) timer.due_ = -1;
  RescheduleTimers();
}

void Runtime::TimerGone(Timer& timer) {
  timers_.erase(std::remove(timers_.begin(), timers_.end(), &timer), timers_.end());
  RescheduleTimers();
}

int64_t Runtime::NextTimerDue() const {
  // -1 means nothing is due, while 0 is a valid time; due times -1, 500 and 200 give 200.
  int64_t next = -1;
  for (const Timer* timer : timers_)
    if (timer->due_ >= 0 && (next < 0 || timer->due_ < next)) next = timer->due_;
  return next;
}

void Runtime::RescheduleTimers() {
  if (!ended_) backend_.ScheduleTimers(NextTimerDue());
}

void Runtime::RunDueTimers(int64_t now) {
  // One tick at a time, earliest first; a handler may switch timers on or off.
  for (;;) {
    if (ended_) return;
    Timer* due = nullptr;
    // With now at 1000, a timer due at 700 fires before one due at 900, and equal times go in
    // registration order. Fire must move due_ past now or to -1, or the loop would not end.
    for (Timer* timer : timers_)
      if (timer->due_ >= 0 && timer->due_ <= now && (!due || timer->due_ < due->due_)) due = timer;
    if (!due) break;
    Dispatch([due, now] { due->Fire(now); });
  }
  RescheduleTimers();
}

void Runtime::WaitUntil(const std::function<bool()>& done) {
  backend_.WaitUntil([&] { return ended_ || done(); });
  // After an end this throws instead of returning, so code behind the wait does not run.
  CheckEnded();
}

}  // namespace pictavo
