#pragma once
#include "platform/runtime/control.h"

namespace pictavo {

// With AutoSize the box takes its picture's size plus its border.
class PictureBox : public Control {
 public:
  using Control::Control;
  const char* Kind() const override { return "PictureBox"; }
  bool Focusable() const override { return true; }

  const Picture& GetPicture() const { return picture_; }
  void SetPicture(const Picture& v);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v);
  bool AutoRedraw() const { return autoRedraw_; }
  void SetAutoRedraw(bool v) { autoRedraw_ = v; }
  int BorderStyle() const { return borderStyle_; }  // 0 none, 1 fixed single (sunken 3D)
  void SetBorderStyle(int v);
  // The border's thickness on each side, in twips.
  float BorderTwips() const;

  std::optional<Value> Property(std::string_view name, std::optional<int> index) const override;

 private:
  void FitToPicture();
  Picture picture_;
  bool autoSize_ = false;
  bool autoRedraw_ = false;
  int borderStyle_ = 1;
};

}  // namespace pictavo
