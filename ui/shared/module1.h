#pragma once
// The routines and variables every window shares: the window references, the
// slideshow settings, the presenting picture box, ShowPicture and
// ReturnToFileSelection.
#include <cstdint>
#include <string>

#include "platform/runtime/controls/picture_box.h"
#include "platform/runtime/form_slot.h"
#include "platform/runtime/runtime.h"

namespace pictavo::app {

class Form1;
class Form2;
class Form3;
class Form4;

class Module1 {
 public:
  explicit Module1(Runtime& runtime);
  ~Module1();

  Runtime& Rt() { return runtime_; }

  // The windows; the first reference loads one.
  Form1& GetForm1();
  Form2& GetForm2();
  Form3& GetForm3();
  Form4& GetForm4();
  FormSlot<Form1>& Form1Slot() { return form1_; }

  void Main();
  void ShowPicture();
  void ReturnToFileSelection();

  // Shared variables.
  std::string TimerSeconds = "3";
  int16_t EndlessFlag = 0;
  PictureBox* CurrentPictureBox = nullptr;
  // CurrentPictureBox as a box of the loaded viewer, or null when it is none;
  // never loads the viewer.
  PictureBox* PresentingBoxOrNull() const;
  // The same, but raises 91 when it is none.
  PictureBox& PresentingBox();

 private:
  Runtime& runtime_;
  FormSlot<Form1> form1_;
  FormSlot<Form2> form2_;
  FormSlot<Form3> form3_;
  FormSlot<Form4> form4_;
};

}  // namespace pictavo::app
