/*
 * Makes the widget peer that fits a control's run-time type, and sets the stacking order of a
 * window's peers. CreatePeer finds the type through a table of factories, links the peer to its
 * control and then copies the control's state into it. StackPeers works on finished peers and
 * relies on the order of the list it is given.
 */
#include "platform/qt/peers/peer_factory.h"

#include "platform/qt/peers/button_peers.h"
#include "platform/qt/peers/list_peers.h"
#include "platform/qt/peers/picture_box_peer.h"
#include "platform/qt/peers/scroll_bar_peer.h"
#include "platform/qt/peers/static_peers.h"
#include "platform/qt/peers/text_box_peer.h"

namespace pictavo::qt {
namespace {

template <typename Model, typename Peer>
ControlPeerBase* Make(Control& control, QWidget* parent, const PeerContext& context) {
  // Null for a control of another kind, which tells NewPeer to try the next factory.
  auto* model = dynamic_cast<Model*>(&control);
  return model ? new Peer(*model, parent, context) : nullptr;
}

ControlPeerBase* NewPeer(Control& control, QWidget* parent, const PeerContext& context) {
  using Factory = ControlPeerBase* (*)(Control&, QWidget*, const PeerContext&);
  // The first match wins, and dynamic_cast also accepts derived classes: a kind derived from
  // another one here must stand before it.
  static constexpr Factory kFactories[] = {
      Make<CommandButton, CommandButtonPeer>, Make<CheckBox, CheckBoxPeer>,
      Make<TextBox, TextBoxPeer>,             Make<Label, LabelPeer>,
      Make<Shape, ShapePeer>,                 Make<Frame, FramePeer>,
      Make<Line, LinePeer>,                   Make<Image, ImagePeer>,
      Make<PictureBox, PictureBoxPeer>,       Make<ScrollBar, ScrollBarPeer>,
      Make<FileListBox, FileListPeer>,        Make<DirListBox, DirListPeer>,
      Make<DriveListBox, DriveListPeer>,
  };
  for (Factory factory : kFactories)
    if (ControlPeerBase* peer = factory(control, parent, context)) return peer;
  return nullptr;
}

}  // namespace

bool DrawnBeneath(const Control& control) {
  return dynamic_cast<const Label*>(&control) || dynamic_cast<const Shape*>(&control) ||
         dynamic_cast<const Line*>(&control) || dynamic_cast<const Image*>(&control);
}

void StackPeers(const std::vector<ControlPeerBase*>& peers) {
  // Each raise() puts a widget above its siblings, so going backwards leaves the first on top: for
  // A, B, C the calls are C, B, A.
  for (auto it = peers.rbegin(); it != peers.rend(); ++it) (*it)->Widget().raise();
  // lower() puts a widget at the very bottom, so this pass goes forwards: of two labels the second
  // ends up below the first, which keeps the design's order among them.
  for (ControlPeerBase* peer : peers)
    if (peer->Model() && DrawnBeneath(*peer->Model())) peer->Widget().lower();
}

ControlPeerBase* CreatePeer(Control& control, QWidget* parent, const PeerContext& context) {
  ControlPeerBase* peer = NewPeer(control, parent, context);
  if (!peer) return nullptr;
  control.SetPeer(peer);
  peer->SyncAll();
  return peer;
}

}  // namespace pictavo::qt
