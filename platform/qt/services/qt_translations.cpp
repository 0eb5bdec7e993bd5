/*
 * Turns Qt's own texts and its locale Japanese in two independent steps. One stacks two
 * translators on the application, a small built-in word table and then qtbase_ja. The other lets
 * Qt read its system locale while LC_ALL names Japan, and then puts the variable back.
 */
#include "platform/qt/services/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <clocale>

namespace pictavo::qt {
namespace {

// The words of the file dialog's type column, which Qt 6 asks for under a
// context that Debian's qtbase_ja does not have yet.
class FileTypeWords : public QTranslator {
 public:
  using QTranslator::QTranslator;
  // With no file loaded the base class calls itself empty, and installTranslator answers an empty
  // translator with false and no LanguageChange event.
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                    int /*n*/) const override {
    // A null string means "no entry here", and Qt goes on to the next translator.
    if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return QString();
    static const struct {
      const char* source;
      const char* japanese;
    } kWords[] = {{"Folder", "フォルダ"}, {"File", "ファイル"}, {"%1 File", "%1 ファイル"},
                  {"Drive", "ドライブ"}, {"Shortcut", "ショートカット"}};
    for (const auto& word : kWords)
      if (qstrcmp(source, word.source) == 0) return QString::fromUtf8(word.japanese);
    return QString();
  }
};

}  // namespace

bool InstallJapaneseQtTranslations(QCoreApplication& application) {
  // Qt asks the translator installed last first, so these words fill the gaps qtbase_ja leaves.
  QCoreApplication::installTranslator(new FileTypeWords(&application));
  auto* translator = new QTranslator(&application);
  if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

void UseJapaneseLocale() {
  // Unset and set to nothing both read as an empty array; the flag tells them apart.
  const bool had = qEnvironmentVariableIsSet("LC_ALL");
  const QByteArray before = qgetenv("LC_ALL");
  qputenv("LC_ALL", "ja_JP.UTF-8");
  QLocale::system();  // read now, with Japan's name
  if (had)
    qputenv("LC_ALL", before);
  else
    qunsetenv("LC_ALL");
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
}

}  // namespace pictavo::qt
