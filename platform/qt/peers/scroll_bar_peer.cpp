#include "platform/qt/peers/scroll_bar_peer.h"

#include <QSignalBlocker>

#include "platform/runtime/user_input.h"

namespace pictavo::qt {

ScrollBarPeer::ScrollBarPeer(ScrollBar& bar, QWidget* parent, const PeerContext& context)
    : QScrollBar(bar.GetOrientation() == ScrollBar::Orientation::Horizontal ? Qt::Horizontal : Qt::Vertical,
                 parent),
      ControlPeerBase(*this, bar, context), bar_(bar) {
  setTracking(false);
  // With tracking off, valueChanged comes for a step or page and for a thumb
  // once it is released, never while it moves.
  connect(this, &QScrollBar::valueChanged, this, [this](int value) { Completed(value); });
}

void ScrollBarPeer::Completed(int value) {
  if (!Model()) return;
  Context().input.Scroll(bar_, static_cast<int64_t>(value) * Direction());
  // The run time may keep another value (another window is modal, a handler
  // set it back): show the model's.
  if (Model()) Update(Aspect::Value);
}

void ScrollBarPeer::Update(Aspect aspect) {
  const QSignalBlocker blocker(this);
  switch (aspect) {
    case Aspect::Range:
      // Qt wants its minimum at the left or top: a bar whose Min is the
      // larger number runs on negated values there.
      setRange(bar_.Min() * Direction(), bar_.Max() * Direction());
      setSingleStep(bar_.SmallChange());
      setPageStep(bar_.LargeChange());
      setValue(bar_.GetValue() * Direction());
      break;
    case Aspect::Value: setValue(bar_.GetValue() * Direction()); break;
    default: break;
  }
}

}  // namespace pictavo::qt
