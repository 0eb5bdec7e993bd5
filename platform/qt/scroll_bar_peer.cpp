#include "platform/qt/scroll_bar_peer.h"

#include <QSignalBlocker>
#include <algorithm>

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
  Context().input.Scroll(bar_, value);
  // The run time may keep another value (another window is modal, a handler
  // set it back): show the model's.
  if (Model()) Update(Aspect::Value);
}

void ScrollBarPeer::Update(Aspect aspect) {
  const QSignalBlocker blocker(this);
  switch (aspect) {
    case Aspect::Range: {
      const int32_t low = std::min(bar_.Min(), bar_.Max());
      const int32_t high = std::max(bar_.Min(), bar_.Max());
      // Min stays at the left or top end even when it is the larger number.
      const bool inverted = bar_.Min() > bar_.Max();
      setInvertedAppearance(inverted);
      setInvertedControls(inverted);
      setRange(low, high);
      setSingleStep(bar_.SmallChange());
      setPageStep(bar_.LargeChange());
      setValue(bar_.GetValue());
      break;
    }
    case Aspect::Value: setValue(bar_.GetValue()); break;
    default: break;
  }
}

}  // namespace pictavo::qt
