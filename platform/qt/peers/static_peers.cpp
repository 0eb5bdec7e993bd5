/*
 * Shows five display-only controls as Qt widgets, with the model object as the source of what is
 * drawn. Update answers a changed aspect: the label copies the values into its QLabel at once,
 * while the other four only ask for a repaint, and their paintEvent then reads the model afresh.
 * An aspect that affects such a drawing therefore has to be named in Update, or the old picture
 * stays until something else causes a repaint.
 */
#include "platform/qt/peers/static_peers.h"

#include <QPaintEvent>
#include <QPainter>

#include "platform/pictures/picture_library.h"
#include "platform/qt/mapping/color_mapping.h"
#include "platform/qt/mapping/twips_geometry.h"

namespace pictavo::qt {

// ---- Label ----

LabelPeer::LabelPeer(Label& label, QWidget* parent, const PeerContext& context)
    : QLabel(parent), ControlPeerBase(*this, label, context), label_(label) {
  Mouse().TakeWidgetsMouse();
  // Left to itself QLabel guesses the format, and a caption that looks like HTML would be rendered
  // as such.
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
}

void LabelPeer::Update(Aspect aspect) {
  switch (aspect) {
    case Aspect::Caption: setText(QString::fromStdString(label_.Caption())); break;
    case Aspect::Style:
    case Aspect::Colors: {
      // Each property is set in both directions, so a fill or border switched off in the model is
      // cleared here too. Alignment 1 is right, 2 centred, any other value left.
      const int alignment = label_.Alignment();
      setAlignment((alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft) |
                   Qt::AlignTop);
      setAutoFillBackground(label_.BackStyle() == 1);
      if (label_.BorderStyle() == 1) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(1);
      } else {
        setFrameStyle(QFrame::NoFrame);
      }
      break;
    }
    default: break;
  }
}

// ---- Shape ----

ShapePeer::ShapePeer(Shape& shape, QWidget* parent, const PeerContext& context)
    : QWidget(parent), ControlPeerBase(*this, shape, context), shape_(shape) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapePeer::Update(Aspect aspect) {
  if (aspect == Aspect::Colors || aspect == Aspect::Style) update();
}

void ShapePeer::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(QPen(QColorOf(kWindowTextColor), 1));
  if (shape_.BackStyle() == 1)
    painter.setBrush(QColorOf(shape_.BackColor()));
  else
    painter.setBrush(Qt::NoBrush);
  // A one-pixel outline reaches one pixel past the rectangle's size: a 100 by 50 widget gets a 99
  // by 49 box, which keeps the right and bottom edges visible.
  QRect box = rect().adjusted(0, 0, -1, -1);
  const int kind = shape_.ShapeKind();
  if (kind == 1 || kind == 3 || kind == 5) {  // square, circle, rounded square: the largest that fits
    // With that box the side is 49 and the centre (49, 24), so the square starts at (25, 0).
    const int side = std::min(box.width(), box.height());
    box = QRect(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
  }
  if (kind == 2 || kind == 3)
    painter.drawEllipse(box);
  else if (kind == 4 || kind == 5)
    painter.drawRoundedRect(box, 25, 25, Qt::RelativeSize);
  else
    painter.drawRect(box);
}

// ---- Frame ----

FramePeer::FramePeer(Frame& frame, QWidget* parent, const PeerContext& context)
    : QWidget(parent), ControlPeerBase(*this, frame, context), frame_(frame) {
  Mouse().TakeWidgetsMouse();
  setAutoFillBackground(true);
}

void FramePeer::Update(Aspect aspect) {
  if (aspect == Aspect::Caption || aspect == Aspect::Font) update();
}

void FramePeer::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QString caption = QString::fromStdString(frame_.Caption());
  const int textHeight = fontMetrics().height();
  // The top line runs through the middle of the caption: with text 16 pixels high it lies 8 down.
  const int top = caption.isEmpty() ? 0 : textHeight / 2;
  // An etched rectangle: a shadow line with a light line beside it.
  const QRect outer = rect().adjusted(0, top, -2, -2);
  painter.setPen(QColorOf(SystemColor(16)));
  painter.drawRect(outer);
  painter.setPen(QColorOf(SystemColor(20)));
  painter.drawRect(outer.translated(1, 1));
  if (caption.isEmpty()) return;
  const int textWidth = fontMetrics().horizontalAdvance(caption);
  const QRect textRect(8, 0, textWidth + 4, textHeight);
  // Painted after the lines, so that the fill cuts a gap in them for the text; the colour is the
  // one the background was filled with.
  painter.fillRect(textRect, palette().color(QPalette::Window));
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(textRect, Qt::AlignCenter, caption);
}

// ---- Line ----

LinePeer::LinePeer(Line& line, QWidget* parent, const PeerContext& context)
    : QWidget(parent), ControlPeerBase(*this, line, context), line_(line) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

QRect LinePeer::PixelGeometry() const {
  const float tpp = TwipsPerPixel();
  const QPoint a(PixelsOfTwips(line_.X1(), tpp), PixelsOfTwips(line_.Y1(), tpp));
  const QPoint b(PixelsOfTwips(line_.X2(), tpp), PixelsOfTwips(line_.Y2(), tpp));
  // Both ends count as inside, then one pixel is added: (2, 5) to (9, 5) gives 8 by 1, then 9 by
  // 2.
  return QRect(a, b).normalized().adjusted(0, 0, 1, 1);
}

void LinePeer::Update(Aspect aspect) {
  if (aspect == Aspect::Colors || aspect == Aspect::Geometry) update();
}

void LinePeer::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(QColorOf(line_.ForeColor()));
  const float tpp = TwipsPerPixel();
  // The model's ends are in the parent's coordinates, the painter's in the widget's own. Rounding
  // comes before the subtraction, as in PixelGeometry, so both place an end on the same pixel.
  const QPoint origin = geometry().topLeft();
  painter.drawLine(QPoint(PixelsOfTwips(line_.X1(), tpp), PixelsOfTwips(line_.Y1(), tpp)) - origin,
                   QPoint(PixelsOfTwips(line_.X2(), tpp), PixelsOfTwips(line_.Y2(), tpp)) - origin);
}

// ---- Image ----

ImagePeer::ImagePeer(Image& image, QWidget* parent, const PeerContext& context)
    : QWidget(parent), ControlPeerBase(*this, image, context), image_(image) {
  Mouse().TakeWidgetsMouse();
}

void ImagePeer::Update(Aspect aspect) {
  if (aspect == Aspect::Picture) update();
}

void ImagePeer::paintEvent(QPaintEvent* event) {
  const QImage& image = pictures::ImageOf(image_.GetPicture());
  if (image.isNull()) return;
  QPainter painter(this);
  const QRect visible = event->rect() & image.rect();
  if (!visible.isEmpty()) painter.drawImage(visible.topLeft(), image, visible);
}

}  // namespace pictavo::qt
