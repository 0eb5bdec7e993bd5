// Plays a Windows metafile's records onto a QPainter. Every record is read
// through bounds-checked accessors limited to the record's real bytes, and
// a record the player does not know is skipped.
#include "platform/pictures/wmf_player.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <variant>
#include <vector>

#include "platform/pictures/dib_decoder.h"
#include "platform/pictures/wmf_fonts.h"
#include "platform/pictures/wmf_frame.h"
#include "platform/pictures/wmf_text.h"
#include "platform/pictures/wmf_work.h"

namespace pictavo::pictures {
namespace {

constexpr int kMaxRasterSide = 4096;
constexpr size_t kMaxSavedStates = 4096;
// Combining or applying a clip region costs about this many painted pixels
// for each of its rectangles.
constexpr double kWorkPerClipRectangle = 15;
// A pattern brush larger than this is painted grey.
constexpr int kMaxPatternSide = 256;

// One record's parameters: 16-bit words after the function number. Reads
// past the record's end give zero, so a short record draws nothing useful
// but never reads outside the file.
class Record {
 public:
  explicit Record(Bytes params) : p_(params) {}
  size_t Size() const { return p_.size; }
  int16_t S(size_t word) const { return p_.Has(word * 2, 2) ? Le16s(p_.data + word * 2) : 0; }
  uint16_t U(size_t word) const { return p_.Has(word * 2, 2) ? Le16(p_.data + word * 2) : 0; }
  uint32_t U32(size_t word) const { return p_.Has(word * 2, 4) ? Le32(p_.data + word * 2) : 0; }
  // Red, green and blue are the first three bytes. The fourth is not needed, so three are enough;
  // with fewer the colour is black.
  QColor Colour(size_t word) const {
    if (!p_.Has(word * 2, 3)) return Qt::black;
    const uint8_t* c = p_.data + word * 2;
    return QColor(c[0], c[1], c[2]);
  }
  bool Has(size_t word, size_t words) const { return p_.Has(word * 2, words * 2); }
  // Everything from `word` to the record's end. A start exactly at the end gives an empty range,
  // and one past it does too.
  Bytes From(size_t word) const { return p_.Has(word * 2, 0) ? p_.From(word * 2) : Bytes{}; }

 private:
  Bytes p_;
};

// A font as the record describes it, in logical units. The real QFont is made in DrawText, because
// its pixel size depends on the mapping in force at that time.
struct FontRecord {
  int height = 0, escapement = 0, weight = 400, charset = 0;
  bool italic = false, underline = false, strikeOut = false;
  QString face;
};

struct Other {};  // palettes and regions: they occupy a slot, we do not draw them
using GdiObject = std::variant<QPen, QBrush, FontRecord, Other>;

// Everything a save record copies and a restore brings back. The object table is not part of it:
// pens, brushes and fonts are held here by value, so deleting one from the table does not change a
// saved or current state.
struct DcState {
  QPointF windowOrg, windowExt, viewportOrg, viewportExt;
  int mapMode = 8;  // the player sets anisotropic mapping, as a playing program does
  QPen pen{Qt::black, 0};
  QBrush brush{Qt::white};
  FontRecord font;
  QColor textColour = Qt::black, backColour = Qt::white;
  bool opaqueBackground = true;
  uint16_t textAlign = 0;
  Qt::FillRule fillRule = Qt::OddEvenFill;
  QPointF position;
  // No value means drawing is unclipped. An empty region is different: it hides everything.
  std::optional<QRegion> clip;  // in image pixels
};

// A bitmap inside a metafile counts against the decode's memory while it
// is drawn; its pixels are given back with it.
class EmbeddedBitmap {
 public:
  explicit EmbeddedBitmap(DecodeContext& context) : context_(context), before_(context.Taken()) {}
  // Gives back whatever was taken since construction, so nothing that must stay counted may be
  // taken during this object's life.
  ~EmbeddedBitmap() { context_.Give(context_.Taken() - before_); }

 private:
  DecodeContext& context_;
  uint64_t before_;
};

// The sides a packed DIB's header claims (0 when it has none), read
// before decoding it, so that its decode is counted first.
QSize DibSides(Bytes dib) {
  if (!dib.Has(0, 4)) return {};
  if (dib.U32(0) == 12) return dib.Has(0, 12) ? QSize(dib.U16(4), dib.U16(6)) : QSize();
  if (!dib.Has(0, 16)) return {};
  const int64_t width = Le32s(dib.data + 4), height = Le32s(dib.data + 8);
  return QSize(int(std::min<int64_t>(std::abs(width), INT32_MAX)), int(std::min<int64_t>(std::abs(height), INT32_MAX)));
}

// Turns a 32-bit image over in its own pixels: a copy would double the
// bitmap's memory outside the decode's account (Qt's own mirroring copies
// pixels it does not own, as mapped ones are).
void MirrorInPlace(QImage& image, bool flipX, bool flipY) {
  const int width = image.width(), height = image.height();
  for (int y = 0; flipX && y < height; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    std::reverse(row, row + width);
  }
  for (int y = 0; flipY && y < height / 2; ++y) {
    QRgb* top = reinterpret_cast<QRgb*>(image.scanLine(y));
    std::swap_ranges(top, top + width, reinterpret_cast<QRgb*>(image.scanLine(height - 1 - y)));
  }
}

double DecodeWork(QSize sides) { return double(sides.width()) * double(sides.height()) * kWorkPerDecodedPixel; }

class Player {
 public:
  Player(QPainter& painter, const MetafileFrame& frame, const QSize& raster, DecodeContext& context,
         std::chrono::nanoseconds timeLimit)
      : painter_(painter), frame_(frame), raster_(raster), context_(context), work_(timeLimit) {
    scale_ = QPointF(raster.width() / frame.logical.width(), raster.height() / frame.logical.height());
    dc_.windowOrg = dc_.viewportOrg = frame.logical.topLeft();
    dc_.windowExt = dc_.viewportExt = QPointF(frame.logical.width(), frame.logical.height());
    canDrawText_ = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    Apply();
  }

