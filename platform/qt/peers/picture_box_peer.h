#pragma once
// A picture box: its background, the sunken 3D border of BorderStyle 1, and
// the picture at the inner top-left corner. A box may be far larger than the
// screen (a big picture being scrolled); each paint draws only the part that
// is exposed, straight from the loaded image. A part of a picture painted
// while the rest is still being decoded is reported once it is on its way to
// the screen. Until a new picture has pixels to paint, the box keeps showing
// the latest one before it that has (at most kKeepPreviousAtMost), so a step
// never flashes the background, and under a key held each band that comes
// is painted.
#include <QElapsedTimer>
#include <QWidget>
#include <vector>

#include "platform/qt/peers/control_peer_base.h"
#include "platform/runtime/controls/picture_box.h"

namespace pictavo::qt {

class PictureBoxPeer : public QWidget, public ControlPeerBase {
 public:
  PictureBoxPeer(PictureBox& box, QWidget* parent, const PeerContext& context);

  static constexpr int kBorderPixels = 2;
  static constexpr int kKeepPreviousAtMost = 200;  // milliseconds
  int BorderPixels() const { return box_.BorderStyle() == 1 ? kBorderPixels : 0; }

 protected:
  void Update(Aspect aspect) override;
  void paintEvent(QPaintEvent* event) override;
  QPoint ClientOrigin() const override { return {BorderPixels(), BorderPixels()}; }

 private:
  void PaintBorder(QPainter& painter) const;
  // Paints what `picture` has now; false when it has nothing yet.
  bool PaintPixels(QPainter& painter, const Picture& picture, const QRect& exposed, const QRect& inner);
  // Tells the decoder that the part of a picture painted is on the screen.
  static void ReportOnScreenAfterFlush(const Picture& picture);
  PictureBox& box_;
  const void* watched_ = nullptr;  // the picture whose decoding repaints this box
  // The pictures set here since the last one painted (that one first),
  // oldest first: the latest with pixels is painted.
  std::vector<Picture> recent_;
  QElapsedTimer changed_;  // since the watched picture came
  const void* reported_ = nullptr;  // the picture whose whole paint is reported on the screen
};

}  // namespace pictavo::qt
