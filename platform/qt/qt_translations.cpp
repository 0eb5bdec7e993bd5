/*
 * Installs Qt's Japanese translation on the application, if it can be loaded.
 */
#include "platform/qt/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace pictavo::qt {

bool InstallJapaneseQtTranslations(QCoreApplication& application) {
  // The application owns the translator, which must outlive its installation; after a failed load
  // it is freed at once.
  auto* translator = new QTranslator(&application);
  if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace pictavo::qt