  void Play(Bytes file, size_t at) {
    while (file.Has(at, 6)) {
      const uint32_t words = file.U32(at);
      const uint16_t function = file.U16(at + 4);
      if (function == 0) break;
      // A size below the record's own header or past the file ends playback.
      if (words < 3 || uint64_t(words) * 2 > file.size - at) break;
      if (work_.Spent()) break;
      // Asked before each record, so a long playback can be stopped between records.
      context_.CheckCancelled();
      // The six bytes of size and function are cut off, so word 0 in a handler is the first
      // parameter. A three-word record has no parameters.
      Dispatch(function, Record(file.Sub(at + 6, size_t(words) * 2 - 6)));
      at += size_t(words) * 2;
    }
  }

 private:
  // Combines window, viewport and raster scale. With a window 200 wide, a viewport 100 wide and
  // one pixel per unit, sx is 0.5 and x = 150 lands on pixel 75. The extents are copied first, so
  // a fixed mapping mode does not overwrite those in dc_.
  QTransform LogicalToImage() const {
    QPointF winExt = dc_.windowExt, vpExt = dc_.viewportExt;
    const double frameInch = frame_.unitsPerInch;
    switch (dc_.mapMode) {
      case 1: winExt = vpExt = QPointF(1, 1); break;  // MM_TEXT
      // The fixed modes set how many logical units make an inch, here 254 tenths of a millimetre,
      // against the frame's own units per inch. The negative y makes the axis point up.
      case 2: winExt = QPointF(254, -254); vpExt = QPointF(frameInch, frameInch); break;
      case 3: winExt = QPointF(2540, -2540); vpExt = QPointF(frameInch, frameInch); break;
      case 4: winExt = QPointF(100, -100); vpExt = QPointF(frameInch, frameInch); break;
      case 5: winExt = QPointF(1000, -1000); vpExt = QPointF(frameInch, frameInch); break;
      case 6: winExt = QPointF(1440, -1440); vpExt = QPointF(frameInch, frameInch); break;
      default: break;
    }
    // A zero extent would divide by zero; one unit takes its place.
    if (winExt.x() == 0) winExt.setX(1);
    if (winExt.y() == 0) winExt.setY(1);
    const double sx = vpExt.x() / winExt.x() * scale_.x();
    const double sy = vpExt.y() / winExt.y() * scale_.y();
    // The offset puts the window origin on the viewport origin, measured from the frame's corner
    // because that corner is pixel (0, 0).
    const double dx = (dc_.viewportOrg.x() - frame_.logical.left()) * scale_.x() - dc_.windowOrg.x() * sx;
    const double dy = (dc_.viewportOrg.y() - frame_.logical.top()) * scale_.y() - dc_.windowOrg.y() * sy;
    return QTransform(sx, 0, 0, sy, dx, dy);
  }

  // Must follow a change to any of the values set here. Text colour, alignment, fill rule and
  // position are read when they are used, and the clip is left to Afford().
  void Apply() {
    painter_.setTransform(LogicalToImage());
    painter_.setPen(dc_.pen);
    painter_.setBrush(dc_.brush);
    painter_.setBackgroundMode(dc_.opaqueBackground ? Qt::OpaqueMode : Qt::TransparentMode);
    painter_.setBackground(dc_.backColour);
  }

