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
    // A photo's image covers one device pixel a pixel (its ratio is the
    // screen's): the part exposed is copied, never resampled.
    const qreal ratio = image.devicePixelRatio();
    const QRectF placed = QRectF(inner.topLeft(), image.deviceIndependentSize()) & QRectF(inner);
    const QRectF target = QRectF(exposed) & placed;
    if (!target.isEmpty())
      painter.drawImage(target, image,
                        QRectF((target.topLeft() - inner.topLeft()) * ratio, target.size() * ratio));
  }
  if (border > 0) PaintBorder(painter);
}

void PictureBoxPeer::PaintBorder(QPainter& painter) const {
  // The classic sunken frame: grey and black above and left, white and light
  // grey below and right. Filled, not stroked: on a scaled screen a stroked
  // line straddles its pixel and would cover the picture's last row.
  const QRect r = rect();
  const auto edge = [&](int inset, Color topLeft, Color bottomRight) {
    const QRect e = r.adjusted(inset, inset, -inset, -inset);
    painter.fillRect(QRect(e.left(), e.top(), e.width(), 1), QColorOf(topLeft));
    painter.fillRect(QRect(e.left(), e.top(), 1, e.height()), QColorOf(topLeft));
    painter.fillRect(QRect(e.left(), e.bottom(), e.width(), 1), QColorOf(bottomRight));
    painter.fillRect(QRect(e.right(), e.top(), 1, e.height()), QColorOf(bottomRight));
  };
  edge(0, SystemColor(16), SystemColor(20));
  edge(1, SystemColor(21), SystemColor(22));
}

}  // namespace pictavo::qt
