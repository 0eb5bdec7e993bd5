/*
 * Declares a push button that adds a caption, a style and a picture to Control; mouse clicks use
 * the inherited HandleClick, while Space and Enter are handled in its own HandleKey.
 */
#pragma once
#include "platform/runtime/control.h"

namespace pictavo {

class CommandButton : public Control {
 public:
  using Control::Control;
  const char* Kind() const override { return "CommandButton"; }
  bool Focusable() const override { return true; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& v);
  int Style() const { return style_; }  // 0 standard, 1 graphical
  // Stored without a notice to the peer, unlike the caption and the picture.
  void SetStyle(int v) { style_ = v; }
  const Picture& GetPicture() const { return picture_; }
  void SetPicture(const Picture& v);

  void HandleKey(int keyCode, int shift) override;
  std::optional<Value> Property(std::string_view name, std::optional<int> index) const override;

 private:
  std::string caption_;
  int style_ = 0;
  Picture picture_;
};

}  // namespace pictavo
