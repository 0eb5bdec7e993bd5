// Windows that make their controls' widgets only when they first show, as
// the program's windows loaded hidden at the start do: what the model did
// meanwhile is all there once they show.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "platform/qt/peers/control_peer_base.h"
#include "platform/qt/tests/qt_test_world.h"

namespace pictavo::qt {
namespace {

using testing::QtWorld;
using testing::WidgetOf;

TEST(WidgetsWhenShownTest, AHiddenWindowHasNoWidgetsYet) {
  QtWorld world(true);
  auto& form = world.kinds();
  FormWindow* window = world.backend.WindowOf(form);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), QString("種類"));
  EXPECT_EQ(window->Client()->size(), QSize(434, 289));
  for (Control* control : form.Controls()) EXPECT_EQ(control->Peer(), nullptr) << control->Name();
  EXPECT_EQ(window->findChild<QMenuBar*>(), nullptr);
}

TEST(WidgetsWhenShownTest, TheWidgetsMadeAtTheFirstShowHoldWhatTheModelDidMeanwhile) {
  QtWorld world(true);
  auto& form = world.kinds();
  form.Start.SetCaption("停止");
  form.Start.SetEnabled(false);
  form.Start.Move(1500, 150, 1500, 450);
  form.Check.SetValue(1);
  form.Text.SetText("12");
  form.Bar.SetMax(100);
  form.Bar.SetValue(40);
  form.Caption.SetVisible(false);
  form.OtherItem.SetCaption("別(&B)");
  form.Show();
  FormWindow* window = world.backend.WindowOf(form);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(WidgetOf<QPushButton>(form.Start).text(), QString("停止"));
  EXPECT_FALSE(WidgetOf<QPushButton>(form.Start).isEnabled());
  EXPECT_EQ(WidgetOf<QPushButton>(form.Start).geometry(), QRect(100, 10, 100, 30));
  EXPECT_EQ(WidgetOf<QCheckBox>(form.Check).checkState(), Qt::Checked);
  EXPECT_EQ(WidgetOf<QLineEdit>(form.Text).text(), QString("12"));
  EXPECT_EQ(WidgetOf<QScrollBar>(form.Bar).maximum(), 100);
  EXPECT_EQ(WidgetOf<QScrollBar>(form.Bar).value(), 40);
  EXPECT_FALSE(WidgetOf<QLabel>(form.Caption).isVisible());
  EXPECT_EQ(QFontInfo(WidgetOf<QWidget>(form.Start).font()).family(), QString("IPAGothic"));
  auto* bar = window->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(window->Client()->geometry().top(), world.backend.Frame().menuBar);
  ASSERT_EQ(bar->actions().size(), 2);
  QStringList items;
  for (QAction* action : bar->actions().front()->menu()->actions()) items << action->text();
  // A separator is a line: its caption "-" is no text of it.
  EXPECT_EQ(items, (QStringList{"終了(&X)", "", "別(&B)"}));

  // From now on the model's changes reach the widgets as they happen.
  form.Start.SetCaption("スタート");
  EXPECT_EQ(WidgetOf<QPushButton>(form.Start).text(), QString("スタート"));
}

TEST(WidgetsWhenShownTest, AWindowHiddenAgainKeepsItsWidgets) {
  QtWorld world(true);
  auto& form = world.kinds();
  form.Show();
  ControlPeer* peer = form.Start.Peer();
  ASSERT_NE(peer, nullptr);
  form.Hide();
  form.Start.SetCaption("隠れて変更");
  EXPECT_EQ(form.Start.Peer(), peer);
  EXPECT_EQ(WidgetOf<QPushButton>(form.Start).text(), QString("隠れて変更"));
  form.Show();
  EXPECT_EQ(form.Start.Peer(), peer);
}

}  // namespace
}  // namespace pictavo::qt
