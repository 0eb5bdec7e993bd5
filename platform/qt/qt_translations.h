#pragma once
// Japanese for Qt's own texts (the buttons of its dialogs).
class QCoreApplication;

namespace pictavo::qt {

// Loads qtbase_ja from Qt's translations folder; false when it is missing.
bool InstallJapaneseQtTranslations(QCoreApplication& application);

}  // namespace pictavo::qt
