// What a screen reader is told of the peers, read through Qt's own
// accessibility interfaces (what the AT-SPI bridge sends).
#include <QAccessible>
#include <QMenuBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "platform/qt/tests/qt_test_world.h"

namespace pictavo::qt {
namespace {

using testing::QtWorld;
using testing::WidgetOf;

QAccessibleInterface& Accessible(QWidget& widget) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&widget);
  EXPECT_NE(face, nullptr);
  return *face;
}

QString NameOf(QWidget& widget) { return Accessible(widget).text(QAccessible::Name); }

TEST(AccessibleNamesTest, AControlIsNamedByTheModelElseItsCaptionElseItsToolTip) {
  QtWorld world;
  auto& form = world.kinds();
  form.Show();
  QWidget& start = WidgetOf<QWidget>(form.Start);
  EXPECT_EQ(NameOf(start), QString("スタート"));
  form.Start.SetCaption("");  // a picture button: the tool tip says what it does
  EXPECT_EQ(NameOf(start), QString("スライドショー"));
  form.Start.SetToolTipText("開始");
  EXPECT_EQ(NameOf(start), QString("開始"));
  EXPECT_EQ(Accessible(start).text(QAccessible::Description), QString("開始"));
  form.Start.SetAccessibleName("スライドショーを始める");
  EXPECT_EQ(NameOf(start), QString("スライドショーを始める"));
  form.Start.SetCaption("スタート");
  EXPECT_EQ(NameOf(start), QString("スライドショーを始める"));

  form.Files.SetAccessibleName("ファイル一覧");
  EXPECT_EQ(NameOf(WidgetOf<QWidget>(form.Files)), QString("ファイル一覧"));
  // The folder tree's hidden header is read as the list, not as a column number.
  form.Folders.SetAccessibleName("フォルダー一覧");
  auto& folders = WidgetOf<QTreeWidget>(form.Folders);
  EXPECT_EQ(NameOf(folders), QString("フォルダー一覧"));
  EXPECT_EQ(folders.headerItem()->text(0), QString("フォルダー一覧"));
}

TEST(AccessibleNamesTest, WindowsAndPicturesHaveTheRolesAReaderAnnounces) {
  QtWorld world;
  auto& form = world.kinds();
  form.Show();
  FormWindow* window = world.backend.WindowOf(form);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Accessible(*window).role(), QAccessible::Window);
  EXPECT_EQ(NameOf(*window), QString("種類"));
  form.SetAccessibleName("画像の表示");
  EXPECT_EQ(NameOf(*window), QString("画像の表示"));

  QWidget& box = WidgetOf<QWidget>(form.Box);
  EXPECT_EQ(Accessible(box).role(), QAccessible::Graphic);
  form.Box.SetAccessibleName("a.bmp");
  EXPECT_EQ(NameOf(box), QString("a.bmp"));
  form.Box.SetAccessibleName("b.bmp");  // the next picture in the same box
  EXPECT_EQ(NameOf(box), QString("b.bmp"));
}

TEST(AccessibleNamesTest, AHiddenMenuShowsNoCaptionToRead) {
  QtWorld world;
  auto& form = world.kinds();
  form.Show();
  auto* bar = world.backend.WindowOf(form)->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  QStringList texts;
  for (QAction* action : bar->actions()) texts << action->text();
  EXPECT_FALSE(texts.contains("Pop"));
  EXPECT_TRUE(texts.contains("ﾌｧｲﾙ(&F)"));
  form.Pop.SetVisible(true);
  texts.clear();
  for (QAction* action : bar->actions()) texts << action->text();
  EXPECT_TRUE(texts.contains("Pop"));
}

}  // namespace
}  // namespace pictavo::qt
