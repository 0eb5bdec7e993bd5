#pragma once
// The controls that only show something: labels, shapes, frames, lines and
// images. Shapes and lines let the mouse through to the window, as they do
// on the desktop the windows come from.
#include <QLabel>
#include <QWidget>

#include "platform/qt/peers/control_peer_base.h"
#include "platform/runtime/controls/static_controls.h"

namespace pictavo::qt {

class LabelPeer : public QLabel, public ControlPeerBase {
 public:
  LabelPeer(Label& label, QWidget* parent, const PeerContext& context);

 protected:
  void Update(Aspect aspect) override;

 private:
  Label& label_;
};

class ShapePeer : public QWidget, public ControlPeerBase {
 public:
  ShapePeer(Shape& shape, QWidget* parent, const PeerContext& context);

 protected:
  void Update(Aspect aspect) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  Shape& shape_;
};

class FramePeer : public QWidget, public ControlPeerBase {
 public:
  FramePeer(Frame& frame, QWidget* parent, const PeerContext& context);

 protected:
  void Update(Aspect aspect) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  Frame& frame_;
};

class LinePeer : public QWidget, public ControlPeerBase {
 public:
  LinePeer(Line& line, QWidget* parent, const PeerContext& context);

 protected:
  void Update(Aspect aspect) override;
  QRect PixelGeometry() const override;
  void paintEvent(QPaintEvent* event) override;

 private:
  Line& line_;
};

class ImagePeer : public QWidget, public ControlPeerBase {
 public:
  ImagePeer(Image& image, QWidget* parent, const PeerContext& context);

 protected:
  void Update(Aspect aspect) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  Image& image_;
};

}  // namespace pictavo::qt
