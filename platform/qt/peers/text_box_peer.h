#pragma once
// A text box: the one control whose keys Qt handles itself (the editor);
// every edit is reported as the box's new text.
#include <QLineEdit>

#include "platform/qt/peers/control_peer_base.h"
#include "platform/runtime/controls/text_box.h"

namespace pictavo::qt {

class TextBoxPeer : public QLineEdit, public ControlPeerBase {
 public:
  TextBoxPeer(TextBox& box, QWidget* parent, const PeerContext& context);

 protected:
  void Update(Aspect aspect) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  TextBox& box_;
};

}  // namespace pictavo::qt