  void Dispatch(uint16_t function, const Record& r) {
    switch (function) {
      case 0x020B: dc_.windowOrg = QPointF(r.S(1), r.S(0)); Apply(); break;          // SetWindowOrg
      case 0x020C: dc_.windowExt = QPointF(r.S(1), r.S(0)); Apply(); break;          // SetWindowExt
      case 0x020D: dc_.viewportOrg = QPointF(r.S(1), r.S(0)); Apply(); break;        // SetViewportOrg
      case 0x020E: dc_.viewportExt = QPointF(r.S(1), r.S(0)); Apply(); break;        // SetViewportExt
      case 0x020F: dc_.windowOrg += QPointF(r.S(1), r.S(0)); Apply(); break;         // OffsetWindowOrg
      case 0x0211: dc_.viewportOrg += QPointF(r.S(1), r.S(0)); Apply(); break;       // OffsetViewportOrg
      case 0x0410: ScaleExtent(dc_.windowExt, r); break;                              // ScaleWindowExt
      case 0x0412: ScaleExtent(dc_.viewportExt, r); break;                            // ScaleViewportExt
      case 0x0103: dc_.mapMode = r.U(0); Apply(); break;                              // SetMapMode
      case 0x0102: dc_.opaqueBackground = r.U(0) == 2; Apply(); break;                // SetBkMode
      case 0x0201: dc_.backColour = r.Colour(0); Apply(); break;                      // SetBkColor
      case 0x0209: dc_.textColour = r.Colour(0); break;                               // SetTextColor
      case 0x012E: dc_.textAlign = r.U(0); break;                                     // SetTextAlign
      case 0x0106: dc_.fillRule = r.U(0) == 2 ? Qt::WindingFill : Qt::OddEvenFill; break;  // SetPolyFillMode
      case 0x001E: SaveDc(); break;
      case 0x0127: RestoreDc(r.S(0)); break;
      case 0x02FA: CreatePen(r); break;
      case 0x02FC: CreateBrush(r); break;
      case 0x02FB: CreateFont(r); break;
      case 0x0142: CreateDibPatternBrush(r); break;
      case 0x01F9: AddObject(QBrush(Qt::gray)); break;  // old-style pattern brush: shown as grey
      // CreatePalette, CreateRegion, and the old bitmap and brush records:
      // each takes a slot in the object table even though we do not use it.
      case 0x00F7: case 0x06FF: case 0x00F8: case 0x02FD: case 0x06FE: AddObject(Other{}); break;
      case 0x012D: SelectObject(r.U(0)); break;
      case 0x01F0: DeleteObject(r.U(0)); break;
      case 0x0214: dc_.position = QPointF(r.S(1), r.S(0)); break;                     // MoveTo
      case 0x0213: {                                                                  // LineTo
        const QPointF to(r.S(1), r.S(0));
        Shape({QPolygonF({dc_.position, to})}, false, [&] { painter_.drawLine(dc_.position, to); });
        dc_.position = to;
        break;
      }
      case 0x0325: {                                                                  // Polyline
        if (!PointsFit(r, 1, r.U(0))) break;
        const QPolygonF points = Points(r, 1, r.U(0));
        Shape({points}, false, [&] { painter_.drawPolyline(points); });
        break;
      }
      case 0x0324: {                                                                  // Polygon
        if (!PointsFit(r, 1, r.U(0))) break;
        const QPolygonF points = Points(r, 1, r.U(0));
        Shape({points}, true, [&] { painter_.drawPolygon(points, dc_.fillRule); });
        break;
      }
      case 0x0538: PolyPolygon(r); break;
      case 0x041B: {                                                                  // Rectangle
        const QRectF box = RectAt(r, 0);
        Shape(Box(box), true, [&] { painter_.drawRect(box); });
        break;
      }
      case 0x0418: {                                                                  // Ellipse
        const QRectF box = RectAt(r, 0);
        Shape(Box(box), true, [&] { painter_.drawEllipse(box); });
        break;
      }
      case 0x061C: {                                                                  // RoundRect
        const QRectF box = RectAt(r, 2);
        Shape(Box(box), true, [&] { painter_.drawRoundedRect(box, std::abs(r.S(1)) / 2.0, std::abs(r.S(0)) / 2.0); });
        break;
      }
      case 0x0817: case 0x0830: case 0x081A: ArcLike(function, r); break;             // Arc, Chord, Pie
      case 0x041F: SetPixel(r); break;
      case 0x0416: IntersectClip(RectAt(r, 0)); break;
      case 0x0415: ExcludeClip(RectAt(r, 0)); break;
      case 0x012C: ChangeClip(std::nullopt); break;  // SelectClipRegion: regions are not kept; back to no clip
      case 0x061D: PatBlt(r); break;
      case 0x0521: TextOut(r); break;
      case 0x0A32: ExtTextOut(r); break;
      case 0x0F43: StretchDib(r); break;
      case 0x0B41: DibStretchBlt(r); break;
      case 0x0940: DibBitBlt(r); break;
      case 0x0D33: SetDibitsToDevice(r); break;
      default: break;  // includes Escape, whose comments may embed other formats
    }
  }

  // Draws a shape whose outline (logical units; closed when `fill`) says
  // how much work it is, when the playback can afford it. Qt's antialiasing
  // rasterizer walks a shape's whole extent, even the part off the picture,
  // and slows with the square of the edges crossing a row; a shape reaching
  // far out, or with many long edges, is drawn without it.
  template <typename Draw>
  void Shape(const std::vector<QPolygonF>& logical, bool fill, const Draw& draw) {
    const QTransform toImage = painter_.transform();
    const bool stroked = dc_.pen.style() != Qt::NoPen;
    // A cosmetic pen is one pixel wide at any scale; other widths are logical units and grow with
    // the transform.
    const double pen = !stroked || dc_.pen.isCosmetic() ? 1 : dc_.pen.widthF();
    const double penPixels = stroked ? std::max(1.0, pen * std::hypot(toImage.m11(), toImage.m12())) : 0;
    std::vector<QPolygonF> device;
    device.reserve(logical.size());
    QRectF bounds;
    // The cost is judged in image pixels, so each outline is mapped first.
    for (const QPolygonF& polygon : logical) {
      device.push_back(toImage.map(polygon));
      bounds = bounds.united(device.back().boundingRect());
    }
    // A stroke reaches beyond its outline, so the bounds grow by the pen's width on each side.
    bounds.adjust(-penPixels, -penPixels, penPixels, penPixels);
    const DrawingCost cost = OutlineCost(device, fill && dc_.brush.style() != Qt::NoBrush, penPixels, raster_);
    // From four picture sizes before the origin to five after it: for a width of 100, x from -400
    // to 500.
    const QRectF reach(-raster_.width() * 4.0, -raster_.height() * 4.0, raster_.width() * 9.0, raster_.height() * 9.0);
    const bool smooth = reach.contains(bounds) && cost.antialiased <= WorkAccount::kPerRecord;
    // Charged for the way the shape will really be drawn. A refused shape returns here, before any
    // painter setting has changed.
    if (!Afford(smooth ? cost.antialiased : cost.plain)) return;
    if (!smooth) painter_.setRenderHint(QPainter::Antialiasing, false);
    draw();
    // RenderMetafile switched antialiasing on for the whole playback, so the next shape must find
    // it on again.
    if (!smooth) painter_.setRenderHint(QPainter::Antialiasing, true);
  }

