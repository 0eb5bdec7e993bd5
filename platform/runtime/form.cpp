/*
 * Keeps a window's state in its own fields and reports changes to the peer as an Aspect, while the
 * runtime handles activation, the modal stack and the end of the program. Size is stored as the
 * client area, and the outer size is derived from it by adding the frame. Focus and tab order are
 * worked out on demand from the registered controls, so a control that is hidden or disabled drops
 * out without any bookkeeping here.
 */
#include "platform/runtime/form.h"

#include <algorithm>

#include "platform/runtime/errors.h"
#include "platform/runtime/menu.h"
#include "platform/runtime/runtime.h"

namespace pictavo {

Form::Form(Runtime& runtime, std::string name) : runtime_(runtime), name_(std::move(name)) {}

Form::~Form() = default;

void Form::Changed(Aspect aspect) {
  // Without a peer the change lives only in the fields.
  if (peer_) peer_->FormChanged(aspect);
}

void Form::Unregister(Control* control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
  // Cleared directly so that no pointer to the removed control stays behind; FocusControl would
  // call back into that control.
  if (focused_ == control) focused_ = nullptr;
}

void Form::SetCaption(const std::string& v) {
  if (caption_ == v) return;
  caption_ = v;
  Changed(Aspect::Caption);
}

void Form::SetAccessibleName(const std::string& v) {
  if (accessibleName_ == v) return;
  accessibleName_ = v;
  Changed(Aspect::AccessibleName);
}

void Form::SetIcon(const Picture& v) {
  icon_ = v;
  Changed(Aspect::Picture);
}

void Form::SetBackColor(Color v) {
  if (backColor_ == v) return;
  backColor_ = v;
  Changed(Aspect::Colors);
}

void Form::SetMousePointer(int v) {
  if (mousePointer_ == v) return;
  mousePointer_ = v;
  Changed(Aspect::Pointer);
}

void Form::SetMouseIcon(const Picture& v) {
  mouseIcon_ = v;
  Changed(Aspect::Pointer);
}

float Form::FrameSide() const {
  if (borderStyle_ == 0) return 0;
  // The platform gives frame metrics in pixels, while the form's sizes are in twips.
  return runtime_.Platform().Frame().border * runtime_.TwipsPerPixel();
}

float Form::FrameTop() const {
  if (borderStyle_ == 0) return 0;
  const FrameMetrics metrics = runtime_.Platform().Frame();
  const std::vector<Menu*> menus = TopMenus();
  // Hidden top-level menus, such as those kept only as pop-ups, take no menu bar. With a border of
  // 4, a caption of 20, a menu bar of 20 and 15 twips per pixel, the result is 660 with a visible
  // menu and 360 without.
  const bool menuBar = std::any_of(menus.begin(), menus.end(), [](const Menu* menu) { return menu->Visible(); });
  return (metrics.border + metrics.caption + (menuBar ? metrics.menuBar : 0)) * runtime_.TwipsPerPixel();
}

float Form::ScaleWidth() const { return clientWidth_; }
float Form::ScaleHeight() const { return clientHeight_; }

void Form::SetLeft(float v) {
  if (left_ == v) return;
  left_ = v;
  Changed(Aspect::Geometry);
}

void Form::SetTop(float v) {
  if (top_ == v) return;
  top_ = v;
  Changed(Aspect::Geometry);
}

void Form::SetPosition(float left, float top) {
  if (left_ == left && top_ == top) return;
  left_ = left;
  top_ = top;
  Changed(Aspect::Geometry);
}

void Form::SetWidth(float v) {
  // With a frame side of 60, an outer width of 3000 is stored as 2880. A width smaller than the
  // frame is stored as 0, so Width() then returns 120 rather than the value asked for.
  const float client = std::max(0.0f, v - 2 * FrameSide());
  if (clientWidth_ == client) return;
  clientWidth_ = client;
  Changed(Aspect::Geometry);
}

void Form::SetHeight(float v) {
  // FrameTop counts the menu bar as it is now; if a menu is shown or hidden later, the client
  // height stays and Height() changes.
  const float client = std::max(0.0f, v - FrameTop() - FrameSide());
  if (clientHeight_ == client) return;
  clientHeight_ = client;
  Changed(Aspect::Geometry);
}

void Form::SetClientSize(float width, float height) {
  clientWidth_ = width;
  clientHeight_ = height;
  Changed(Aspect::Geometry);
}

void Form::SetVisible(bool v) {
  if (v) return Show(ShowMode::Modeless);
  if (!visible_) return;
  visible_ = false;
  Changed(Aspect::Visibility);
  // The form is already marked hidden, and the peer told, when the runtime hears of it.
  runtime_.FormHidden(*this);
}

// Sets both flags before the single notice, so the peer does not see one changed without the
// other.
void Form::SetShownState(bool visible, bool modal) {
  visible_ = visible;
  modal_ = modal;
  Changed(Aspect::Visibility);
}

void Form::Show(ShowMode mode) {
  runtime_.CheckEnded();
  // Centring happens on the first showing only, so a window that was moved and hidden comes back
  // where it was. On a screen 28800 twips wide, a window of 6000 gets a left of 11400.
  if (!everShown_) {
    everShown_ = true;
    if (startUpPosition_ == 2) {
      left_ = (runtime_.ScreenWidth() - Width()) / 2;
      top_ = (runtime_.ScreenHeight() - Height()) / 2;
      Changed(Aspect::Geometry);
    }
  }
  const bool wasVisible = visible_;
  // Showing a visible window again in the same mode sends the peer no visibility notice, but the
  // window is still activated below.
  if (!wasVisible || modal_ != (mode == ShowMode::Modal)) SetShownState(true, mode == ShowMode::Modal);
  // A remembered focus is kept; otherwise the first tab stop gets it, and with no tab stops it
  // stays null.
  if (!focused_) {
    const std::vector<Control*> order = TabOrder();
    if (!order.empty()) focused_ = order.front();
  }
  // A modal window is active once it is on the modal stack, which ShowModal does.
  if (mode == ShowMode::Modal)
    runtime_.ShowModal(*this);
  else
    runtime_.Activate(this);
}

void Form::SetFocus() {
  if (!visible_ || !loaded_) Raise(ErrorNumber::InvalidProcedureCall);
  // The remembered control may have been hidden or disabled since, so the focus then falls back to
  // the first tab stop, or to none.
  if (!focused_ || !focused_->CanTakeFocus()) {
    const std::vector<Control*> order = TabOrder();
    focused_ = order.empty() ? nullptr : order.front();
  }
  runtime_.Activate(this);
}

void Form::FocusControl(Control* control) {
  if (focused_ == control) return;
  Control* previous = focused_;
  // The focus is switched before either notice goes out, so the previous control and the form both
  // report the new state.
  focused_ = control;
  if (previous) previous->Changed(Aspect::Selection);
  Changed(Aspect::Selection);
}

void Form::PopupMenu(Menu& menu) {
  runtime_.Platform().ShowPopup(*this, menu, std::nullopt);
  // Checked after the pop-up returns, because the program may have ended while the menu was open.
  runtime_.CheckEnded();
}

void Form::PopupMenu(Menu& menu, float x, float y) {
  runtime_.Platform().ShowPopup(*this, menu, PopupPlace{x, y});
  runtime_.CheckEnded();
}

Control* Form::FindControl(std::string_view name) const {
  for (Control* control : controls_)
    if (control->Name() == name) return control;
  return nullptr;
}

std::vector<Menu*> Form::TopMenus() const {
  std::vector<Menu*> menus;
  for (Control* control : controls_)
    if (auto* menu = dynamic_cast<Menu*>(control); menu && !menu->ParentMenu()) menus.push_back(menu);
  return menus;
}

std::vector<Control*> Form::TabOrder() const {
  std::vector<Control*> order;
  for (Control* control : controls_)
    if (control->TabStop() && control->CanTakeFocus()) order.push_back(control);
  // The stable sort keeps controls with equal tab indexes in the order they were registered.
  std::stable_sort(order.begin(), order.end(),
                   [](Control* a, Control* b) { return a->TabIndex() < b->TabIndex(); });
  return order;
}

void Form::MoveFocusByTab(bool backwards) {
  const std::vector<Control*> order = TabOrder();
  if (order.empty()) return;
  const auto here = std::find(order.begin(), order.end(), focused_);
  size_t index = 0;
  if (here == order.end()) {
    // From a control outside the tab order, go to the next tab index after it.
    const int from = focused_ ? focused_->TabIndex() : -1;
    index = backwards ? order.size() - 1 : 0;
    // The list is sorted, so going forwards the first larger index wins, and going backwards the
    // last smaller one does. With stops 1, 4 and 7 and the focus at 5, Tab goes to 7 and Shift+Tab
    // to 4; from 8, Tab finds nothing larger and wraps to 1.
    for (size_t i = 0; i < order.size(); ++i) {
      if (!backwards && order[i]->TabIndex() > from) { index = i; break; }
      if (backwards && order[i]->TabIndex() < from) index = i;
    }
  } else {
    const size_t at = static_cast<size_t>(here - order.begin());
    // Adding the size first keeps the unsigned index from dropping below zero: with three stops,
    // going back from 0 gives (0 + 2) % 3 = 2.
    index = backwards ? (at + order.size() - 1) % order.size() : (at + 1) % order.size();
  }
  FocusControl(order[index]);
}

// An unknown name gives nullopt, which differs from ActiveControl's Nothing value when no control
// has the focus. Pictures are reported only as 0 for empty or 1 for set.
std::optional<Value> Form::Property(std::string_view name) const {
  if (name == "Name") return Value(name_);
  if (name == "Caption") return Value(caption_);
  if (name == "AccessibleName") return Value(accessibleName_);
  if (name == "Left") return Value(left_);
  if (name == "Top") return Value(top_);
  if (name == "Width") return Value(Width());
  if (name == "Height") return Value(Height());
  if (name == "ScaleWidth") return Value(ScaleWidth());
  if (name == "ScaleHeight") return Value(ScaleHeight());
  if (name == "Visible") return Value(visible_);
  if (name == "BackColor") return Value(static_cast<double>(backColor_));
  if (name == "KeyPreview") return Value(keyPreview_);
  if (name == "MousePointer") return Value(mousePointer_);
  if (name == "MouseIcon") return Value(mouseIcon_.IsEmpty() ? 0 : 1);
  if (name == "BorderStyle") return Value(borderStyle_);
  if (name == "ControlBox") return Value(controlBox_);
  if (name == "MaxButton") return Value(maxButton_);
  if (name == "MinButton") return Value(minButton_);
  if (name == "ShowInTaskbar") return Value(showInTaskbar_);
  if (name == "StartUpPosition") return Value(startUpPosition_);
  if (name == "Icon") return Value(icon_.IsEmpty() ? 0 : 1);
  if (name == "ActiveControl") return focused_ ? Value(name_ + "." + focused_->Name()) : Value(Nothing{});
  return std::nullopt;
}

}  // namespace pictavo
