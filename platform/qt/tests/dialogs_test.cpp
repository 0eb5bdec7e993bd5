// The message box and the common dialogs, answered by a timer as a user
// would; while one is open, keys do not reach the run time.
#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "platform/qt/mapping/font_mapping.h"
#include "platform/qt/services/qt_dialogs.h"
#include "platform/qt/services/qt_translations.h"
#include "platform/qt/tests/qt_test_world.h"

namespace pictavo::qt {
namespace {

using testing::QtWorld;

// Runs answer on the dialog once it is open (the dialog's own loop is running).
template <typename Dialog>
void WhenOpen(std::function<void(Dialog&)> answer) {
  // Call it before the code that opens the dialog, as that code blocks until the dialog closes.
  // The zero timer waits in the queue and fires in the dialog's own loop. The answer is copied
  // into the timer's lambda, so the caller's temporary may be gone by then.
  QTimer::singleShot(0, [answer] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      ADD_FAILURE() << "no dialog open";
      // A modal window of another kind would wait for a user for ever; closing it lets the test
      // end with the failure noted above.
      if (QWidget* other = QApplication::activeModalWidget()) other->close();
      return;
    }
    answer(*dialog);
  });
}

TEST(DialogsTest, MessageBoxesHaveTheTitleTheIconOfTheirStyleAndOneOkButton) {
  QtWorld world;
  const struct {
    MessageStyle style;
    QMessageBox::Icon icon;
  } cases[] = {{MessageStyle::Exclamation, QMessageBox::Warning}, {MessageStyle::OkOnly, QMessageBox::NoIcon}};
  for (const auto& c : cases) {
    QString title, text, family;
    // Starts as an icon that no case expects, so an answer that did not run cannot pass for a
    // right one.
    QMessageBox::Icon icon = QMessageBox::Question;
    int buttons = 0;
    WhenOpen<QMessageBox>([&](QMessageBox& box) {
      title = box.windowTitle();
      // qt_msgbox_label is the name Qt gives the label with the message. QFontInfo tells the
      // family really used, where the font itself would tell the one asked for.
      family = QFontInfo(box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->font()).family();
      text = box.text();
      icon = box.icon();
      buttons = static_cast<int>(box.buttons().size());
      box.button(QMessageBox::Ok)->click();
    });
    ShowMessageBox(nullptr, "一行目\r\n二行目", c.style, "Pictavo");
    EXPECT_EQ(title, QString("Pictavo"));
    // The carriage return of the model's line ends must be gone, leaving one line feed.
    EXPECT_EQ(text, QString("一行目\n二行目"));
    EXPECT_EQ(icon, c.icon) << static_cast<int>(c.style);
    EXPECT_EQ(buttons, 1);
    // With or without a window of the program yet, in the windows' font.
    EXPECT_EQ(family, QString(kSubstituteGothic));
  }
}

TEST(DialogsTest, KeysDoNotReachTheRunTimeWhileAMessageIsOpen) {
  QtWorld world;
  auto& form = world.kinds();
  form.Show();
  int keys = 0;
  form.Files.KeyDown.Connect([&](int, int) { ++keys; });
  WhenOpen<QMessageBox>([&](QMessageBox& box) {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // sendEvent goes straight to the widget, past the blocking Qt does for real key presses under
    // a modal window. The key therefore has to be stopped by the program's own handling.
    QApplication::sendEvent(world.backend.WindowOf(form)->Client(), &down);
    box.button(QMessageBox::Ok)->click();
  });
  world.runtime.Dispatch([&] { world.runtime.MsgBox("text", MessageStyle::OkOnly); });
  EXPECT_EQ(keys, 0);
  // The same key once the box is closed: it shows that the handler was connected all along and
  // that the block ends with the message.
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(world.backend.WindowOf(form)->Client(), &down);
  EXPECT_EQ(keys, 1);
}