  static std::vector<QPolygonF> Box(const QRectF& rect) { return {QPolygonF(rect)}; }

  // Counts `work` and brings the painter's clip up to date when it may be
  // drawn; false leaves the record out.
  bool Afford(double work) {
    // Installing a clip is charged once, to the first drawing after the change.
    const double clipWork = clipApplied_ ? 0 : ClipWork();
    // On refusal the clip stays pending and the painter is untouched.
    if (!work_.Afford(work + clipWork)) return false;
    if (!clipApplied_) {
      // The region is in image pixels; the painter's transform is logical.
      const QTransform toImage = painter_.transform();
      painter_.setTransform(QTransform());
      if (dc_.clip) {
        painter_.setClipRegion(*dc_.clip);
      } else {
        painter_.setClipping(false);
      }
      painter_.setTransform(toImage);
      clipApplied_ = true;
    }
    return true;
  }

  double ClipWork() const { return dc_.clip ? double(dc_.clip->rectCount()) * kWorkPerClipRectangle : 0; }

  // A new clip is set on the painter only when something is drawn through
  // it, so a run of clip records costs their regions' sizes, not a painter
  // update each.
  void ChangeClip(std::optional<QRegion> clip) {
    // All clip changes go through here. Writing dc_.clip alone would leave the painter drawing
    // through the old one.
    dc_.clip = std::move(clip);
    clipApplied_ = false;
  }

  void ScaleExtent(QPointF& ext, const Record& r) {
    const int yDen = r.S(0), yNum = r.S(1), xDen = r.S(2), xNum = r.S(3);
    // The words are y denominator, y numerator, x denominator, x numerator. An extent of 100
    // scaled by 1/2 becomes 50. A zero denominator on either axis leaves both as they were.
    if (xDen != 0 && yDen != 0) ext = QPointF(ext.x() * xNum / xDen, ext.y() * yNum / yDen);
    Apply();
  }

  void SaveDc() {
    if (saved_.size() < kMaxSavedStates) saved_.push_back(dc_);
  }

  void RestoreDc(int which) {
    // Negative: relative to the latest save; positive: an absolute level.
    size_t level = which < 0 ? (size_t(-which) > saved_.size() ? 0 : saved_.size() - size_t(-which))
                             : (which == 0 ? saved_.size() : size_t(which) - 1);
    // With three saves, -1 gives level 2, 1 gives level 0, and 0 gives level 3, which does not
    // exist and is ignored. A relative step deeper than the stack goes to the oldest save.
    if (level >= saved_.size()) return;
    // Copying the state below would bring the region back but not mark it as pending on the
    // painter.
    ChangeClip(saved_[level].clip);
    dc_ = saved_[level];
    // The restored save and those made after it are used up.
    saved_.resize(level);
    Apply();
  }

  // New objects take the lowest free slot, as GDI does, because later records refer to objects by
  // number alone. Every creating record must end here, even one whose object cannot be used, or
  // the numbers after it would shift.
  void AddObject(GdiObject object) {
    if (!free_.empty()) {
      const size_t index = *free_.begin();
      free_.erase(free_.begin());
      objects_[index] = std::move(object);
    } else {
      if (objects_.size() >= 65535) return;
      objects_.emplace_back(std::move(object));
    }
  }

  void SelectObject(size_t index) {
    // Numbers outside the table and emptied slots are ignored, and the current selection stays.
    if (index >= objects_.size() || !objects_[index]) return;
    const GdiObject& object = *objects_[index];
    if (auto* pen = std::get_if<QPen>(&object)) dc_.pen = *pen;
    if (auto* brush = std::get_if<QBrush>(&object)) dc_.brush = *brush;
    if (auto* font = std::get_if<FontRecord>(&object)) dc_.font = *font;
    Apply();
  }

  void DeleteObject(size_t index) {
    if (index >= objects_.size() || !objects_[index]) return;
    objects_[index].reset();
    // The slot becomes free, but the table keeps its length so other objects keep their numbers. A
    // selected object goes on working through its copy in dc_.
    free_.insert(index);
  }

