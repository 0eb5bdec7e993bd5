// The viewer window's handlers: keys, mouse, scrolling and the pop-up menu.
#include "app/module1.h"
#include "ui/viewer/form2.h"

namespace pictavo::app {

void Form2::Form_Load() {}
void Form2::Form_Unload() {}
void Form2::Form_DblClick() {}
void Form2::Picture1_DblClick() {}
void Form2::Picture3_DblClick() {}
void Form2::Form_KeyDown(int, int) {}
void Form2::Picture1_KeyDown(int, int) {}
void Form2::Picture3_KeyDown(int, int) {}
void Form2::HScroll1_KeyDown(int, int) {}
void Form2::VScroll1_KeyDown(int, int) {}
void Form2::Form_MouseDown(int, int, float, float) {}
void Form2::Picture1_MouseDown(int, int, float, float) {}
void Form2::Picture3_MouseDown(int, int, float, float) {}
void Form2::HScroll1_Change() {}
void Form2::VScroll1_Change() {}
void Form2::Command1_Click() {}
void Form2::MnuNext_Click() {}
void Form2::MnuPrev_Click() {}
void Form2::MnuFileSelect_Click() {}

}  // namespace pictavo::app
