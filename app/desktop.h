#pragma once
// The desktop the program runs on, as the program's entry sees it: a backend
// made only once the command line asks for windows, and the event loop. The
// entry keeps the order of the calls; each desktop keeps what must happen
// inside them.
#include <string>

namespace pictavo {
class Backend;
class Runtime;
}  // namespace pictavo

namespace pictavo::app {

class Desktop {
 public:
  virtual ~Desktop() = default;

  // The name this machine goes by, which a file manager's file: URIs may
  // give; asked before Start.
  virtual std::string MachineName() const = 0;

  // Readies the toolkit and makes the backend; called once, after the
  // command line has been read and before anything else of the desktop.
  virtual Backend& Start() = 0;
  // The run time made on that backend; the backend feeds it from now on.
  virtual void Attach(Runtime& runtime) = 0;
  // Runs the windows until the program ends; its exit status.
  virtual int Run() = 0;
};

}  // namespace pictavo::app
