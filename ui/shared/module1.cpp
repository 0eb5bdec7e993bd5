/*
 * Gives each window a slot whose factory builds it with the runtime and this module. The GetForm
 * accessors go through the slots, so a window is built on first reference, not along with the
 * module.
 */
#include "ui/shared/module1.h"

#include "ui/file_selection/form1.h"
#include "ui/file_selection/form3.h"
#include "ui/slideshow/form4.h"
#include "ui/viewer/form2.h"

namespace pictavo::app {

// The factories capture this, so the module must keep its address while the slots live.
Module1::Module1(Runtime& runtime)
    : runtime_(runtime),
      form1_(runtime, "Form1", [this] { return std::make_unique<Form1>(runtime_, *this); }),
      form2_(runtime, "Form2", [this] { return std::make_unique<Form2>(runtime_, *this); }),
      form3_(runtime, "Form3", [this] { return std::make_unique<Form3>(runtime_, *this); }),
      form4_(runtime, "Form4", [this] { return std::make_unique<Form4>(runtime_, *this); }) {}

// Defined here because the header only forward-declares the window classes the slots hold.
Module1::~Module1() = default;

Form1& Module1::GetForm1() { return form1_(); }
Form2& Module1::GetForm2() { return form2_(); }
Form3& Module1::GetForm3() { return form3_(); }
Form4& Module1::GetForm4() { return form4_(); }

}  // namespace pictavo::app
