#pragma once
// Japanese for Qt's own texts (the buttons of its dialogs) and for the dates,
// numbers and sizes its dialogs show, whatever the user's LANG: the program
// speaks Japanese throughout.
class QCoreApplication;

namespace pictavo::qt {

// Loads qtbase_ja from Qt's translations folder; false when it is missing.
bool InstallJapaneseQtTranslations(QCoreApplication& application);

// Makes Japan's locale Qt's own and the default one. Before the QApplication
// is made: Qt reads its system locale from the environment once, and the C
// library keeps the user's own locale (the terminal, file names).
void UseJapaneseLocale();

}  // namespace pictavo::qt
