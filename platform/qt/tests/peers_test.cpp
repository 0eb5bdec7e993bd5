// The peers on the offscreen platform: places in pixels, model changes pushed
// without echo, and input reported the run time's way.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QMenu>
#include <QPointer>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/pictures/picture_library.h"
#include "platform/pictures/samples/sample_pictures.h"
#include "platform/qt/mapping/font_mapping.h"
#include "platform/qt/peers/control_peer_base.h"
#include "platform/qt/tests/qt_test_world.h"
#include "platform/runtime/keys.h"

namespace pictavo::qt {
namespace {

using testing::QtWorld;
using testing::WidgetOf;

// A pixel is 15 twips here. The geometries are relative to the parent widget, and they are checked
// without showing the form, so the places must be right before the window appears.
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

  // Left 1500, top 150, width 1500 and height 450 twips, each divided by 15, give 100, 10, 100 and
  // 30 pixels.
  form.Start.Move(1500, 150, 1500, 450);
  EXPECT_EQ(WidgetOf<QWidget>(form.Start).geometry(), QRect(100, 10, 100, 30));
  // Sets the area inside the frame: 3000 by 1500 twips is 200 by 100 pixels for the client widget,
  // whatever the menu bar takes.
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
  // The bar keeps an action for a hidden menu, so visibility has to be asked of each action;
  // counting the actions would not do.
  for (QAction* action : bar->actions())
    if (action->isVisible()) titles << action->text();
  EXPECT_EQ(titles, QStringList{"ﾌｧｲﾙ(&F)"});
  // The client area starts right below the menu bar, at the height the backend's frame measures
  // give for it.
  EXPECT_EQ(window->Client()->geometry().top(), world.backend.Frame().menuBar);
  EXPECT_EQ(WidgetOf<QPushButton>(form.Start).text(), QString("スタート"));
  EXPECT_EQ(WidgetOf<QPushButton>(form.Start).toolTip(), QString("スライドショー"));
  EXPECT_EQ(WidgetOf<QCheckBox>(form.Check).text(), QString("ﾏｳｽｶｰｿﾙ非表示"));
  // The requested gothic comes out as the installed one.
  EXPECT_EQ(QFontInfo(WidgetOf<QWidget>(form.Caption).font()).family(), QString("IPAGothic"));
  // Set after the window is shown, so the text has to be pushed to the existing label rather than
  // read when it is made.
  form.Caption.SetCaption("別の文");
  EXPECT_EQ(WidgetOf<QLabel>(form.Caption).text(), QString("別の文"));
}

// Each counter must end at exactly 1, raised by the model's own setter. If the widget's change
// signal came back as user input, the same change would be counted twice.
TEST(PeersTest, ModelChangesReachTheWidgetsWithoutComingBackAsInput) {
  QtWorld world;
  auto& form = world.kinds();
  form.Show();
  int barChanges = 0, checkClicks = 0, textChanges = 0;
  form.Bar.Change.Connect([&] { ++barChanges; });
  form.Check.Click.Connect([&] { ++checkClicks; });
  form.Text.Change.Connect([&] { ++textChanges; });
  // Neither the new maximum nor the new large change may raise Change: the one event counted below
  // belongs to SetValue.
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

// The steps follow the model's settings: from 0 a small step of 5 gives 5, then a page step of 20
// gives 25.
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
  // Stands for holding the thumb. While it is down the model stays at 25 although the slider is at
  // 60 and then 70; letting go reports 70 once, and 60 is never heard.
  bar.setSliderDown(true);
  bar.setSliderPosition(60);
  bar.setSliderPosition(70);
  EXPECT_EQ(changes, (std::vector<int>{5, 25})) << "nothing while the thumb moves";
  EXPECT_EQ(form.Bar.GetValue(), 25);
  bar.setSliderDown(false);
  EXPECT_EQ(changes, (std::vector<int>{5, 25, 70}));
  // Nothing in the test sets the focus, so the widget's actions alone must have made the bar the
  // active control.
  EXPECT_EQ(form.ActiveControl(), &form.Bar) << "a bar the user moves has the focus";
}

// A Qt range cannot run downwards, so the widget's position and the model's value run opposite
// ways. The bar's minimum stands for 100 and its maximum for 0, and a step to the right takes the
// model from 100 to 90.
TEST(PeersTest, ABarWhoseMinIsTheLargerNumberRunsFromMinAtTheLeft) {
  QtWorld world;
  auto& form = world.kinds();
  form.Show();
  form.Bar.SetMin(100);
  form.Bar.SetMax(0);
  form.Bar.SetSmallChange(10);
  form.Bar.SetValue(100);
  auto& bar = WidgetOf<QScrollBar>(form.Bar);
  EXPECT_EQ(bar.value(), bar.minimum()) << "Min at the left end";
  bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);  // the right arrow
  EXPECT_EQ(form.Bar.GetValue(), 90);
  // Jumping to the right end checks the other limit: the model must reach exactly 0, with the
  // widget still at its own maximum.
  bar.triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(form.Bar.GetValue(), 0);
  EXPECT_EQ(bar.value(), bar.maximum());
}