  void CreatePen(const Record& r) {
    const uint16_t style = r.U(0);
    const int width = std::abs(r.S(1));
    QPen pen(r.Colour(3));
    pen.setWidthF(width);
    // Width zero means the thinnest line, one pixel at any scale.
    pen.setCosmetic(width == 0);
    // The style word packs three choices: the line pattern in the low bits, the line ends in
    // 0x0F00 and the joins in 0xF000.
    switch (style & 0x0F) {
      case 1: pen.setStyle(Qt::DashLine); break;
      case 2: pen.setStyle(Qt::DotLine); break;
      case 3: pen.setStyle(Qt::DashDotLine); break;
      case 4: pen.setStyle(Qt::DashDotDotLine); break;
      case 5: pen.setStyle(Qt::NoPen); break;
      default: pen.setStyle(Qt::SolidLine); break;
    }
    switch (style & 0x0F00) {
      case 0x0100: pen.setCapStyle(Qt::SquareCap); break;
      case 0x0200: pen.setCapStyle(Qt::FlatCap); break;
      default: pen.setCapStyle(Qt::RoundCap); break;
    }
    switch (style & 0xF000) {
      case 0x1000: pen.setJoinStyle(Qt::BevelJoin); break;
      case 0x2000: pen.setJoinStyle(Qt::MiterJoin); break;
      default: pen.setJoinStyle(Qt::RoundJoin); break;
    }
    AddObject(pen);
  }

  void CreateBrush(const Record& r) {
    const uint16_t style = r.U(0);
    const QColor colour = r.Colour(1);
    QBrush brush(colour);
    if (style == 1) {
      brush = QBrush(Qt::NoBrush);
    } else if (style == 2) {
      static constexpr Qt::BrushStyle kHatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                    Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
      // The hatch number follows the style word and the two colour words. Numbers outside the six
      // patterns give a solid brush.
      const uint16_t hatch = r.U(3);
      brush = QBrush(colour, hatch < 6 ? kHatches[hatch] : Qt::SolidPattern);
    }
    AddObject(brush);
  }

  void CreateDibPatternBrush(const Record& r) {
    QBrush brush(Qt::gray);
    // A pattern too large, or beyond the work left, is not decoded at all.
    const QSize sides = DibSides(r.From(2));
    if (sides.width() <= kMaxPatternSide && sides.height() <= kMaxPatternSide && work_.Afford(DecodeWork(sides))) {
      const EmbeddedBitmap embedded(context_);
      try {
        brush = QBrush(FinishImage(DecodeDib(r.From(2), DibOptions{}, context_)));
      } catch (const std::exception&) {
        // A broken pattern still takes its slot so later indices stay right;
        // it paints grey.
      }
    }
    AddObject(brush);
  }

  void CreateFont(const Record& r) {
    FontRecord font;
    font.height = r.S(0);
    font.escapement = r.S(2);
    font.weight = r.S(4);
    // Single-byte fields start at byte 10: italic, underline, strike-out, charset and four more
    // before the face name at byte 18. A record that ends before the name keeps the defaults.
    const Bytes tail = r.From(5);
    if (tail.Has(0, 8)) {
      font.italic = tail.data[0];
      font.underline = tail.data[1];
      font.strikeOut = tail.data[2];
      font.charset = tail.data[3];
      size_t length = 0;
      const size_t room = std::min<size_t>(32, tail.size - 8);
      while (length < room && tail.data[8 + length] != 0) ++length;
      // The name is in the font's own character set, so the charset must be read first. It ends at
      // a zero byte, after 32 bytes or with the record.
      font.face = text_.DecodeAll(font.charset, tail.data + 8, length);
    }
    AddObject(font);
  }

  // How many of `count` points from `firstWord` on the record holds.
  static size_t PointsHeld(const Record& r, size_t firstWord, size_t count) {
    return std::min(count, (r.Size() / 2 - std::min(r.Size() / 2, firstWord)) / 2);
  }

  // True when building and drawing that many points fits in the work
  // left, asked before they are read.
  bool PointsFit(const Record& r, size_t firstWord, size_t count) {
    return work_.Fits(kWorkPerPoint * double(PointsHeld(r, firstWord, count)));
  }

  QPolygonF Points(const Record& r, size_t firstWord, size_t count) const {
    count = PointsHeld(r, firstWord, count);
    QPolygonF points;
    points.reserve(qsizetype(count));
    for (size_t i = 0; i < count; ++i) points.append(QPointF(r.S(firstWord + 2 * i), r.S(firstWord + 2 * i + 1)));
    return points;
  }

  void PolyPolygon(const Record& r) {
    const size_t polygons = r.U(0);
    if (!r.Has(1, polygons)) return;
    size_t points = 0;
    for (size_t i = 0; i < polygons; ++i) points += r.U(1 + i);
    if (!PointsFit(r, 1 + polygons, points)) return;
    QPainterPath path;
    path.setFillRule(dc_.fillRule);
    std::vector<QPolygonF> outline;
    size_t word = 1 + polygons;
    for (size_t i = 0; i < polygons; ++i) {
      const size_t count = r.U(1 + i);
      QPolygonF points = Points(r, word, count);
      if (points.size() < qsizetype(count)) break;
      path.addPolygon(points);
      path.closeSubpath();
      outline.push_back(std::move(points));
      word += 2 * count;
    }
    Shape(outline, true, [&] { painter_.drawPath(path); });
  }

  // Bottom, right, top, left from `word` on, normalised.
  QRectF RectAt(const Record& r, size_t word) const {
    const double bottom = r.S(word), right = r.S(word + 1), top = r.S(word + 2), left = r.S(word + 3);
    return QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
  }

