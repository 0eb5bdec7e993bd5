#include "platform/qt/peers/picture_box_peer.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPointer>
#include <QPainter>
#include <QTimer>

#include "platform/pictures/picture_library.h"
#include "platform/qt/display/display_flush.h"
#include "platform/qt/mapping/color_mapping.h"

namespace pictavo::qt {

PictureBoxPeer::PictureBoxPeer(PictureBox& box, QWidget* parent, const PeerContext& context)
    : QWidget(parent), ControlPeerBase(*this, box, context), box_(box) {
  Mouse().TakeWidgetsMouse();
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
  const Picture& picture = box_.GetPicture();
  if (picture.Data().get() != watched_) {
    // Pixels still being decoded are painted as they come, on this thread.
    watched_ = picture.Data().get();
    reported_ = nullptr;
    recent_.push_back(picture);
    // Held here, their decodes go on: a few are enough under a key held.
    constexpr size_t kRecentAtMost = 4;
    if (recent_.size() > kRecentAtMost) recent_.erase(recent_.begin() + 1);
    changed_.start();
    QPointer<PictureBoxPeer> self(this);
    pictures::WhenPixelsChange(picture, [self] {
      QMetaObject::invokeMethod(qApp, [self] { if (self) self->update(); }, Qt::QueuedConnection);
    });
  }
  // The latest picture with pixels; the pictures before it are done with.
  // Nothing of the one set for more than a while: the background.
  const bool waitedEnough = changed_.elapsed() >= kKeepPreviousAtMost;
  for (size_t i = recent_.size(); i-- > 0;) {
    const bool latest = i + 1 == recent_.size();
    if ((latest || !waitedEnough) && PaintPixels(painter, recent_[i], exposed, inner)) {
      recent_.erase(recent_.begin(), recent_.begin() + ptrdiff_t(i));
      break;
    }
  }
  if (recent_.size() > 1 && !waitedEnough) {
    QPointer<PictureBoxPeer> self(this);
    QTimer::singleShot(int(kKeepPreviousAtMost - changed_.elapsed()), this, [self] { if (self) self->update(); });
  }
  if (border > 0) PaintBorder(painter);
}

bool PictureBoxPeer::PaintPixels(QPainter& painter, const Picture& picture, const QRect& exposed,
                                 const QRect& inner) {
  // What is decoded so far; the background shows where pixels are still to come.
  const pictures::PendingPixels::Paintable now = pictures::PaintableOf(picture);
  if (now.image.isNull()) return now.complete;
  // A photo's image covers one device pixel a pixel (its ratio is the
  // screen's): the part exposed is copied, never resampled.
  const qreal ratio = now.image.devicePixelRatio();
  const QPointF origin = QPointF(inner.topLeft()) + QPointF(now.at) / ratio;
  const QRectF placed = QRectF(origin, now.image.deviceIndependentSize()) & QRectF(inner);
  const QRectF target = QRectF(exposed) & placed;
  if (!target.isEmpty())
    painter.drawImage(target, now.image, QRectF((target.topLeft() - origin) * ratio, target.size() * ratio));
  // Every part, and the first paint of a picture: its whole may have come
  // before its part was painted.
  if (!now.complete || reported_ != picture.Data().get()) {
    reported_ = picture.Data().get();
    ReportOnScreenAfterFlush(picture);
  }
  return true;
}

void PictureBoxPeer::ReportOnScreenAfterFlush(const Picture& picture) {
  // Queued: Qt hands the paint to the display once this paint event is
  // over, and the report lets the decodes held back for it go.
  QMetaObject::invokeMethod(qApp, [picture] {
    FlushDisplay();
    pictures::PaintedOnScreen(picture);
  }, Qt::QueuedConnection);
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
