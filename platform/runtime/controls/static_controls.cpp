/*
 * Implements the setters that report a change through Changed, and the reading of properties by
 * name. Each Property answers its own control's names and hands the rest to Control::Property.
 * PictureProperty does this for pictures and serves any control that holds one.
 */
#include "platform/runtime/controls/static_controls.h"

namespace pictavo {

void Label::SetCaption(const std::string& v) {
  // An equal caption returns early, so setting the same text again reports nothing.
  if (caption_ == v) return;
  caption_ = v;
  Changed(Aspect::Caption);
}

std::optional<Value> Label::Property(std::string_view name, std::optional<int> index) const {
  if (name == "Caption") return Value(caption_);
  if (name == "Alignment") return Value(alignment_);
  if (name == "BackStyle") return Value(backStyle_);
  if (name == "BorderStyle") return Value(borderStyle_);
  return Control::Property(name, index);
}

std::optional<Value> Shape::Property(std::string_view name, std::optional<int> index) const {
  if (name == "Shape") return Value(shape_);
  if (name == "BackStyle") return Value(backStyle_);
  return Control::Property(name, index);
}

void Frame::SetCaption(const std::string& v) {
  if (caption_ == v) return;
  caption_ = v;
  Changed(Aspect::Caption);
}

std::optional<Value> Frame::Property(std::string_view name, std::optional<int> index) const {
  if (name == "Caption") return Value(caption_);
  return Control::Property(name, index);
}

void Line::SetPoints(float x1, float y1, float x2, float y2) {
  // All four coordinates are stored before the single Changed, so whatever reacts to it sees the
  // whole new line. Equal points are reported too.
  x1_ = x1, y1_ = y1, x2_ = x2, y2_ = y2;
  Changed(Aspect::Geometry);
}

std::optional<Value> Line::Property(std::string_view name, std::optional<int> index) const {
  if (name == "X1") return Value(x1_);
  if (name == "Y1") return Value(y1_);
  if (name == "X2") return Value(x2_);
  if (name == "Y2") return Value(y2_);
  return Control::Property(name, index);
}

void Image::SetPicture(const Picture& v) {
  // No comparison with the old picture: every assignment is reported.
  picture_ = v;
  Changed(Aspect::Picture);
}

std::optional<Value> Image::Property(std::string_view name, std::optional<int> index) const {
  if (name.starts_with("Picture")) return PictureProperty(picture_, name);
  return Control::Property(name, index);
}

// Unlike the Property methods it has no base to fall back on, so an unknown name gives nullopt.
std::optional<Value> PictureProperty(const Picture& picture, std::string_view name) {
  if (name == "Picture.Type") return Value(static_cast<int>(picture.Type()));
  if (name == "Picture.Width") return Value(picture.WidthTwips());
  if (name == "Picture.Height") return Value(picture.HeightTwips());
  // The bare name tells only whether a picture is there: 0 for empty, 1 otherwise.
  if (name == "Picture") return Value(picture.IsEmpty() ? 0 : 1);
  return std::nullopt;
}

}  // namespace pictavo
