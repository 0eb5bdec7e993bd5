#include "platform/qt/peers/control_peer_base.h"

#include <QApplication>
#include <QScrollBar>

#include "platform/qt/mapping/color_mapping.h"
#include "platform/qt/mapping/font_mapping.h"
#include "platform/qt/mapping/mouse_pointer.h"
#include "platform/qt/mapping/twips_geometry.h"
#include "platform/qt/peers/accessible_names.h"
#include "platform/runtime/form.h"
#include "platform/runtime/runtime.h"

namespace pictavo::qt {

// The context is kept by reference and must outlive the peer. SyncAll must wait until the derived
// object is built, since Update is pure virtual here.
ControlPeerBase::ControlPeerBase(QWidget& widget, Control& control, const PeerContext& context)
    : widget_(widget),
      control_(&control),
      context_(context),
      mouse_(widget, context, &control, [this] { return ClientOrigin(); }) {
  // The run time owns the focus; Qt moves it only when told to.
  widget_.setFocusPolicy(Qt::NoFocus);
}

void ControlPeerBase::SyncAll() {
  // Visibility stands last in kAllAspects, so a widget is shown only after its other aspects are
  // set. The model is tested on each pass because a step may detach the peer.
  for (Aspect aspect : kAllAspects)
    if (control_) ControlChanged(*control_, aspect);
}

void ControlPeerBase::Detach() {
  // The model must let go of the peer first, as Forget clears the pointer needed to reach it.
  if (control_) control_->SetPeer(nullptr);
  Forget();
}

void ControlPeerBase::Forget() {
  control_ = nullptr;
  mouse_.SetTarget({});
}

void ControlPeerBase::ControlChanged(Control& control, Aspect aspect) {
  if (&control != control_) return;
  ApplyShared(aspect);
  Update(aspect);
  // After the kind's own caption, which names the widget where the model does not.
  if (aspect == Aspect::Caption || aspect == Aspect::ToolTip || aspect == Aspect::AccessibleName)
    widget_.setAccessibleName(AccessibleNameOf(*control_, widget_));
}

QRect ControlPeerBase::PixelGeometry() const {
  // Needs a model. At 15 twips per pixel a Left of 120 becomes 8 pixels, and 128 becomes 9, since
  // 8.53 rounds up.
  return PixelRect(control_->Left(), control_->Top(), control_->Width(), control_->Height(), TwipsPerPixel());
}

void ControlPeerBase::ApplyColors() {
  QPalette palette = widget_.palette();
  const QColor back = QColorOf(control_->BackColor());
  const QColor fore = QColorOf(control_->ForeColor());
  // Widget kinds paint their background with different palette roles, so all three get the same
  // colour.
  for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
    palette.setColor(role, back);
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
    palette.setColor(role, fore);
  widget_.setPalette(palette);
  // A list's own scroll bars keep the desktop's colours: in the list's white
  // their thumb would vanish against the track.
  const QPalette desktop = QApplication::palette();
  // The search also finds bars nested deeper in the widget, and finds none in most simple kinds.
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
    case Aspect::ToolTip:
      widget_.setToolTip(QString::fromStdString(c.ToolTipText()));
      // Set apart from the tool tip so that a screen reader hears of the change.
      widget_.setAccessibleDescription(widget_.toolTip());
      break;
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
    // The style draws the frame only in a window whose focus the keyboard
    // moved, which Qt never sees here: the run time moves it, by key or click.
    widget_.window()->setAttribute(Qt::WA_KeyboardFocusChange);
    if (!widget_.hasFocus()) widget_.setFocus(Qt::OtherFocusReason);
  } else if (widget_.hasFocus()) {
    widget_.clearFocus();
  }
}

}  // namespace pictavo::qt
