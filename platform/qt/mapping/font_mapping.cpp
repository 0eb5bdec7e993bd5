#include "platform/qt/mapping/font_mapping.h"

#include <fontconfig/fontconfig.h>

#include <QHash>
#include <QSet>

namespace pictavo::qt {
namespace {

constexpr const char* kGothicNames[] = {"ＭＳ ゴシック", "MS Gothic", "ＭＳ Ｐゴシック", "MS PGothic", "MS UI Gothic"};

// Every name an installed font goes by, in any of its languages (Qt's own
// matching counts them all), folded to lower case; read once.
const QSet<QString>& InstalledFamilies() {
  static const QSet<QString> families = [] {
    QSet<QString> names;
    // The configuration's own set, read in place: listing would copy every font.
    if (FcFontSet* fonts = FcConfigGetFonts(nullptr, FcSetSystem))
      for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* name = nullptr;
        for (int k = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, k, &name) == FcResultMatch; ++k)
          names.insert(QString::fromUtf8(reinterpret_cast<const char*>(name)).toLower());
      }
    return names;
  }();
  return families;
}

bool Installed(const QString& family) { return InstalledFamilies().contains(family.toLower()); }

// The family to ask Qt for. Qt tries a substitute only after the requested
// name fails, and that failure costs a sort of every font on the machine for
// fallbacks; asking for the substitute straight away lands on the same font.
QString FamilyToRequest(const QString& requested) {
  static QHash<QString, QString> resolved;
  if (const auto found = resolved.constFind(requested); found != resolved.cend()) return *found;
  QString family = requested;
  if (!Installed(requested))
    for (const QString& substitute : QFont::substitutes(requested))
      if (Installed(substitute)) {
        family = substitute;
        break;
      }
  resolved.insert(requested, family);
  return family;
}

}  // namespace

void InstallFontSubstitutes() {
  for (const char* name : kGothicNames)
    QFont::insertSubstitution(QString::fromUtf8(name), QString::fromLatin1(kSubstituteGothic));
  QFont::insertSubstitution(QStringLiteral("Times New Roman"), QString::fromLatin1(kSubstituteSerif));
}

QFont QFontOf(const Font& font) {
  QFont result(FamilyToRequest(QString::fromStdString(font.name)));
  result.setPointSizeF(font.size);
  result.setBold(font.bold);
  result.setStyleHint(QFont::TypeWriter);  // a gothic of fixed pitch when the name is unknown
  return result;
}

}  // namespace pictavo::qt
