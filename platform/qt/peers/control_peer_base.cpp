#include "platform/qt/peers/control_peer_base.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

#include "platform/qt/mapping/color_mapping.h"
#include "platform/qt/mapping/font_mapping.h"
#include "platform/qt/mapping/mouse_pointer.h"
#include "platform/qt/mapping/twips_geometry.h"
#include "platform/runtime/form.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/user_input.h"

namespace pictavo::qt {

ControlPeerBase::ControlPeerBase(QWidget& widget, Control& control, const PeerContext& context)
    : widget_(widget), control_(&control), context_(context) {
  // The run time owns the focus; Qt moves it only when told to.
  widget_.setFocusPolicy(Qt::NoFocus);
}

void ControlPeerBase::SyncAll() {
  for (Aspect aspect : kAllAspects)
    if (control_) ControlChanged(*control_, aspect);
}

void ControlPeerBase::Detach() {
  if (control_) control_->SetPeer(nullptr);
  Forget();
}

void ControlPeerBase::ControlChanged(Control& control, Aspect aspect) {
  if (&control != control_) return;
  ApplyShared(aspect);
  Update(aspect);
}

QRect ControlPeerBase::PixelGeometry() const {
  return PixelRect(control_->Left(), control_->Top(), control_->Width(), control_->Height(), TwipsPerPixel());
}

void ControlPeerBase::ApplyColors() {
  QPalette palette = widget_.palette();
  const QColor back = QColorOf(control_->BackColor());
  const QColor fore = QColorOf(control_->ForeColor());
  for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
    palette.setColor(role, back);
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
    palette.setColor(role, fore);
  widget_.setPalette(palette);
  // A list's own scroll bars keep the desktop's colours: in the list's white
  // their thumb would vanish against the track.
  const QPalette desktop = QApplication::palette();
  for (QScrollBar* bar : widget_.findChildren<QScrollBar*>()) {
    QPalette colours = bar->palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
      colours.setColor(role, desktop.color(role));
    bar->setPalette(colours);
  }
}

void ControlPeerBase::ApplyShared(Aspect aspect) {
  Control& c = *control_;
  switch (aspect) {
    case Aspect::Geometry: widget_.setGeometry(PixelGeometry()); break;
    case Aspect::Visibility: widget_.setVisible(c.Visible()); break;
    case Aspect::Enabled: widget_.setEnabled(c.Enabled()); break;
    case Aspect::ToolTip: widget_.setToolTip(QString::fromStdString(c.ToolTipText())); break;
    case Aspect::Font: widget_.setFont(QFontOf(c.GetFont())); break;
    case Aspect::Colors: ApplyColors(); break;
    case Aspect::Pointer:
      if (const std::optional<QCursor> cursor = CursorOf(c.MousePointer(), c.MouseIcon()))
        widget_.setCursor(*cursor);
      else
        widget_.unsetCursor();
      break;
    case Aspect::Selection: ApplyFocus(); break;
    default: break;
  }
}

void ControlPeerBase::ApplyFocus() {
  // The keyboard follows the run time's focus; mirroring it keeps Qt's focus
  // frame and the text editor's caret where the model's focus is.
  if (control_->HasFocus() && control_->Rt().ActiveForm() == &control_->Parent()) {
    if (!widget_.hasFocus()) widget_.setFocus(Qt::OtherFocusReason);
  } else if (widget_.hasFocus()) {
    widget_.clearFocus();
  }
}

QPointF ControlPeerBase::TwipsAt(const QPoint& pixel) const {
  return QPointF(TwipsOfPixels(pixel.x(), TwipsPerPixel()), TwipsOfPixels(pixel.y(), TwipsPerPixel()));
}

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

bool ControlPeerBase::ReportMousePress(QMouseEvent* event) {
  if (!control_) return false;
  const std::optional<MouseButton> button = ButtonOf(event->button());
  if (!button) return false;
  if (*button == MouseButton::Left) {
    leftDown_ = true;
    return true;
  }
  // Other buttons report as they go down: a pop-up menu opens on the press.
  const QPointF at = TwipsAt(event->position().toPoint() - ClientOrigin());
  context_.input.Press(*control_, *button, static_cast<float>(at.x()), static_cast<float>(at.y()));
  return true;
}

bool ControlPeerBase::ReportMouseRelease(QMouseEvent* event) {
  if (!control_ || event->button() != Qt::LeftButton) return false;
  const bool clicked = leftDown_ && widget_.rect().contains(event->position().toPoint());
  leftDown_ = false;
  if (clicked) context_.input.Click(*control_);
  return true;
}

bool ControlPeerBase::ReportMouseDoubleClick(QMouseEvent* event) {
  // Qt sends a quick second press of any button as a double-click; only the
  // left button's is one for the run time, the others press again.
  if (event->button() != Qt::LeftButton) return ReportMousePress(event);
  if (!control_) return false;
  leftDown_ = false;
  context_.input.SecondClick(*control_);
  return true;
}

}  // namespace pictavo::qt
