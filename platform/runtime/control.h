#pragma once
// The base of every control kind: a name, a place in twips (single precision),
// visibility, the tab order and the events every kind can raise. A setter that
// changes nothing returns early; one that changes something tells the peer.
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/colors.h"
#include "platform/runtime/event.h"
#include "platform/runtime/font.h"
#include "platform/runtime/keys.h"
#include "platform/runtime/picture.h"
#include "platform/runtime/value.h"

namespace pictavo {

class Form;
class Runtime;
class Control;

// What changed, so that a backend peer can update just that.
enum class Aspect { Geometry, Visibility, Enabled, Caption, Value, Text, Colors, Font, Picture,
                    Pointer, ToolTip, Entries, Selection, Range, TabOrder, Style, AccessibleName };

class ControlPeer {
 public:
  virtual ~ControlPeer() = default;
  virtual void ControlChanged(Control& control, Aspect aspect) = 0;
};

class Control {
 public:
  Control(Form& form, std::string name);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  virtual const char* Kind() const = 0;
  const std::string& Name() const { return name_; }
  Form& Parent() const { return form_; }
  Runtime& Rt() const;

  float Left() const { return left_; }
  float Top() const { return top_; }
  virtual float Width() const { return width_; }
  virtual float Height() const { return height_; }
  void SetLeft(float v);
  void SetTop(float v);
  void SetWidth(float v);
  void SetHeight(float v);
  void Move(float left, float top, float width, float height);

  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);

  int TabIndex() const { return tabIndex_; }
  void SetTabIndex(int v) { tabIndex_ = v; }
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool v);

  const std::string& ToolTipText() const { return toolTip_; }
  void SetToolTipText(const std::string& v);
  // What a screen reader calls the control where its caption does not say
  // it (a list, a bar, a picture); empty: the caption, else the tool tip.
  const std::string& AccessibleName() const { return accessibleName_; }
  void SetAccessibleName(const std::string& v);
  int MousePointer() const { return mousePointer_; }
  void SetMousePointer(int v);
  const Picture& MouseIcon() const { return mouseIcon_; }
  void SetMouseIcon(const Picture& v);

  Color BackColor() const { return backColor_; }
  void SetBackColor(Color v);
  Color ForeColor() const { return foreColor_; }
  void SetForeColor(Color v);
  const Font& GetFont() const;
  void SetFont(const Font& f);

  // Whether this kind can ever hold the focus (lists, buttons, boxes, bars).
  virtual bool Focusable() const { return false; }
  bool CanTakeFocus() const;
  // Raises 5 when the control cannot take the focus now.
  void SetFocus();
  bool HasFocus() const;

  // The control's own reaction to a key, after the handlers saw it.
  virtual void HandleKey(int keyCode, int shift);
  // The control's reaction to a left click (a button clicks, a box toggles).
  virtual void HandleClick() { Click.Raise(); }

  // Reads a property by name for queries; Nothing marks an unknown name.
  virtual std::optional<Value> Property(std::string_view name, std::optional<int> index) const;

  void SetPeer(ControlPeer* peer) { peer_ = peer; }
  ControlPeer* Peer() const { return peer_; }

  Event<int, int> KeyDown;  // key code, shift
  Event<int> KeyPress;      // character code
  Event<> Click;
  Event<> DblClick;
  Event<int, int, float, float> MouseDown;  // button, shift, x, y
  Event<int, int, float, float> MouseUp;

 protected:
  void Changed(Aspect aspect);

 private:
  friend class Form;
  Form& form_;
  std::string name_;
  float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  int tabIndex_ = 0;
  bool tabStop_ = true;
  std::string toolTip_;
  std::string accessibleName_;
  int mousePointer_ = 0;
  Picture mouseIcon_;
  Color backColor_ = kButtonFaceColor;
  Color foreColor_ = kWindowTextColor;
  std::optional<Font> font_;
  ControlPeer* peer_ = nullptr;
};

}  // namespace pictavo
