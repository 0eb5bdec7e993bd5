/*
 * Turns Qt's mouse events into presses, clicks and double-clicks of the control or form in
 * target_. Events arrive through the event filter, once TakeWidgetsMouse has installed it, or by
 * direct calls from a widget's own handlers. leftDown_ ties a left press to its release: Press
 * sets it, Release uses it up and DoubleClick clears it. While the target is std::monostate
 * nothing is reported.
 */
#include "platform/qt/peers/mouse_report.h"

#include <QMouseEvent>
#include <QWidget>
#include <optional>

#include "platform/qt/mapping/twips_geometry.h"
#include "platform/runtime/user_input.h"

namespace pictavo::qt {
namespace {

std::optional<MouseButton> ButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return MouseButton::Left;
    case Qt::RightButton: return MouseButton::Right;
    case Qt::MiddleButton: return MouseButton::Middle;
    default: return std::nullopt;
  }
}

}  // namespace

MouseReport::MouseReport(QWidget& widget, const PeerContext& context, Target target,
                         std::function<QPoint()> clientOrigin)
    : widget_(widget), context_(context), target_(target), clientOrigin_(std::move(clientOrigin)) {}

void MouseReport::TakeWidgetsMouse() { widget_.installEventFilter(this); }

bool MouseReport::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &widget_) return false;
  switch (event->type()) {
    // Taken whether reported or not, as the widget's own handling would.
    case QEvent::MouseButtonPress: Press(static_cast<QMouseEvent*>(event)); return true;
    case QEvent::MouseButtonRelease: Release(static_cast<QMouseEvent*>(event)); return true;
    case QEvent::MouseButtonDblClick: DoubleClick(static_cast<QMouseEvent*>(event)); return true;
    default: return false;
  }
}

bool MouseReport::Press(QMouseEvent* event) {
  if (std::holds_alternative<std::monostate>(target_)) return false;
  const std::optional<MouseButton> button = ButtonOf(event->button());
  if (!button) return false;
  if (*button == MouseButton::Left) {
    // Only remembered here: the click is reported by Release, if the button comes up over the
    // widget.
    leftDown_ = true;
    return true;
  }
  // Coordinates count from the target's own origin: with a border of 2 pixels, a press at widget
  // pixel (12, 7) becomes (10, 5) before it is turned into twips.
  const QPoint pixel = event->position().toPoint() - (clientOrigin_ ? clientOrigin_() : QPoint());
  const float x = TwipsOfPixels(pixel.x(), context_.twipsPerPixel);
  const float y = TwipsOfPixels(pixel.y(), context_.twipsPerPixel);
  // get_if gives a pointer to the stored Control*, hence the double dereference. The empty target
  // was turned away above, so the other branch must hold a Form*.
  if (Control* const* control = std::get_if<Control*>(&target_))
    context_.input.Press(**control, *button, x, y);
  else
    context_.input.PressForm(*std::get<Form*>(target_), *button, x, y);
  return true;
}

bool MouseReport::Release(QMouseEvent* event) {
  if (std::holds_alternative<std::monostate>(target_) || event->button() != Qt::LeftButton) return false;
  // Qt sends the release to the widget that took the press even when the mouse has left it, so the
  // position has to be checked.
  const bool clicked = leftDown_ && widget_.rect().contains(event->position().toPoint());
  // Cleared before the report, so that events handled during the click do not find it still set.
  leftDown_ = false;
  if (!clicked) return true;
  if (Control* const* control = std::get_if<Control*>(&target_))
    context_.input.Click(**control);
  else
    context_.input.ClickForm(*std::get<Form*>(target_));
  return true;
}

bool MouseReport::DoubleClick(QMouseEvent* event) {
  // Qt sends a quick second press of any button as a double-click; only the
  // left button's is one for the run time, the others press again.
  if (event->button() != Qt::LeftButton) return Press(event);
  if (std::holds_alternative<std::monostate>(target_)) return false;
  // Qt sends press, release, double-click, release. With the flag down, the last release makes no
  // click, and the run time gets one click and one second click.
  leftDown_ = false;
  if (Control* const* control = std::get_if<Control*>(&target_))
    context_.input.SecondClick(**control);
  else
    context_.input.SecondClickForm(*std::get<Form*>(target_));
  return true;
}

// The left button reports at once and leaves leftDown_ alone, so an entry needs no release.
// Without an entry, or with a target that is not a control, nothing is reported and the result is
// false.
bool MouseReport::PressEntry(QMouseEvent* event, std::optional<int> entry) {
  if (event->button() != Qt::LeftButton) return Press(event);
  Control* const* list = std::get_if<Control*>(&target_);
  if (!list || !entry) return false;
  context_.input.ClickEntry(**list, *entry);
  return true;
}

bool MouseReport::DoubleClickEntry(QMouseEvent* event, std::optional<int> entry) {
  if (event->button() != Qt::LeftButton) return Press(event);
  Control* const* list = std::get_if<Control*>(&target_);
  if (!list || !entry) return false;
  context_.input.SecondClickEntry(**list, *entry);
  return true;
}

}  // namespace pictavo::qt
