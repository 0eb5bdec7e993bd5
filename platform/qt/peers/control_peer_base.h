#pragma once
// The part every control's widget shares: it follows the aspects all kinds
// have (place, visibility, enabled state, tool tip, pointer, font, colours,
// focus) and reports the mouse the way the run time wants it. A widget class
// per kind derives from its Qt widget and from this.
#include <QWidget>

#include "platform/qt/peers/mouse_report.h"
#include "platform/qt/peers/peer_context.h"
#include "platform/runtime/control.h"

namespace pictavo::qt {

class ControlPeerBase : public ControlPeer {
 public:
  ControlPeerBase(QWidget& widget, Control& control, const PeerContext& context);

  // Brings the widget in line with every aspect of the model.
  void SyncAll();
  // After the window unloads: the model may go at any moment, so report nothing more.
  void Detach();
  // The same without telling the model, which may be gone already.
  void Forget();
  Control* Model() const { return control_; }
  QWidget& Widget() const { return widget_; }

  void ControlChanged(Control& control, Aspect aspect) final;

 protected:
  // The kind's own aspects; the shared ones are done before this is called.
  virtual void Update(Aspect aspect) = 0;
  virtual QRect PixelGeometry() const;
  // Paints the model's colours into the widget's palette.
  virtual void ApplyColors();

  const PeerContext& Context() const { return context_; }
  float TwipsPerPixel() const { return context_.twipsPerPixel; }
  // Where the control's own coordinates start (inside a border).
  virtual QPoint ClientOrigin() const { return {}; }

  // The control's plain mouse; a kind that only shows something hands it
  // the widget's mouse whole (TakeWidgetsMouse), others report a part.
  MouseReport& Mouse() { return mouse_; }

 private:
  void ApplyShared(Aspect aspect);
  void ApplyFocus();

  QWidget& widget_;
  Control* control_;
  const PeerContext& context_;
  MouseReport mouse_;
};

// Which aspects every kind is sent on SyncAll.
inline constexpr Aspect kAllAspects[] = {
    Aspect::Geometry, Aspect::Enabled, Aspect::Caption, Aspect::Value, Aspect::Text, Aspect::Colors,
    Aspect::Font,     Aspect::Picture, Aspect::Pointer, Aspect::ToolTip, Aspect::Entries,
    Aspect::Selection, Aspect::Range,  Aspect::Style,   Aspect::Visibility, Aspect::AccessibleName};

}  // namespace pictavo::qt
