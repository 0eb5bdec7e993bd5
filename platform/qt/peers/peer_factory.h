#pragma once
// The widget of each control kind; kinds that show nothing (timers, the
// common dialog, menus) get none.
#include <QWidget>
#include <vector>

#include "platform/qt/peers/control_peer_base.h"

namespace pictavo::qt {

// The new peer, already a child of parent and in line with the model, or
// null for a kind without a widget.
ControlPeerBase* CreatePeer(Control& control, QWidget* parent, const PeerContext& context);

// Kinds the desktop draws beneath the windowed controls, whatever their order.
bool DrawnBeneath(const Control& control);

// Stacks a window's peers, given in the order of its design: the first one
// on top (a design lists its controls from the top down), the drawn-beneath
// kinds under all others.
void StackPeers(const std::vector<ControlPeerBase*>& peers);

}  // namespace pictavo::qt