// Paints the widget into a picture of its own, so the pixels can be read without a screen shot.
// Coordinates count from the widget's top left corner.
QImage Rendered(QWidget& widget) { return widget.grab().toImage(); }

TEST(PeersTest, JapaneseCaptionsHaveGlyphsInTheSubstitutedFont) {
  QtWorld world;
  auto& form = world.kinds();
  const QFontMetrics metrics(WidgetOf<QWidget>(form.Start).font());
  for (const char* text : {"スタート", "画像枠の色", "ﾏｳｽｶｰｿﾙ非表示", "終了"}) {
    // Works on whole code points, not on UTF-8 bytes or UTF-16 units, so a failure names the exact
    // character that has no glyph.
    for (const uint code : QString::fromUtf8(text).toUcs4())
      EXPECT_TRUE(metrics.inFontUcs4(code)) << text << " U+" << std::hex << code;
  }
  // The size is a fraction, so it is compared with a small tolerance.
  EXPECT_NEAR(WidgetOf<QWidget>(form.Start).font().pointSizeF(), 9.75, 0.01);
}

TEST(PeersTest, TheDesignsFontNamesLandOnTheirMetricTwins) {
  QtWorld world;  // puts the substitutes in place
  const struct {
    const char* requested;
    const char* installed;
  } cases[] = {{"ＭＳ ゴシック", "IPAGothic"}, {"Times New Roman", "Liberation Serif"}};
  // QFontInfo tells which font was really matched. The QFont itself would give back the requested
  // name and hide a failed substitution.
  for (const auto& c : cases)
    EXPECT_EQ(QFontInfo(QFontOf(Font{c.requested, 8.25f, 0, false})).family(), QString(c.installed)) << c.requested;
}

// Two forms are open: the cover fills the screen and the main form is parked above it. The main
// form's list keeps the run time's focus, so keys that arrive at the cover's widget must go to
// that list and not to the cover's picture.
TEST(PeersTest, KeysInTheFullScreenWindowReachTheParkedWindowsFocusedList) {
  QtWorld world;
  auto& main = world.kinds();
  auto& cover = world.cover();
  main.Show();
  cover.SetLeft(0);
  cover.SetTop(0);
  cover.SetWidth(world.runtime.ScreenWidth());
  cover.SetHeight(world.runtime.ScreenHeight());
  cover.Show();
  // A top of minus the height puts the bottom edge at 0, just off the screen. The model still
  // calls the form visible while its window is hidden, so the two states have to be kept apart.
  main.SetTop(-main.Height());
  // Comes after the cover is shown and the main form is parked, so the focus is given to a control
  // whose window is not on the screen.
  main.Files.SetFocus();
  FormWindow* parked = world.backend.WindowOf(main);
  FormWindow* shown = world.backend.WindowOf(cover);
  EXPECT_TRUE(main.Visible());
  EXPECT_FALSE(parked->isVisible()) << "a window wholly above the screen is hidden";
  EXPECT_TRUE(shown->isVisible());
  EXPECT_TRUE(shown->CoversScreenFrameless());
  std::vector<std::pair<int, int>> keys;
  main.Files.KeyDown.Connect([&](int key, int shift) { keys.emplace_back(key, shift); });
  int coverKeys = 0;
  cover.Picture.KeyDown.Connect([&](int, int) { ++coverKeys; });
  for (const auto& [key, modifiers] : std::vector<std::pair<int, Qt::KeyboardModifiers>>{
           {Qt::Key_Down, {}}, {Qt::Key_Up, Qt::ShiftModifier}, {Qt::Key_Escape, {}}}) {
    // sendEvent delivers straight to the cover's client widget and returns once the key is
    // handled, so the list below is complete without running an event loop.
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(shown->Client(), &press);
  }
  // Codes and shift state arrive translated: Up with Shift is the pair Key::Up and 1.
  EXPECT_EQ(keys, (std::vector<std::pair<int, int>>{{Key::Down, 0}, {Key::Up, 1}, {Key::Escape, 0}}));
  EXPECT_EQ(coverKeys, 0);
  main.SetTop(0);
  EXPECT_TRUE(parked->isVisible()) << "back on the screen, the window shows again";
  cover.Hide();
  EXPECT_FALSE(shown->isVisible());
}

