/*
 * Takes key presses from Qt and passes them to the run time as virtual keys with a shift state.
 * Each test in eventFilter that fails returns false, which leaves the key to Qt's normal delivery.
 * A key that gets past them all is reported and goes no further in Qt.
 */
#include "platform/qt/peers/key_router.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include "platform/qt/mapping/key_mapping.h"
#include "platform/qt/peers/text_box_peer.h"
#include "platform/runtime/keys.h"
#include "platform/runtime/user_input.h"

namespace pictavo::qt {

bool TextEditorPassesOn(int virtualKey) {
  return virtualKey == Key::Tab || virtualKey == Key::Enter || virtualKey == Key::Escape;
}

KeyRouter::KeyRouter(UserInput& input, std::function<bool(QWidget*)> isFormWindow)
    : input_(input), isFormWindow_(std::move(isFormWindow)) {}

bool KeyRouter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  if (QApplication::activePopupWidget()) return false;
  // A window of the model shown modal is modal for Qt too; Qt's own dialogs keep their keys.
  if (QWidget* modal = QApplication::activeModalWidget(); modal && !isFormWindow_(modal)) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || !isFormWindow_(widget->window())) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const int virtualKey = VirtualKeyOf(key->key(), key->modifiers());
  // A key with no virtual key stays with Qt.
  if (virtualKey == 0) return false;
  // The test looks at the focus widget, not the watched one: a letter typed into a text box stays
  // there, while Tab goes on.
  if (dynamic_cast<TextBoxPeer*>(QApplication::focusWidget()) && !TextEditorPassesOn(virtualKey)) return false;
  key->accept();
  input_.Key(virtualKey, ShiftStateOf(key->modifiers()));
  return true;
}

}  // namespace pictavo::qt