  void ArcLike(uint16_t function, const Record& r) {
    const QRectF box = RectAt(r, 4);
    // The angles below divide by both sides of the box.
    if (box.width() <= 0 || box.height() <= 0) return;
    const QPointF centre = box.center();
    auto angle = [&](double x, double y) {
      // Dividing by the box's sides treats the ellipse as a circle. y is negated because it grows
      // downwards while Qt counts angles anticlockwise. In a 100 x 50 box the point (50, 0) gives
      // 90 degrees.
      return std::atan2(-(y - centre.y()) / box.height(), (x - centre.x()) / box.width()) * 180 / M_PI;
    };
    const double start = angle(r.S(3), r.S(2));
    const double end = angle(r.S(1), r.S(0));
    // The arc runs anticlockwise from start to end, so a span of zero or less gets a full turn
    // added. Equal points give the whole ellipse.
    double span = end - start;
    while (span <= 0) span += 360;
    // Qt takes angles in sixteenths of a degree: 90 degrees are 1440.
    const int a = int(std::lround(start * 16)), s = int(std::lround(span * 16));
    // The whole box stands in for the outline when counting work. An open arc has no inside to
    // fill.
    Shape(Box(box), function != 0x0817, [&] {
      if (function == 0x0817) painter_.drawArc(box, a, s);
      else if (function == 0x0830) painter_.drawChord(box, a, s);
      else painter_.drawPie(box, a, s);
    });
  }

  void SetPixel(const Record& r) {
    const QPointF at(r.S(3), r.S(2));
    if (!Afford(1)) return;
    // The square is one logical unit, so it scales with the picture and need not be a single image
    // pixel.
    painter_.fillRect(QRectF(at, QSizeF(1, 1)), r.Colour(0));
  }

  void IntersectClip(const QRectF& logical) {
    // Mapped when the record plays, so later changes to the window do not move the clip. Partly
    // covered pixels are taken in whole.
    const QRegion rect(LogicalToImage().mapRect(logical).toAlignedRect());
    // Combining regions is charged on its own, even if nothing is drawn through the result. When
    // it cannot be afforded, the old clip stays.
    if (!work_.Afford(ClipWork() + kWorkPerClipRectangle)) return;
    ChangeClip(dc_.clip ? dc_.clip->intersected(rect) : rect);
  }

  void ExcludeClip(const QRectF& logical) {
    const QRegion rect(LogicalToImage().mapRect(logical).toAlignedRect());
    // Without a clip there is no region to cut from, so the whole image stands in.
    const QRegion all(painter_.device()->width() > 0 ? QRect(0, 0, painter_.device()->width(), painter_.device()->height())
                                                     : QRect());
    if (!work_.Afford(ClipWork() + kWorkPerClipRectangle)) return;
    ChangeClip((dc_.clip ? *dc_.clip : all).subtracted(rect));
  }

  void PatBlt(const Record& r) {
    const uint32_t rop = r.U32(0);
    const QRectF rect = QRectF(r.S(5), r.S(4), r.S(3), r.S(2)).normalized();
    Shape(Box(rect), true, [&] {
      if (rop == 0x00000042) painter_.fillRect(rect, Qt::black);        // BLACKNESS
      else if (rop == 0x00FF0062) painter_.fillRect(rect, Qt::white);   // WHITENESS
      else if (rop != 0x00AA0029) painter_.fillRect(rect, dc_.brush);   // anything but "leave as is"
    });
  }

  void TextOut(const Record& r) {
    const size_t length = r.U(0);
    const Bytes string = r.From(1);
    if (!string.Has(0, length)) return;
    // The string is padded to a whole word and y and x follow it: three bytes take two words,
    // which puts y at word 3.
    const size_t after = 1 + (length + 1) / 2;
    DrawText(QPointF(r.S(after + 1), r.S(after)), string.data, length, nullptr, 0, std::nullopt);
  }

  void ExtTextOut(const Record& r) {
    const QPointF at(r.S(1), r.S(0));
    const size_t length = r.U(2);
    const uint16_t options = r.U(3);
    size_t word = 4;
    std::optional<QRectF> clip;
    if (options & 0x0006) {  // ETO_OPAQUE or ETO_CLIPPED: a rectangle follows
      const QRectF rect = QRectF(QPointF(r.S(4), r.S(5)), QPointF(r.S(6), r.S(7))).normalized();
      // Painted before the string is looked at, so a record without text can still fill its
      // rectangle.
      if (options & 0x0002) Shape(Box(rect), true, [&] { painter_.fillRect(rect, dc_.backColour); });
      if (options & 0x0004) clip = rect;
      word += 4;
    }
    const Bytes string = r.From(word);
    if (!string.Has(0, length)) return;
    const size_t dxWord = word + (length + 1) / 2;
    // Advances are optional. There is one for each byte, not each character, and they are used
    // only when all are present.
    const bool hasDx = r.Has(dxWord, length);
    std::vector<int> dx;
    if (hasDx) {
      dx.resize(length);
      for (size_t i = 0; i < length; ++i) dx[i] = r.S(dxWord + i);
    }
    DrawText(at, string.data, length, hasDx ? dx.data() : nullptr, length, clip);
  }

