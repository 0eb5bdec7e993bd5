#pragma once
// The model's fonts as Qt fonts. The windows ask for "ＭＳ ゴシック"; this
// machine has IPAGothic, made for the same metrics. "Times New Roman" (the
// interval dialog's "O K") is Liberation Serif, of the same metrics too.
#include <QFont>

#include "platform/runtime/font.h"

namespace pictavo::qt {

constexpr const char* kSubstituteGothic = "IPAGothic";
constexpr const char* kSubstituteSerif = "Liberation Serif";

// Makes Qt answer the requested Japanese font names with the installed ones.
void InstallFontSubstitutes();

QFont QFontOf(const Font& font);

}  // namespace pictavo::qt
