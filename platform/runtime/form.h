#pragma once
// A window: its design properties, its controls and menus, the loaded state,
// showing (modeless or modal), the focused control and the tab order.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/control.h"

namespace pictavo {

class Menu;
class Runtime;

enum class ShowMode { Modeless = 0, Modal = 1 };

class FormPeer {
 public:
  virtual ~FormPeer() = default;
  virtual void FormChanged(Aspect aspect) = 0;
};

class Form {
 public:
  Form(Runtime& runtime, std::string name);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& Name() const { return name_; }
  Runtime& Rt() const { return runtime_; }
  bool IsLoaded() const { return loaded_; }

  // Design properties.
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& v);
  // What a screen reader calls the window; empty: its caption.
  const std::string& AccessibleName() const { return accessibleName_; }
  void SetAccessibleName(const std::string& v);
  int BorderStyle() const { return borderStyle_; }  // 0 none, 1 fixed single, 2 sizable, 3 fixed dialog
  void SetBorderStyle(int v) { borderStyle_ = v; }
  bool ControlBox() const { return controlBox_; }
  void SetControlBox(bool v) { controlBox_ = v; }
  bool MaxButton() const { return maxButton_; }
  void SetMaxButton(bool v) { maxButton_ = v; }
  bool MinButton() const { return minButton_; }
  void SetMinButton(bool v) { minButton_ = v; }
  bool ShowInTaskbar() const { return showInTaskbar_; }
  void SetShowInTaskbar(bool v) { showInTaskbar_ = v; }
  int StartUpPosition() const { return startUpPosition_; }  // 0 manual, 2 centre screen
  void SetStartUpPosition(int v) { startUpPosition_ = v; }
  const Picture& Icon() const { return icon_; }
  void SetIcon(const Picture& v);
  Color BackColor() const { return backColor_; }
  void SetBackColor(Color v);
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool v) { keyPreview_ = v; }
  const Font& GetFont() const { return font_; }
  void SetFont(const Font& v) { font_ = v; }
  int MousePointer() const { return mousePointer_; }
  void SetMousePointer(int v);
  const Picture& MouseIcon() const { return mouseIcon_; }
  void SetMouseIcon(const Picture& v);

  // Outer place and size in twips (frame included); the client area is what
  // the design tables give.
  float Left() const { return left_; }
  float Top() const { return top_; }
  float Width() const { return clientWidth_ + 2 * FrameSide(); }
  float Height() const { return clientHeight_ + FrameTop() + FrameSide(); }
  void SetLeft(float v);
  void SetTop(float v);
  // Left and Top at once, told to the peer once.
  void SetPosition(float left, float top);
  void SetWidth(float v);
  void SetHeight(float v);
  void SetClientSize(float width, float height);
  float ScaleWidth() const;
  float ScaleHeight() const;
  // Frame thickness around the client area: left/right, top (caption and menu), bottom.
  float FrameSide() const;
  float FrameTop() const;

  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  void Show(ShowMode mode = ShowMode::Modeless);
  void Hide() { SetVisible(false); }
  bool IsModal() const { return modal_; }
  // Activates the window; the keyboard goes to its control that last had the focus.
  void SetFocus();

  // At the mouse, or at x, y (twips in the client area) for a menu the
  // keyboard opened.
  void PopupMenu(Menu& menu);
  void PopupMenu(Menu& menu, float x, float y);

  Control* ActiveControl() const { return focused_; }
  void FocusControl(Control* control);  // used by the run time and SetFocus
  const std::vector<Control*>& Controls() const { return controls_; }
  Control* FindControl(std::string_view name) const;
  std::vector<Menu*> TopMenus() const;
  // Tab stops in tab order: visible, enabled, focusable and TabStop.
  std::vector<Control*> TabOrder() const;
  void MoveFocusByTab(bool backwards);

  std::optional<Value> Property(std::string_view name) const;

  void SetPeer(FormPeer* peer) { peer_ = peer; }
  FormPeer* Peer() const { return peer_; }
  void Changed(Aspect aspect);

  Event<> Load;
  // The close box asks first: a handler may set cancel (the first argument).
  Event<bool&, int> QueryUnload;
  Event<> Unload;
  Event<int, int> KeyDown;
  Event<int> KeyPress;
  Event<> Click;
  Event<> DblClick;
  Event<int, int, float, float> MouseDown;
  Event<int, int, float, float> MouseUp;

 private:
  friend class Control;
  friend class Runtime;
  void Register(Control* control) { controls_.push_back(control); }
  void Unregister(Control* control);
  void SetShownState(bool visible, bool modal);

  Runtime& runtime_;
  std::string name_;
  bool loaded_ = false;
  bool everShown_ = false;
  std::string caption_;
  std::string accessibleName_;
  int borderStyle_ = 2;
  bool controlBox_ = true, maxButton_ = true, minButton_ = true, showInTaskbar_ = true;
  int startUpPosition_ = 0;
  Picture icon_;
  Color backColor_ = kButtonFaceColor;
  bool keyPreview_ = false;
  Font font_;
  int mousePointer_ = 0;
  Picture mouseIcon_;
  float left_ = 0, top_ = 0, clientWidth_ = 4800, clientHeight_ = 3600;
  bool visible_ = false;
  bool modal_ = false;
  Control* focused_ = nullptr;
  std::vector<Control*> controls_;
  FormPeer* peer_ = nullptr;
};

}  // namespace pictavo
