/*
 * Holds a picture, a border style and an AutoSize flag, whose setters end in FitToPicture so that
 * the box follows whichever of them changed.
 */
#include "platform/runtime/controls/picture_box.h"

#include "platform/runtime/controls/static_controls.h"
#include "platform/runtime/runtime.h"

namespace pictavo {

namespace {
constexpr int kSunkenBorderPixels = 2;
}

// Every style but 0 counts as the sunken border: at 15 twips per pixel it is 2 * 15 = 30 twips.
float PictureBox::BorderTwips() const {
  return borderStyle_ == 0 ? 0.0f : kSunkenBorderPixels * Rt().TwipsPerPixel();
}

void PictureBox::SetPicture(const Picture& v) {
  picture_ = v;
  Changed(Aspect::Picture);
  FitToPicture();
}

void PictureBox::SetAutoSize(bool v) {
  if (autoSize_ == v) return;
  autoSize_ = v;
  FitToPicture();
}

void PictureBox::SetBorderStyle(int v) {
  if (borderStyle_ == v) return;
  borderStyle_ = v;
  Changed(Aspect::Style);
  FitToPicture();
}

void PictureBox::FitToPicture() {
  if (!autoSize_ || picture_.IsEmpty()) return;
  // Doubled because a border lies on both opposite sides.
  const float border = 2 * BorderTwips();
  SetWidth(picture_.WidthTwips() + border);
  SetHeight(picture_.HeightTwips() + border);
}

std::optional<Value> PictureBox::Property(std::string_view name, std::optional<int> index) const {
  // A name that starts with "Picture" but is unknown there gives nullopt and never reaches
  // Control::Property.
  if (name.starts_with("Picture")) return PictureProperty(picture_, name);
  if (name == "AutoSize") return Value(autoSize_);
  if (name == "AutoRedraw") return Value(autoRedraw_);
  if (name == "BorderStyle") return Value(borderStyle_);
  return Control::Property(name, index);
}

}  // namespace pictavo
