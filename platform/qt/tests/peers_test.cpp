// The peers on the offscreen platform: places in pixels, model changes pushed
// without echo, and input reported the run time's way.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/pictures/picture_library.h"
#include "platform/qt/control_peer_base.h"
#include "platform/qt/tests/qt_test_world.h"
#include "platform/runtime/keys.h"

namespace pictavo::qt {
namespace {

using testing::QtWorld;

template <typename W>
W& WidgetOf(Control& control) {
  auto* peer = dynamic_cast<ControlPeerBase*>(control.Peer());
  EXPECT_NE(peer, nullptr) << control.Name();
  auto* widget = dynamic_cast<W*>(&peer->Widget());
  EXPECT_NE(widget, nullptr) << control.Name();
  return *widget;
}


TEST(PeersTest, ControlsSitAtTheirTwipsInPixelsInAClientAreaOfTheDesignSize) {
  QtWorld world;
  auto& form = world.kinds();
  FormWindow* window = world.backend.WindowOf(form);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Client()->size(), QSize(434, 289));
  const struct {
    Control& control;
    QRect pixels;
  } cases[] = {
      {form.Files, QRect(28, 32, 181, 162)},   {form.Folders, QRect(220, 32, 181, 141)},
      {form.Drives, QRect(220, 172, 181, 21)}, {form.Start, QRect(164, 224, 81, 33)},
      {form.Check, QRect(30, 212, 125, 25)},   {form.Text, QRect(30, 244, 80, 20)},
      {form.Bar, QRect(0, 272, 267, 17)},      {form.Caption, QRect(252, 224, 73, 17)},
      {form.Swatch, QRect(280, 240, 21, 17)},  {form.Box, QRect(333, 200, 40, 40)},
  };
  for (const auto& c : cases) EXPECT_EQ(WidgetOf<QWidget>(c.control).geometry(), c.pixels) << c.control.Name();

  form.Start.Move(1500, 150, 1500, 450);
  EXPECT_EQ(WidgetOf<QWidget>(form.Start).geometry(), QRect(100, 10, 100, 30));
  form.SetClientSize(3000, 1500);
  EXPECT_EQ(window->Client()->size(), QSize(200, 100));
}

TEST(PeersTest, TheWindowShowsItsCaptionMenusAndTexts) {
  QtWorld world;
  auto& form = world.kinds();
  form.Show();
  FormWindow* window = world.backend.WindowOf(form);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), QString("種類"));
  auto* bar = window->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisible());
  // The hidden pop-up menu is not in the bar; the access letter stays.
  QStringList titles;
  for (QAction* action : bar->actions())
    if (action->isVisible()) titles << action->text();
  EXPECT_EQ(titles, QStringList{"ﾌｧｲﾙ(&F)"});
  EXPECT_EQ(window->Client()->geometry().top(), world.backend.Frame().menuBar);
  EXPECT_EQ(WidgetOf<QPushButton>(form.Start).text(), QString("スタート"));
  EXPECT_EQ(WidgetOf<QPushButton>(form.Start).toolTip(), QString("スライドショー"));
  EXPECT_EQ(WidgetOf<QCheckBox>(form.Check).text(), QString("ﾏｳｽｶｰｿﾙ非表示"));
  // The requested gothic comes out as the installed one.
  EXPECT_EQ(QFontInfo(WidgetOf<QWidget>(form.Caption).font()).family(), QString("IPAGothic"));
  form.Caption.SetCaption("別の文");
  EXPECT_EQ(WidgetOf<QLabel>(form.Caption).text(), QString("別の文"));
}

TEST(PeersTest, ModelChangesReachTheWidgetsWithoutComingBackAsInput) {
  QtWorld world;
  auto& form = world.kinds();
  form.Show();
  int barChanges = 0, checkClicks = 0, textChanges = 0;
  form.Bar.Change.Connect([&] { ++barChanges; });
  form.Check.Click.Connect([&] { ++checkClicks; });
  form.Text.Change.Connect([&] { ++textChanges; });
  form.Bar.SetMax(100);
  form.Bar.SetLargeChange(10);
  form.Bar.SetValue(40);
  form.Check.SetValue(1);
  form.Text.SetText("12");
  EXPECT_EQ(WidgetOf<QScrollBar>(form.Bar).value(), 40);
  EXPECT_EQ(WidgetOf<QScrollBar>(form.Bar).maximum(), 100);
  EXPECT_EQ(WidgetOf<QScrollBar>(form.Bar).pageStep(), 10);
  EXPECT_EQ(WidgetOf<QCheckBox>(form.Check).checkState(), Qt::Checked);
  EXPECT_EQ(WidgetOf<QLineEdit>(form.Text).text(), QString("12"));
  EXPECT_EQ(barChanges, 1);
  EXPECT_EQ(checkClicks, 1);
  EXPECT_EQ(textChanges, 1);
  EXPECT_EQ(form.Bar.GetValue(), 40);
}

TEST(PeersTest, AScrollBarReportsStepsAndAThumbOnlyWhenReleased) {
  QtWorld world;
  auto& form = world.kinds();
  form.Show();
  form.Bar.SetMax(100);
  form.Bar.SetSmallChange(5);
  form.Bar.SetLargeChange(20);
  std::vector<int> changes;
  form.Bar.Change.Connect([&] { changes.push_back(form.Bar.GetValue()); });
  auto& bar = WidgetOf<QScrollBar>(form.Bar);
  bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
  bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(changes, (std::vector<int>{5, 25}));
  bar.setSliderDown(true);
  bar.setSliderPosition(60);
  bar.setSliderPosition(70);
  EXPECT_EQ(changes, (std::vector<int>{5, 25})) << "nothing while the thumb moves";
  EXPECT_EQ(form.Bar.GetValue(), 25);
  bar.setSliderDown(false);
  EXPECT_EQ(changes, (std::vector<int>{5, 25, 70}));
  EXPECT_EQ(form.ActiveControl(), &form.Bar) << "a bar the user moves has the focus";
}

}  // namespace
}  // namespace pictavo::qt
