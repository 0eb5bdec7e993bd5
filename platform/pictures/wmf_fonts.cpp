/*
 * Keeps made fonts by request, with the face cap applied first so that Find and Make agree on the
 * key. Make fills the map Find reads, and gives each font the id FirstDrawing files its glyphs
 * under. A returned font stays valid while others are added, until Make empties a full map.
 */
#include "platform/pictures/wmf_fonts.h"

namespace pictavo::pictures {
namespace {

// Glyphs remembered as drawn; past it every glyph counts as new.
constexpr size_t kMaxDrawnGlyphs = 1 << 16;

}  // namespace

FontRequest MetafileFonts::Capped(FontRequest request) const {
  // A face already admitted passes even when the set is full; a 65th distinct one becomes the
  // default.
  if (!request.face.isEmpty() && !faces_.count(request.face) && faces_.size() >= kMaxFaces) request.face.clear();
  return request;
}

const MadeFont* MetafileFonts::Find(const FontRequest& request) const {
  const auto found = fonts_.find(Capped(request));
  return found == fonts_.end() ? nullptr : &found->second;
}

const MadeFont& MetafileFonts::Make(const FontRequest& wanted) {
  const FontRequest request = Capped(wanted);
  if (const auto found = fonts_.find(request); found != fonts_.end()) return found->second;
  if (fonts_.size() >= kMaxFonts) {
    // This ends every reference handed out before. nextId_ runs on, so no new font takes an old
    // one's id.
    fonts_.clear();
    drawn_.clear();
  }
  if (!request.face.isEmpty()) faces_.insert(request.face);
  QFont font;
  if (!request.face.isEmpty()) font.setFamilies(QStringList{request.face});
  font.setPixelSize(request.pixelSize);
  font.setWeight(QFont::Weight(request.weight));
  font.setItalic(request.italic);
  font.setUnderline(request.underline);
  font.setStrikeOut(request.strikeOut);
  return fonts_.try_emplace(request, font, nextId_++).first->second;
}

bool MetafileFonts::FirstDrawing(const MadeFont& font, char32_t character) {
  if (drawn_.size() >= kMaxDrawnGlyphs) return true;
  // Id above, character below: font 2 drawing U+0041 gives 0x200000041.
  return drawn_.insert((uint64_t(uint32_t(font.id)) << 32) | character).second;
}

}  // namespace pictavo::pictures
