// The interval settings dialog's handlers.
#include "app/module1.h"
#include "ui/slideshow/form4.h"

namespace pictavo::app {

void Form4::HScroll1_Change() {}
void Form4::Check1_Click() {}
void Form4::Command1_Click() {}
void Form4::Form_QueryUnload(bool& /*Cancel*/, int /*UnloadMode*/) {}

}  // namespace pictavo::app