TEST(DialogsTest, TheColourDialogPreselectsAndAnswersInTheModelsByteOrder) {
  int32_t color = RgbColor(10, 20, 30);
  QColor shown;
  // The colour goes in and comes out through the same variable, red in the lowest byte. Picking
  // (200, 100, 50) must give 50 * 65536 + 100 * 256 + 200 = 3302600.
  WhenOpen<QColorDialog>([&](QColorDialog& dialog) {
    shown = dialog.currentColor();
    dialog.setCurrentColor(QColor(200, 100, 50));
    dialog.accept();
  });
  ASSERT_TRUE(ChooseColor(nullptr, color, kColorFlagPreselect));
  EXPECT_EQ(shown, QColor(10, 20, 30));
  EXPECT_EQ(color, 50 * 65536 + 100 * 256 + 200);

  WhenOpen<QColorDialog>([](QColorDialog& dialog) { dialog.reject(); });
  EXPECT_FALSE(ChooseColor(nullptr, color, 0));
  EXPECT_EQ(color, 50 * 65536 + 100 * 256 + 200) << "a cancel keeps the colour";
}

TEST(DialogsTest, TheSaveDialogTakesTheFilterAndGivesThePathAsTyped) {
  QTemporaryDir folder;
  const std::string suggestion = (folder.path() + "/picture.bmp").toStdString();
  for (const int flags : {0, kSaveFlagConfirmOverwrite}) {
    // Set afresh in each round, because the call overwrites the suggestion with the chosen path.
    std::string name = suggestion;
    QStringList filters;
    bool confirms = false;
    WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
      filters = dialog.nameFilters();
      // Qt's option is the negative one, so it is turned round to compare with the flag.
      confirms = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
      // A bare name is taken in the dialog's current folder, which comes from the suggestion;
      // hence folder/typed below.
      dialog.selectFile("typed");
      // accept is protected in QFileDialog, so it is called by name through the meta-object.
      QMetaObject::invokeMethod(&dialog, "accept");  // as the Save button does
    });
    ASSERT_TRUE(ChooseSaveFile(nullptr, name, "ビットマップ (*.bmp)|*.bmp", flags));
    EXPECT_EQ(filters, QStringList{"ビットマップ (*.bmp)"});
    EXPECT_EQ(confirms, flags == kSaveFlagConfirmOverwrite);
    EXPECT_EQ(name, (folder.path() + "/typed").toStdString()) << "no extension is added";
  }
  std::string name = suggestion;
  WhenOpen<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_FALSE(ChooseSaveFile(nullptr, name, "", 0));
  EXPECT_EQ(name, suggestion);
}

TEST(DialogsTest, TheSaveDialogShowsJapaneseDatesInColumnsItHasRoomFor) {
  // Under another LANG these two hold only when UseJapaneseLocale ran before the application was
  // made; the system locale and the default one are set apart from each other.
  EXPECT_EQ(QLocale::system().language(), QLocale::Japanese) << "whatever LANG says";
  EXPECT_EQ(QLocale().language(), QLocale::Japanese);
  QTemporaryDir folder;
  const QString picture = folder.path() + "/picture.bmp";
  // The file must be there before the dialog opens, or the model would have no row and no date for
  // it.
  QFile(picture).open(QIODevice::WriteOnly);
  std::string name = picture.toStdString();
  QString date;
  int columns = 0, room = 0;
  WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    auto* model = qobject_cast<QFileSystemModel*>(view->model());
    ASSERT_NE(model, nullptr);
    // Column 3 of QFileSystemModel is the date of the last change, after name, size and type.
    date = model->index(picture, 3).data().toString();
    // The header's length is the sum of its columns; when it is no more than the viewport's width,
    // no column is cut off or needs scrolling to.
    columns = view->header()->length();
    room = view->viewport()->width();
    dialog.reject();
  });
  ChooseSaveFile(nullptr, name, "ビットマップ (*.bmp)|*.bmp", 0);
  EXPECT_EQ(date, QLocale(QLocale::Japanese).toString(QFileInfo(picture).lastModified(), QLocale::ShortFormat));
  EXPECT_LE(columns, room);
}

TEST(DialogsTest, QtsOwnButtonsSpeakJapanese) {
  // The translators go to the one application all tests of this program share and stay installed
  // after this test. It needs Qt's qtbase_ja on the machine and stops here without it.
  ASSERT_TRUE(InstallJapaneseQtTranslations(*QCoreApplication::instance()));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("キャンセル"));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Save"), QString("保存"));
  // The save dialog's type column.
  EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"), QString("フォルダ"));
}

}  // namespace
}  // namespace pictavo::qt
