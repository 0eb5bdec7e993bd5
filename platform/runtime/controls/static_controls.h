/*
 * Each class adds a few fields of its own to Control and inherits its constructors, so a new
 * control starts from the initial values written beside those fields. Code that knows the type
 * uses the getters and setters, while a query by name goes through the Property override. The
 * setters with a body here store the number as given and do nothing else.
 */
#pragma once
// The controls that only show something: Label, Shape, Frame, Line, Image.
#include "platform/runtime/control.h"

namespace pictavo {

class Label : public Control {
 public:
  using Control::Control;
  const char* Kind() const override { return "Label"; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& v);
  int Alignment() const { return alignment_; }
  void SetAlignment(int v) { alignment_ = v; }
  int BackStyle() const { return backStyle_; }  // 0 transparent, 1 opaque
  void SetBackStyle(int v) { backStyle_ = v; }
  int BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(int v) { borderStyle_ = v; }
  std::optional<Value> Property(std::string_view name, std::optional<int> index) const override;

 private:
  std::string caption_;
  // A new label is opaque, since backStyle_ starts at 1.
  int alignment_ = 0, backStyle_ = 1, borderStyle_ = 0;
};

class Shape : public Control {
 public:
  using Control::Control;
  const char* Kind() const override { return "Shape"; }
  int ShapeKind() const { return shape_; }  // 0 rectangle, the windows' only one
  int BackStyle() const { return backStyle_; }
  void SetBackStyle(int v) { backStyle_ = v; }
  std::optional<Value> Property(std::string_view name, std::optional<int> index) const override;

 private:
  // One constant shared by all shapes, with no setter: ShapeKind() returns 0 for each of them.
  static constexpr int shape_ = 0;
  // Unlike a label, a new shape starts with 0.
  int backStyle_ = 0;
};

class Frame : public Control {
 public:
  using Control::Control;
  const char* Kind() const override { return "Frame"; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& v);
  std::optional<Value> Property(std::string_view name, std::optional<int> index) const override;

 private:
  std::string caption_;
};

class Line : public Control {
 public:
  using Control::Control;
  const char* Kind() const override { return "Line"; }
  // The coordinates have no setters of their own, so moving one end means passing the other end's
  // current values again.
  void SetPoints(float x1, float y1, float x2, float y2);
  float X1() const { return x1_; }
  float Y1() const { return y1_; }
  float X2() const { return x2_; }
  float Y2() const { return y2_; }
  std::optional<Value> Property(std::string_view name, std::optional<int> index) const override;

 private:
  float x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
};

class Image : public Control {
 public:
  using Control::Control;
  const char* Kind() const override { return "Image"; }
  // The reference is to the control's own member, so it must not outlive the control; copy the
  // picture to keep it longer.
  const Picture& GetPicture() const { return picture_; }
  void SetPicture(const Picture& v);
  std::optional<Value> Property(std::string_view name, std::optional<int> index) const override;

 private:
  Picture picture_;
};

// Reads Picture.Type / Picture.Width / Picture.Height for queries.
std::optional<Value> PictureProperty(const Picture& picture, std::string_view name);

}  // namespace pictavo
