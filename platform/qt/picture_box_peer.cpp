#include "platform/qt/picture_box_peer.h"

#include <QPaintEvent>
#include <QPainter>

#include "platform/pictures/picture_library.h"
#include "platform/qt/color_mapping.h"

namespace pictavo::qt {

PictureBoxPeer::PictureBoxPeer(PictureBox& box, QWidget* parent, const PeerContext& context)
    : QWidget(parent), ControlPeerBase(*this, box, context), box_(box) {
  // The paint covers every pixel; Qt need not clear first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBoxPeer::Update(Aspect aspect) {
  if (aspect == Aspect::Picture || aspect == Aspect::Style || aspect == Aspect::Colors) update();
}

void PictureBoxPeer::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect exposed = event->rect();
  const int border = BorderPixels();
  const QRect inner = rect().adjusted(border, border, -border, -border);
  painter.fillRect(exposed & inner, QColorOf(box_.BackColor()));
  const QImage& image = pictures::ImageOf(box_.GetPicture());
  if (!image.isNull()) {
    const QRect placed = QRect(inner.topLeft(), image.size()) & inner;
    const QRect target = exposed & placed;
    if (!target.isEmpty()) painter.drawImage(target.topLeft(), image, target.translated(-inner.topLeft()));
  }
  if (border > 0) PaintBorder(painter);
}

void PictureBoxPeer::PaintBorder(QPainter& painter) const {
  // The classic sunken frame: grey and black above and left, white and light
  // grey below and right.
  const QRect r = rect();
  const auto edge = [&](int inset, Color topLeft, Color bottomRight) {
    const QRect e = r.adjusted(inset, inset, -inset, -inset);
    painter.setPen(QColorOf(topLeft));
    painter.drawLine(e.topLeft(), e.topRight());
    painter.drawLine(e.topLeft(), e.bottomLeft());
    painter.setPen(QColorOf(bottomRight));
    painter.drawLine(e.bottomLeft(), e.bottomRight());
    painter.drawLine(e.topRight(), e.bottomRight());
  };
  edge(0, SystemColor(16), SystemColor(20));
  edge(1, SystemColor(21), SystemColor(22));
}

}  // namespace pictavo::qt
