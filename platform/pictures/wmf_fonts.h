#pragma once
// The fonts a metafile's text is drawn in. Qt resolves a face it has not
// seen by asking the system's font matching, about 150 us each, and
// rasterizes a glyph the first time a font draws it: a file of a few KB
// can ask for tens of thousands of each. So the faces are capped, each
// font is made once and kept, and the player is told what is new, to
// count it.
#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>
#include <map>
#include <set>
#include <tuple>
#include <unordered_set>

namespace pictavo::pictures {

struct FontRequest {
  QString face;  // empty: the default family
  int pixelSize = 12;
  int weight = 400;
  bool italic = false, underline = false, strikeOut = false;

  auto Key() const { return std::tie(face, pixelSize, weight, italic, underline, strikeOut); }
  bool operator<(const FontRequest& other) const { return Key() < other.Key(); }
};

struct MadeFont {
  explicit MadeFont(const QFont& made, int madeId) : font(made), metrics(made), id(madeId) {}
  QFont font;
  QFontMetricsF metrics;
  int id;  // tells the fonts apart for the glyphs they have drawn
};

class MetafileFonts {
 public:
  // Faces beyond the first 64 a file names are drawn in the default one;
  // beyond 256 fonts kept, the fonts are made again from none.
  static constexpr size_t kMaxFaces = 64;
  static constexpr size_t kMaxFonts = 256;

  // The font made for `request` before, or null.
  const MadeFont* Find(const FontRequest& request) const;
  // Makes the font for `request` (the face replaced by the default beyond
  // the cap) and keeps it.
  const MadeFont& Make(const FontRequest& request);
  // The request as it will be made: its face kept or replaced.
  FontRequest Capped(FontRequest request) const;
  // True the first time `font` draws `character`.
  bool FirstDrawing(const MadeFont& font, char32_t character);

 private:
  std::set<QString> faces_;
  std::map<FontRequest, MadeFont> fonts_;
  std::unordered_set<uint64_t> drawn_;
  int nextId_ = 0;
};

}  // namespace pictavo::pictures