  void DrawText(QPointF logical, const uint8_t* bytes, size_t length, const int* dx, size_t dxCount,
                const std::optional<QRectF>& clip) {
    if (!canDrawText_ || length == 0) return;
    const FontRecord& chosen = dc_.font;
    const QTransform toImage = LogicalToImage();
    const double yScale = std::hypot(toImage.m12(), toImage.m22());
    const double xScale = std::hypot(toImage.m11(), toImage.m21());
    const double height = chosen.height == 0 ? 12 / std::max(yScale, 1e-9) : std::abs(chosen.height);
    // A positive height includes the internal leading; take the usual 80 %.
    const double pixels = (chosen.height > 0 ? height * 0.8 : height) * yScale;
    if (!(pixels >= 0.5) || pixels > 8192) return;
    FontRequest request;
    request.face = chosen.face;
    request.pixelSize = std::max(1, int(std::lround(pixels)));
    request.weight = std::clamp(chosen.weight == 0 ? 400 : chosen.weight, 100, 900);
    request.italic = chosen.italic;
    request.underline = chosen.underline;
    request.strikeOut = chosen.strikeOut;
    if (!fonts_.Find(request) && !work_.Afford(kWorkPerNewFont)) return;
    const MadeFont& made = fonts_.Make(request);
    const QFontMetricsF& metrics = made.metrics;
    const std::vector<TextPiece> pieces = text_.Decode(chosen.charset, bytes, length);

    if (dc_.textAlign & 1) logical = dc_.position;  // TA_UPDATECP
    std::vector<double> offsets;  // each piece's x, in image pixels from the start
    double x = 0;
    for (const TextPiece& piece : pieces) {
      offsets.push_back(x);
      if (dx && piece.firstByte < dxCount) {
        double advance = 0;
        for (size_t b = piece.firstByte; b < piece.firstByte + piece.byteCount && b < dxCount; ++b) advance += dx[b];
        x += advance * xScale;
      } else {
        x += metrics.horizontalAdvance(piece.text);
      }
    }
    const double total = x;
    double startX = 0;
    switch (dc_.textAlign & 6) {
      case 6: startX = -total / 2; break;  // TA_CENTER
      case 2: startX = -total; break;      // TA_RIGHT
      default: break;
    }
    double baseline = metrics.ascent();      // TA_TOP
    if ((dc_.textAlign & 24) == 24) baseline = 0;                       // TA_BASELINE
    else if (dc_.textAlign & 8) baseline = -metrics.descent();          // TA_BOTTOM

    if (!Afford(1)) return;
    painter_.save();
    painter_.setTransform(QTransform());
    if (clip) painter_.setClipRect(toImage.mapRect(*clip), Qt::IntersectClip);
    painter_.translate(toImage.map(logical));
    if (chosen.escapement != 0) painter_.rotate(-chosen.escapement / 10.0);
    painter_.setFont(made.font);
    // What lands off the picture is not drawn: a long string in a huge font
    // would otherwise rasterise every glyph and all of its background.
    const QRectF visible = QRectF(QPointF(0, 0), QSizeF(raster_)).adjusted(-2 * pixels, -2 * pixels, 2 * pixels, 2 * pixels);
    const QTransform placed = painter_.transform();
    bool drawing = true;
    if (dc_.opaqueBackground) {
      const QRectF background = QRectF(startX, baseline - metrics.ascent(), total, metrics.height())
                                    .intersected(placed.inverted().mapRect(visible));
      drawing = Background(background, clip ? std::optional(toImage.mapRect(*clip)) : std::nullopt);
    }
    painter_.setPen(dc_.textColour);
    for (size_t i = 0; drawing && i < pieces.size(); ++i) {
      const QPointF at(startX + offsets[i], baseline);
      if (!visible.contains(placed.map(at))) continue;
      const QString& glyph = pieces[i].text;
      const bool fresh = fonts_.FirstDrawing(made, glyph.isEmpty() ? 0 : glyph.toUcs4().value(0));
      if (!work_.Afford((fresh ? kWorkPerNewGlyph : kWorkPerGlyph) + pixels * pixels)) break;
      painter_.drawText(at, glyph);
    }
    painter_.restore();
    if (dc_.textAlign & 1) dc_.position = logical + QPointF(total / std::max(xScale, 1e-9), 0);
  }

  // Fills a text's background (in the painter's placed coordinates), its
  // work counted from what it covers on the picture and the rows its
  // edges cross, as a shape's; false when it cannot be afforded, and the
  // text is then left out.
  bool Background(const QRectF& background, const std::optional<QRectF>& clip) {
    if (background.isEmpty()) return true;
    const QPolygonF device = painter_.transform().map(QPolygonF(background));
    QSize area = raster_;
    QPointF origin;
    if (clip) {
      const QRectF on = clip->intersected(QRectF(QPointF(0, 0), QSizeF(raster_)));
      area = on.size().toSize().expandedTo(QSize(0, 0));
      origin = on.topLeft();
    }
    const DrawingCost cost = OutlineCost({device.translated(-origin)}, true, 0, area);
    if (!work_.Afford(cost.antialiased)) return false;
    painter_.fillRect(background, dc_.backColour);
    return true;
  }

