#pragma once
// The desktop the program runs on, as the program's entry sees it: a backend
// made only once the command line asks for windows, the hand-over of files
// between copies, and the event loop. The entry keeps the order of the
// calls; each desktop keeps what must happen inside them.
#include <functional>
#include <string>
#include <vector>

namespace pictavo {
class Backend;
class Form;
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
  // A later start's files given to the running copy: true once it has them.
  virtual bool HandOver(const std::vector<std::string>& paths) = 0;
  // From now on, files that later starts hand over are given to open, once
  // no event is being handled.
  virtual void ListenForHandOvers(std::function<void(std::vector<std::string>)> open) = 0;
  // Runs the windows until the program ends; its exit status. mainWindow
  // gives the program's main window while one is loaded, null otherwise.
  virtual int Run(std::function<const Form*()> mainWindow) = 0;
};

}  // namespace pictavo::app