// Files and folders react differently. One click on a file selects it and raises Click, while one
// click on a folder moves the highlight and leaves the path alone until the double-click.
TEST(PeersTest, ClicksOnListEntriesSelectAndADoubleClickOpensAFolder) {
  QtWorld world;
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) std::ofstream(world.Folder() + "/" + name) << "x";
  for (const char* name : {"one", "two"}) std::filesystem::create_directory(world.Folder() + "/" + name);
  auto& form = world.kinds();
  form.Show();
  form.Files.SetPattern("*.bmp");
  form.Files.SetPath(world.Folder());
  form.Folders.SetPath(world.Folder());
  std::vector<int> clicks;
  form.Files.Click.Connect([&] { clicks.push_back(form.Files.ListIndex()); });
  auto& files = WidgetOf<QListView>(form.Files);
  const QAbstractItemModel& names = *files.model();
  ASSERT_EQ(names.rowCount(), 3);
  EXPECT_EQ(names.index(2, 0).data().toString(), QString("c.bmp"));
  // An empty selection has no current row either. Qt keeps the two apart, so both the current
  // index and the selection model are checked.
  EXPECT_EQ(files.currentIndex().row(), -1) << "nothing selected, nothing current";
  EXPECT_TRUE(files.selectionModel()->selectedIndexes().isEmpty());
  // visualRect is in viewport coordinates, so the click has to go to the viewport, not to the view
  // around it.
  QTest::mouseClick(files.viewport(), Qt::LeftButton, {}, files.visualRect(names.index(1, 0)).center());
  EXPECT_EQ(clicks, std::vector<int>{1});
  EXPECT_EQ(files.currentIndex().row(), 1);
  EXPECT_EQ(form.ActiveControl(), &form.Files);

  auto& folders = WidgetOf<QTreeWidget>(form.Folders);
  // The folders are nested items, so the search has to go below the top level. value(0) gives null
  // when nothing matches, which the check below catches.
  QTreeWidgetItem* two = folders.findItems("two", Qt::MatchExactly | Qt::MatchRecursive).value(0);
  ASSERT_NE(two, nullptr);
  // The point is worked out once, before any click. The single click must therefore leave the
  // entry where it is, or the double-click would miss it.
  const QPoint at = folders.visualItemRect(two).center();
  QTest::mouseClick(folders.viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(form.Folders.Path(), world.Folder()) << "a click only highlights";
  EXPECT_EQ(form.Folders.List(form.Folders.ListIndex()), world.Folder() + "/two");
  QTest::mouseDClick(folders.viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(form.Folders.Path(), world.Folder() + "/two");
  // The open folder is still listed, but its sibling is gone. The items are looked up afresh
  // because the tree's contents change when a folder opens.
  EXPECT_NE(folders.findItems("two", Qt::MatchExactly | Qt::MatchRecursive).value(0), nullptr);
  EXPECT_TRUE(folders.findItems("one", Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
}

// The desktop reports a double-click as a press, a release, then the double
// click in place of the second press: one Click, then DblClick.
TEST(PeersTest, APressOnTheSelectedFileClicksAgainAndADoubleClickClicksOnce) {
  QtWorld world;
  for (const char* name : {"a.bmp", "b.bmp"}) std::ofstream(world.Folder() + "/" + name) << "x";
  auto& form = world.kinds();
  form.Show();
  form.Files.SetPattern("*.bmp");
  form.Files.SetPath(world.Folder());
  std::vector<std::string> events;
  form.Files.Click.Connect([&] { events.push_back("click " + form.Files.FileName()); });
  form.Files.DblClick.Connect([&] { events.push_back("dblclick " + form.Files.FileName()); });
  auto& files = WidgetOf<QListView>(form.Files);
  ASSERT_EQ(files.model()->rowCount(), 2);
  const QPoint b = files.visualRect(files.model()->index(1, 0)).center();
  // mouseClick sends just a press and a release, so two in a row are two clicks. The second falls
  // on the file already selected and must still raise Click.
  QTest::mouseClick(files.viewport(), Qt::LeftButton, {}, b);
  QTest::mouseClick(files.viewport(), Qt::LeftButton, {}, b);
  EXPECT_EQ(events, (std::vector<std::string>{"click b.bmp", "click b.bmp"}));
  events.clear();
  const QPoint a = files.visualRect(files.model()->index(0, 0)).center();
  QTest::mouseClick(files.viewport(), Qt::LeftButton, {}, a);
  // The double-click must add DblClick alone. A second "click a.bmp" would mean that its press had
  // been counted as a click too.
  QTest::mouseDClick(files.viewport(), Qt::LeftButton, {}, a);
  EXPECT_EQ(events, (std::vector<std::string>{"click a.bmp", "dblclick a.bmp"}));
  EXPECT_EQ(files.currentIndex().row(), 0);
  // The keyboard goes through the model: a move that changes nothing is
  // silent, Enter clicks the highlighted entry.
  events.clear();
  // From row 0, Up and Home change nothing. The first Down selects b.bmp and clicks; the second
  // has nowhere to go. Return clicks b.bmp again, which makes two events from five keys.
  for (const int key : {Qt::Key_Up, Qt::Key_Home, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}) {
    QKeyEvent press(QEvent::KeyPress, key, {});
    QApplication::sendEvent(&files, &press);
  }
  EXPECT_EQ(events, (std::vector<std::string>{"click b.bmp", "click b.bmp"}));
}

// With automatic size, 30 by 20 pixels and a border of 2 on each side make 34 by 24. Picture pixel
// (0,0) then lies at (2,2), and the last one, (29,19), at (31,21).
TEST(PeersTest, APictureBoxPaintsItsSunkenBorderAndThePictureInside) {
  QtWorld world;
  const std::string path = world.Folder() + "/sample.bmp";
  pictures::WriteSamplePicture(path, "bmp", 30, 20);
  auto& form = world.kinds();
  form.Show();
  form.Box.SetAutoSize(true);
  form.Box.SetPicture(world.runtime.LoadPicture(path));
  auto& box = WidgetOf<QWidget>(form.Box);
  EXPECT_EQ(box.size(), QSize(34, 24)) << "the picture plus a border of 2 on each side";
  const QImage picture = pictures::ImageOf(form.Box.GetPicture());
  QImage shot = Rendered(box);
  // The border is two rings, one pixel each. The top left corner is checked at (0,0) and (1,1),
  // the bottom right at (33,23) and (32,22), and the four colours differ.
  EXPECT_EQ(shot.pixelColor(0, 0), QColor(128, 128, 128));
  EXPECT_EQ(shot.pixelColor(1, 1), QColor(0, 0, 0));
  EXPECT_EQ(shot.pixelColor(33, 23), QColor(255, 255, 255));
  EXPECT_EQ(shot.pixelColor(32, 22), QColor(223, 223, 223));
  EXPECT_EQ(shot.pixel(2, 2), picture.pixel(0, 0));
  EXPECT_EQ(shot.pixel(31, 21), picture.pixel(29, 19));
  // Taking the border away must also shrink the box, as its size still follows the picture, and
  // move the picture to the corner.
  form.Box.SetBorderStyle(0);
  EXPECT_EQ(box.size(), QSize(30, 20));
  shot = Rendered(box);
  EXPECT_EQ(shot.pixel(0, 0), picture.pixel(0, 0));
}

// A double-click event of the right button has to count as a press, so the model hears button 2
// twice and no DblClick. Dropping it would lose every second quick press.
TEST(PeersTest, AQuickSecondPressOfTheRightButtonPressesAgain) {
  QtWorld world;
  auto& form = world.kinds();
  form.Show();
  std::vector<int> downs;
  form.Box.MouseDown.Connect([&](int button, int, float, float) { downs.push_back(button); });
  int doubleClicks = 0;
  form.Box.DblClick.Connect([&] { ++doubleClicks; });
  auto& box = WidgetOf<QWidget>(form.Box);
  const QPointF at(10, 10);
  // Qt reports the second of two quick presses as a double-click.
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
    // The argument after the button is what is still held once the event has happened, so a
    // release passes no button.
    QMouseEvent event(type, at, box.mapToGlobal(at), Qt::RightButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &event);
  }
  EXPECT_EQ(downs, (std::vector<int>{2, 2})) << "two presses of the right button";
  EXPECT_EQ(doubleClicks, 0);
}

// Sends one mouse event straight to the widget and returns when it has been handled, so the event
// can live on the stack. A point outside the widget still reaches it, which lets a test release
// the button elsewhere.
void SendMouse(QWidget& widget, QEvent::Type type, Qt::MouseButton button, QPointF at) {
  QMouseEvent event(type, at, widget.mapToGlobal(at), button,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
  QApplication::sendEvent(&widget, &event);
}

TEST(PeersTest, WhatOnlyShowsSomethingAndTheWindowItselfTakeTheMouseAlike) {
  QtWorld world;
  auto& form = world.kinds();
  // Gives the picture box its border of 2 pixels, on which its origin in the table below depends.
  form.Box.SetBorderStyle(1);
  form.Show();
  // Holds references, so each row listens to the control's own events. The three kinds can share
  // one script because their events have the same signatures.
  struct Target {
    const char* name;
    QWidget& widget;
    Event<>& click;
    Event<>& doubleClick;
    Event<int, int, float, float>& down;
    int origin;  // pixels of border before the target's own coordinates
  };
  const Target targets[] = {
      {"label", WidgetOf<QWidget>(form.Caption), form.Caption.Click, form.Caption.DblClick, form.Caption.MouseDown, 0},
      {"picture box", WidgetOf<QWidget>(form.Box), form.Box.Click, form.Box.DblClick, form.Box.MouseDown, 2},
      {"window", *world.backend.WindowOf(form)->Client(), form.Click, form.DblClick, form.MouseDown, 0},
  };
  for (const Target& target : targets) {
    std::vector<std::string> heard;
    target.click.Connect([&] { heard.push_back("click"); });
    target.doubleClick.Connect([&] { heard.push_back("double"); });
    target.down.Connect([&](int button, int, float x, float y) {
      heard.push_back("down " + std::to_string(button) + " " + std::to_string(int(x)) + "," + std::to_string(int(y)));
    });
    const QPointF inside(10, 12), outside(-5, -5);
    // A left press is not heard by itself: "down 1 0,0" comes together with the click, so the
    // press that is let go outside leaves no trace at all.
    SendMouse(target.widget, QEvent::MouseButtonPress, Qt::LeftButton, inside);
    SendMouse(target.widget, QEvent::MouseButtonRelease, Qt::LeftButton, inside);
    // Let go away from it: no click.
    SendMouse(target.widget, QEvent::MouseButtonPress, Qt::LeftButton, inside);
    SendMouse(target.widget, QEvent::MouseButtonRelease, Qt::LeftButton, outside);
    // Qt's double-click is the second press.
    SendMouse(target.widget, QEvent::MouseButtonPress, Qt::LeftButton, inside);
    SendMouse(target.widget, QEvent::MouseButtonRelease, Qt::LeftButton, inside);
    SendMouse(target.widget, QEvent::MouseButtonDblClick, Qt::LeftButton, inside);
    SendMouse(target.widget, QEvent::MouseButtonRelease, Qt::LeftButton, inside);
    // A right press is reported at once, with its point, and needs no release.
    SendMouse(target.widget, QEvent::MouseButtonPress, Qt::RightButton, inside);
    // The back button has no counterpart in the model and must add nothing to what was heard.
    SendMouse(target.widget, QEvent::MouseButtonPress, Qt::BackButton, inside);
    // Points are in twips from inside the border. For the label, 10 and 12 pixels give 150 and
    // 180; for the picture box, 8 and 10 pixels remain and give 120 and 150.
    const std::string down = "down 2 " + std::to_string((10 - target.origin) * 15) + "," +
                             std::to_string((12 - target.origin) * 15);
    // The run time's click presses the left button first, where the model has no point for it.
    EXPECT_EQ(heard, (std::vector<std::string>{"down 1 0,0", "click", "down 1 0,0", "click", "down 1 0,0", "double",
                                               down}))
        << target.name;
  }
}

// The model decides whether a window may close. A refused close leaves it visible and raises no
// Unload; an accepted one unloads the form, after which neither the form's holder nor the backend
// knows it.
TEST(PeersTest, TheCloseBoxAsksTheModel) {
  QtWorld world;
  auto& form = world.kinds();
  form.Show();
  bool refuse = true;
  int unloads = 0;
  form.QueryUnload.Connect([&](bool& cancel, int) { cancel = refuse; });
  form.Unload.Connect([&] { ++unloads; });
  // A QPointer turns null when the window is destroyed, so it can be asked safely after the form
  // has let go of it.
  QPointer<FormWindow> window = world.backend.WindowOf(form);
  window->close();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(unloads, 0);
  refuse = false;
  window->close();
  EXPECT_EQ(unloads, 1);
  EXPECT_EQ(world.kinds.Loaded(), nullptr);
  EXPECT_EQ(world.backend.WindowOf(form), nullptr);
  // A deferred deletion waits for an event loop, and none runs here, so it is sent by hand. Until
  // then the window object still exists, although the backend has forgotten it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull()) << "the window goes once its events are done";
}

TEST(PeersTest, APopupMenuRunsTheChosenItem) {
  QtWorld world;
  auto& form = world.kinds();
  form.Show();
  int chosen = 0;
  form.PopNext.Click.Connect([&] { ++chosen; });
  // Has to be set before the menu opens: the menu holds up the call below until it closes, and the
  // timer fires inside its event loop. Down highlights the first entry and Return chooses it.
  QTimer::singleShot(0, [] {
    QWidget* popup = QApplication::activePopupWidget();
    // Leaves just the lambda when it fails, not the test, so the keys are not sent to a null
    // widget.
    ASSERT_NE(popup, nullptr);
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
  });
  // The choice has been carried out by the time Dispatch returns, so the count can be checked
  // right away.
  world.runtime.Dispatch([&] { form.PopupMenu(form.Pop); });
  EXPECT_EQ(chosen, 1);
}

TEST(PeersTest, AMenuItemRunsItsClickOnceTheMenuHasClosed) {
  QtWorld world;
  auto& form = world.kinds();
  form.Show();
  int exits = 0;
  form.ExitItem.Click.Connect([&] { ++exits; });
  auto* bar = world.backend.WindowOf(form)->findChild<QMenuBar*>();
  QMenu* file = bar->actions().value(0)->menu();
  ASSERT_NE(file, nullptr);
  // Triggering the action only queues the click; the handler runs when events are next processed.
  // A handler that unloads the form therefore does not run in the middle of the menu's own code.
  file->actions().value(0)->trigger();
  EXPECT_EQ(exits, 0) << "queued";
  QCoreApplication::processEvents();
  EXPECT_EQ(exits, 1);
  // The actions keep the order of the design: the exit item at 0, a separator at 1 and this item
  // at 2. Disabling it in the model must reach the existing action.
  form.OtherItem.SetEnabled(false);
  EXPECT_FALSE(file->actions().value(2)->isEnabled());
  EXPECT_TRUE(file->actions().value(1)->isSeparator());
}

TEST(PeersTest, TheTextEditorKeepsItsKeysAndReportsTheText) {
  QtWorld world;
  auto& form = world.kinds();
  form.Show();
  // A widget has the keyboard focus only while its window is active, so hasFocus() below would
  // fail if this were not waited for.
  ASSERT_TRUE(QTest::qWaitForWindowActive(world.backend.WindowOf(form)));
  form.Text.SetFocus();
  auto& edit = WidgetOf<QLineEdit>(form.Text);
  ASSERT_TRUE(edit.hasFocus());
  std::vector<std::string> texts;
  form.Text.Change.Connect([&] { texts.push_back(form.Text.Text()); });
  int keyDowns = 0;
  form.Text.KeyDown.Connect([&](int, int) { ++keyDowns; });
  QTest::keyClicks(&edit, "12");
  QTest::keyClick(&edit, Qt::Key_Backspace);
  // Each edit is reported once, with the whole text after it: two typed characters and a Backspace
  // make three changes.
  EXPECT_EQ(texts, (std::vector<std::string>{"1", "12", "1"}));
  EXPECT_EQ(keyDowns, 0) << "the editor's keys stay in the editor";
  // Tab is among the keys the editor hands on. Both sides are checked: the run time's active
  // control moves to the bar, and the widget loses Qt's focus as well.
  QTest::keyClick(&edit, Qt::Key_Tab);
  EXPECT_EQ(form.ActiveControl(), &form.Bar) << "Tab goes to the run time, which moves the focus";
  EXPECT_FALSE(edit.hasFocus());
}

}  // namespace
}  // namespace pictavo::qt
