#pragma once
// Command buttons and check boxes.
#include <QCheckBox>
#include <QPushButton>

#include "platform/qt/peers/control_peer_base.h"
#include "platform/runtime/controls/check_box.h"
#include "platform/runtime/controls/command_button.h"

namespace pictavo::qt {

class CommandButtonPeer : public QPushButton, public ControlPeerBase {
 public:
  CommandButtonPeer(CommandButton& button, QWidget* parent, const PeerContext& context);

 protected:
  void Update(Aspect aspect) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  CommandButton& button_;
};

// Qt does not toggle the box itself: the run time decides its value.
class CheckBoxPeer : public QCheckBox, public ControlPeerBase {
 public:
  CheckBoxPeer(CheckBox& box, QWidget* parent, const PeerContext& context);

 protected:
  void Update(Aspect aspect) override;
  void nextCheckState() override {}

 private:
  CheckBox& box_;
};

}  // namespace pictavo::qt
