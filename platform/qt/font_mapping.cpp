#include "platform/qt/font_mapping.h"

namespace pictavo::qt {

void InstallFontSubstitutes() {
  for (const char* name : {"ＭＳ ゴシック", "MS Gothic", "ＭＳ Ｐゴシック", "MS PGothic", "MS UI Gothic"})
    QFont::insertSubstitution(QString::fromUtf8(name), QString::fromLatin1(kSubstituteGothic));
}

QFont QFontOf(const Font& font) {
  QFont result(QString::fromStdString(font.name));
  result.setPointSizeF(font.size);
  result.setBold(font.bold);
  result.setStyleHint(QFont::TypeWriter);  // a gothic of fixed pitch when the name is unknown
  return result;
}

}  // namespace pictavo::qt
