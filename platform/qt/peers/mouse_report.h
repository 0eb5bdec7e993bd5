#pragma once
// The plain mouse of what only shows something, a control or the window
// where no control is: a left click (pressed and released over it) clicks,
// a double-click's second press double-clicks, and other buttons press as
// they go down, so that a pop-up menu opens on the press.
#include <QObject>
#include <QPoint>
#include <functional>
#include <optional>
#include <variant>

#include "platform/qt/peers/peer_context.h"

class QMouseEvent;
class QWidget;

namespace pictavo {
class Control;
class Form;
}  // namespace pictavo

namespace pictavo::qt {

class MouseReport : public QObject {
 public:
  // A control's events, a window's own, or nothing once the model is gone.
  using Target = std::variant<std::monostate, Control*, Form*>;

  // `clientOrigin` is where the target's own coordinates start in the
  // widget (inside a border).
  MouseReport(QWidget& widget, const PeerContext& context, Target target,
              std::function<QPoint()> clientOrigin = {});

  void SetTarget(Target target) { target_ = target; }
  // Takes the widget's presses, releases and double-clicks, in place of its own handling.
  void TakeWidgetsMouse();

  // Each returns true when the event was reported.
  bool Press(QMouseEvent* event);
  bool Release(QMouseEvent* event);
  bool DoubleClick(QMouseEvent* event);
  // A list's: the left button clicks the entry under it, and its second
  // press double-clicks it (nothing off the entries); other buttons press
  // the list as above.
  bool PressEntry(QMouseEvent* event, std::optional<int> entry);
  bool DoubleClickEntry(QMouseEvent* event, std::optional<int> entry);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& widget_;
  const PeerContext& context_;
  Target target_;
  std::function<QPoint()> clientOrigin_;
  bool leftDown_ = false;
};

}  // namespace pictavo::qt
