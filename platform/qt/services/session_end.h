#pragma once
// The end of the user's session, or a plain kill: SIGTERM and SIGHUP (what
// a logout sends), and the session manager's request to save (Qt's
// commitDataRequest), end the program as the close box of its main window
// does, so that its settings are saved once and the single copy's lock is
// freed. The signal only wakes the event loop (a pipe); the closing is done
// there, a step a tick: a dialog of Qt's is closed (its Cancel, or the OK of
// a message), then a modal window of the program's, and once no event is
// being handled, every loaded window the task bar lists (the main window),
// until the program has ended.
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <memory>

namespace pictavo {
class Runtime;
class UserInput;
}  // namespace pictavo

namespace pictavo::qt {

class SessionEnd : public QObject {
 public:
  // Takes SIGTERM and SIGHUP for the rest of the process's life; one at a time.
  SessionEnd(Runtime& runtime, UserInput& input);
  ~SessionEnd() override;
  SessionEnd(const SessionEnd&) = delete;
  SessionEnd& operator=(const SessionEnd&) = delete;

  // Starts ending the program, as a signal does; again while ending, nothing.
  void Begin();

 private:
  void Step();

  Runtime& runtime_;
  UserInput& input_;
  std::unique_ptr<QSocketNotifier> wake_;
  QTimer steps_;
  bool ending_ = false;
};

}  // namespace pictavo::qt
