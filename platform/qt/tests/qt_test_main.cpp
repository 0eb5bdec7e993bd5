// The tests' QApplication, on the offscreen platform unless one is chosen,
// with a run-time folder of its own when the session gives none.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/qt/services/qt_translations.h"

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const QTemporaryDir runtimeFolder;  // made with the 0700 mode Qt asks of it
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) qputenv("XDG_RUNTIME_DIR", runtimeFolder.path().toUtf8());
  pictavo::qt::UseJapaneseLocale();  // as the program does
  QApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
