/*
 * Keeps the state shared by all control kinds and passes its changes on to the peer. A setter
 * stores the new value first and then calls Changed, so the peer finds it when it reads the
 * control back. Focus is not stored here but in the form, which is asked and told about it, and
 * which also lends its font to controls without one.
 */
#include "platform/runtime/control.h"

#include "platform/runtime/errors.h"
#include "platform/runtime/form.h"
#include "platform/runtime/runtime.h"

namespace pictavo {

// The derived kind is not built yet at this point, so its virtual functions cannot be called from
// Register.
Control::Control(Form& form, std::string name) : form_(form), name_(std::move(name)) { form_.Register(this); }

Control::~Control() { form_.Unregister(this); }

Runtime& Control::Rt() const { return form_.Rt(); }

void Control::Changed(Aspect aspect) {
  // Without a peer the change simply stays in the fields, where a peer made later finds it.
  if (peer_) peer_->ControlChanged(*this, aspect);
}

void Control::SetLeft(float v) {
  if (left_ == v) return;
  left_ = v;
  Changed(Aspect::Geometry);
}

void Control::SetTop(float v) {
  if (top_ == v) return;
  top_ = v;
  Changed(Aspect::Geometry);
}

void Control::SetWidth(float v) {
  // Checked before the field is touched, so a refused width leaves the old one. Left and top have
  // no such check and may be negative.
  if (v < 0) Raise(ErrorNumber::InvalidPropertyValue);
  if (width_ == v) return;
  width_ = v;
  Changed(Aspect::Geometry);
}

void Control::SetHeight(float v) {
  if (v < 0) Raise(ErrorNumber::InvalidPropertyValue);
  if (height_ == v) return;
  height_ = v;
  Changed(Aspect::Geometry);
}

// Tells the peer once for all four values, and does so even when none differs.
void Control::Move(float left, float top, float width, float height) {
  if (width < 0 || height < 0) Raise(ErrorNumber::InvalidPropertyValue);
  left_ = left, top_ = top, width_ = width, height_ = height;
  Changed(Aspect::Geometry);
}

void Control::SetVisible(bool v) {
  if (visible_ == v) return;
  visible_ = v;
  // visible_ is already false here, so CanTakeFocus refuses this control while the form lets go of
  // it.
  if (!v && HasFocus()) form_.FocusControl(nullptr);
  Changed(Aspect::Visibility);
}

void Control::SetEnabled(bool v) {
  if (enabled_ == v) return;
  enabled_ = v;
  Changed(Aspect::Enabled);
}

void Control::SetTabStop(bool v) {
  if (tabStop_ == v) return;
  tabStop_ = v;
  Changed(Aspect::TabOrder);
}

void Control::SetToolTipText(const std::string& v) {
  if (toolTip_ == v) return;
  toolTip_ = v;
  Changed(Aspect::ToolTip);
}

void Control::SetAccessibleName(const std::string& v) {
  if (accessibleName_ == v) return;
  accessibleName_ = v;
  Changed(Aspect::AccessibleName);
}

void Control::SetMousePointer(int v) {
  if (mousePointer_ == v) return;
  mousePointer_ = v;
  Changed(Aspect::Pointer);
}

void Control::SetMouseIcon(const Picture& v) {
  mouseIcon_ = v;
  Changed(Aspect::Pointer);
}

void Control::SetBackColor(Color v) {
  if (backColor_ == v) return;
  backColor_ = v;
  Changed(Aspect::Colors);
}

void Control::SetForeColor(Color v) {
  if (foreColor_ == v) return;
  foreColor_ = v;
  Changed(Aspect::Colors);
}

// A control without a font of its own follows the form's, whatever that is at the time of the
// call.
const Font& Control::GetFont() const { return font_ ? *font_ : form_.GetFont(); }

// From here on the control no longer follows the form's font, even if the two are equal.
void Control::SetFont(const Font& f) {
  font_ = f;
  Changed(Aspect::Font);
}

bool Control::CanTakeFocus() const { return Focusable() && visible_ && enabled_ && form_.IsLoaded(); }

void Control::SetFocus() {
  // CanTakeFocus asks only that the form is loaded; taking the focus now also needs it visible.
  if (!CanTakeFocus() || !form_.Visible()) Raise(ErrorNumber::InvalidProcedureCall);
  form_.FocusControl(this);
  Rt().Activate(&form_);
}

bool Control::HasFocus() const { return form_.ActiveControl() == this; }

void Control::HandleKey(int /*keyCode*/, int /*shift*/) {}

std::optional<Value> Control::Property(std::string_view name, std::optional<int> /*index*/) const {
  if (name == "Name") return Value(name_);
  if (name == "Left") return Value(left_);
  if (name == "Top") return Value(top_);
  // Width and height go through the virtual getters, since a kind may report another size than the
  // stored one.
  if (name == "Width") return Value(Width());
  if (name == "Height") return Value(Height());
  if (name == "Visible") return Value(visible_);
  if (name == "Enabled") return Value(enabled_);
  if (name == "TabIndex") return Value(tabIndex_);
  if (name == "TabStop") return Value(tabStop_);
  if (name == "ToolTipText") return Value(toolTip_);
  if (name == "AccessibleName") return Value(accessibleName_);
  if (name == "MousePointer") return Value(mousePointer_);
  if (name == "MouseIcon") return Value(mouseIcon_.IsEmpty() ? 0 : 1);
  // System colours come out negative: the default button face, 0x80000000 | 15, reads as
  // -2147483633.
  if (name == "BackColor") return Value(static_cast<double>(backColor_));
  if (name == "ForeColor") return Value(static_cast<double>(foreColor_));
  if (name == "FontName") return Value(GetFont().name);
  if (name == "FontSize") return Value(GetFont().size);
  return std::nullopt;
}

}  // namespace pictavo
