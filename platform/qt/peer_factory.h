#pragma once
// The widget of each control kind; kinds that show nothing (timers, the
// common dialog, menus) get none.
#include <QWidget>

#include "platform/qt/control_peer_base.h"

namespace pictavo::qt {

// The new peer, already a child of parent and in line with the model, or
// null for a kind without a widget.
ControlPeerBase* CreatePeer(Control& control, QWidget* parent, const PeerContext& context);

}  // namespace pictavo::qt
