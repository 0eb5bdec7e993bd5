#pragma once
// Every key that reaches a window of the program goes to the run time, which
// routes it to its own active window and focused control: so the parked main
// window's file list keeps the keyboard while the full-screen viewer has the
// real focus. The text editor of a text box is the one exception: it edits
// its text itself, and only Tab, Enter and Esc go to the run time. Keys are
// left alone while Qt's own message box, dialog or menu is open.
#include <QObject>
#include <functional>

class QWidget;

namespace pictavo {
class UserInput;
}

namespace pictavo::qt {

class KeyRouter : public QObject {
 public:
  // isFormWindow: whether a top-level widget is a window of the model.
  KeyRouter(UserInput& input, std::function<bool(QWidget*)> isFormWindow);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  UserInput& input_;
  std::function<bool(QWidget*)> isFormWindow_;
};

// True for the keys a focused text editor hands on to the run time.
bool TextEditorPassesOn(int virtualKey);

}  // namespace pictavo::qt
