#pragma once
// A scroll bar. An arrow, the track, or a thumb that was dragged and then
// released completes a change, which goes to the run time; while the thumb is
// being dragged nothing is reported (Qt's tracking is off).
#include <QScrollBar>

#include "platform/qt/peers/control_peer_base.h"
#include "platform/runtime/controls/scroll_bar.h"

namespace pictavo::qt {

class ScrollBarPeer : public QScrollBar, public ControlPeerBase {
 public:
  ScrollBarPeer(ScrollBar& bar, QWidget* parent, const PeerContext& context);

 protected:
  void Update(Aspect aspect) override;

 private:
  void Completed(int value);
  // 1 when Min is the smaller end, -1 when it is the larger one.
  int Direction() const { return bar_.Min() <= bar_.Max() ? 1 : -1; }
  ScrollBar& bar_;
};

}  // namespace pictavo::qt