  // Draws a packed DIB's source rectangle (in DIB pixels, from the bottom
  // row up as GDI counts them) into a logical destination rectangle.
  void DrawDib(Bytes dib, QRectF source, QRectF target, uint32_t rop) {
    const QRectF on = painter_.transform().mapRect(target.normalized()).intersected(QRectF(QPointF(0, 0), QSizeF(raster_)));
    // Its decode is counted from the sides its header claims, before
    // decoding: a bitmap of a few KB may claim a hundred megapixels.
    if (!Afford(std::max(1.0, on.width() * on.height()) + DecodeWork(DibSides(dib)))) return;
    const EmbeddedBitmap embedded(context_);
    QImage image;
    try {
      image = FinishImage(DecodeDib(dib, DibOptions{}, context_));
    } catch (const std::exception&) {
      return;  // a broken or oversized bitmap inside a metafile is left out, the rest still draws
    }
    // GDI counts source rows from the bottom of a bottom-up DIB (a positive
    // height in its header) and from the top of a top-down one.
    const bool bottomUp = !(dib.Has(0, 12) && Le32(dib.data) >= 40 && Le32s(dib.data + 8) < 0);
    if (bottomUp) source.moveTop(image.height() - source.y() - source.height());
    bool flipX = false, flipY = false;
    if (target.width() < 0) { flipX = true; target = QRectF(target.right(), target.top(), -target.width(), target.height()); }
    if (target.height() < 0) { flipY = true; target = QRectF(target.left(), target.bottom(), target.width(), -target.height()); }
    if (flipX || flipY) {
      MirrorInPlace(image, flipX, flipY);
      if (flipX) source.moveLeft(image.width() - source.right());
      if (flipY) source.moveTop(image.height() - source.bottom());
    }
    painter_.save();
    switch (rop) {
      case 0x008800C6: painter_.setCompositionMode(QPainter::RasterOp_SourceAndDestination); break;  // SRCAND
      case 0x00EE0086: painter_.setCompositionMode(QPainter::RasterOp_SourceOrDestination); break;   // SRCPAINT
      case 0x00660046: painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;  // SRCINVERT
      default: break;
    }
    painter_.drawImage(target, image, source);
    painter_.restore();
  }

  void StretchDib(const Record& r) {
    const uint32_t rop = r.U32(0);
    // Word 2, the colour usage, is skipped. Sizes precede positions and heights precede widths, so
    // the words are taken from high to low.
    const QRectF source(r.S(6), r.S(5), r.S(4), r.S(3));
    const QRectF target(r.S(10), r.S(9), r.S(8), r.S(7));
    DrawDib(r.From(11), source, target, rop);
  }

  void DibStretchBlt(const Record& r) {
    if (r.Size() <= 22) return;  // the form without a bitmap only paints the brush
    const uint32_t rop = r.U32(0);
    DrawDib(r.From(10), QRectF(r.S(5), r.S(4), r.S(3), r.S(2)), QRectF(r.S(9), r.S(8), r.S(7), r.S(6)), rop);
  }

  void DibBitBlt(const Record& r) {
    if (r.Size() <= 18) return;
    const uint32_t rop = r.U32(0);
    // This record has a single size, used for source and target alike, so the bitmap is scaled
    // just by the mapping.
    const double w = r.S(5), h = r.S(4);
    DrawDib(r.From(8), QRectF(r.S(3), r.S(2), w, h), QRectF(r.S(7), r.S(6), w, h), rop);
  }

  void SetDibitsToDevice(const Record& r) {
    const double w = r.S(6), h = r.S(5);
    DrawDib(r.From(9), QRectF(r.S(4), r.S(3), w, h), QRectF(r.S(8), r.S(7), w, h), 0x00CC0020);
  }

  QPainter& painter_;
  const MetafileFrame& frame_;
  QSize raster_;
  DecodeContext& context_;
  WorkAccount work_;
  MetafileFonts fonts_;
  // True at first because a new painter has no clip and neither has dc_.
  bool clipApplied_ = true;
  QPointF scale_;
  DcState dc_;
  std::vector<DcState> saved_;
  // Slots by object number; an empty one has been deleted and its number is in free_.
  std::vector<std::optional<GdiObject>> objects_;
  // An ordered set, so its first entry is the lowest free slot.
  std::set<size_t> free_;
  MetafileTextDecoder text_;
  bool canDrawText_ = false;
};

}  // namespace

RenderedMetafile RenderMetafile(Bytes file, double twipsPerPixel, DecodeContext& context,
                                std::chrono::nanoseconds timeLimit) {
  const MetafileFrame frame = ReadMetafileFrame(file);
  RenderedMetafile result;
  result.widthTwips = frame.widthTwips;
  result.heightTwips = frame.heightTwips;
  double w = std::max(1.0, std::round(frame.widthTwips / twipsPerPixel));
  double h = std::max(1.0, std::round(frame.heightTwips / twipsPerPixel));
  const double shrink = std::min(1.0, kMaxRasterSide / std::max(w, h));
  w = std::max(1.0, std::round(w * shrink));
  h = std::max(1.0, std::round(h * shrink));
  QImage image = NewImage(int(w), int(h), QImage::Format_ARGB32_Premultiplied, context);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    Player player(painter, frame, image.size(), context, timeLimit);
    player.Play(file, frame.recordsOffset);
  }
  if (IsOpaque(image)) image.reinterpretAsFormat(QImage::Format_RGB32);
  result.image = std::move(image);
  return result;
}

}  // namespace pictavo::pictures
