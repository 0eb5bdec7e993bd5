/*
 * Checks the path of a key press: the form sees it first when KeyPreview is on, then the focused
 * control's KeyDown, and last the control's own reaction, such as moving a highlight, toggling or
 * clicking. Handlers may move the focus or show another window on the way, and the last stage must
 * then be dropped. The fixture shows a form with a three-file list and several controls that
 * differ in whether Tab may stop on them.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/runtime/tests/test_world.h"

namespace pictavo::testing {
namespace {

class Lists : public Form {
 public:
  Lists(Runtime& runtime, std::string& log) : Form(runtime, "Lists"), log_(log) {
    Files.Move(0, 0, 2700, 2400);
    // The tab indexes put the three controls that Tab must pass over between and after the ones it
    // may stop on.
    Files.SetTabIndex(0);
    Hidden.SetTabIndex(1);
    Hidden.SetVisible(false);
    NoStop.SetTabIndex(2);
    NoStop.SetTabStop(false);
    Box.SetTabIndex(3);
    Button.SetTabIndex(4);
    Disabled.SetTabIndex(5);
    Disabled.SetEnabled(false);
    SetKeyPreview(true);
    KeyDown.Connect([this](int key, int) { log_ += "form" + std::to_string(key) + ";"; });
    Files.KeyDown.Connect([this](int key, int) { log_ += "list" + std::to_string(key) + ";"; });
    Files.Click.Connect([this] { log_ += "select" + std::to_string(Files.ListIndex()) + ";"; });
    Button.Click.Connect([this] { log_ += "button;"; });
    // Runs before the button's own reaction to Space; with the focus gone by then, no click may
    // follow.
    Button.KeyDown.Connect([this](int key, int) {
      if (key == Key::Space) Files.SetFocus();  // takes the key elsewhere
    });
  }
  FileListBox Files{*this, "Files"};
  CommandButton Hidden{*this, "Hidden"};
  CommandButton NoStop{*this, "NoStop"};
  CheckBox Box{*this, "Box"};
  CommandButton Button{*this, "Button"};
  CommandButton Disabled{*this, "Disabled"};

 private:
  std::string& log_;
};

// A second window without controls, shown to take the active place from the first.
class Cover : public Form {
 public:
  explicit Cover(Runtime& runtime) : Form(runtime, "Cover") { SetBorderStyle(0); }
};

struct KeyboardTest : ::testing::Test {
  void SetUp() override {
    // In list order these are a.jpg, b.gif and c.bmp at indexes 0, 1 and 2, which the tests rely
    // on.
    for (const char* name : {"a.jpg", "b.gif", "c.bmp"}) std::ofstream(world.root / name) << "x";
    lists().Files.SetPath(world.root.Path());
    lists().Show();
  }
  World world;
  std::string log;
  FormSlot<Lists> lists{world.runtime, "Lists", [this] { return std::make_unique<Lists>(world.runtime, log); }};
  FormSlot<Cover> cover{world.runtime, "Cover", [this] { return std::make_unique<Cover>(world.runtime); }};
};

TEST_F(KeyboardTest, PreviewThenTheControlThenTheListMovesTheKeyIsNeverConsumed) {
  world.input.Key(Key::Down);
  world.input.Key(Key::Down);
  // 40 is the code of Key::Down. The first press goes from no highlight to entry 0, the second to
  // entry 1, and each passes form, list and selection in that order.
  EXPECT_EQ(log, "form40;list40;select0;form40;list40;select1;");
}

TEST_F(KeyboardTest, AWindowAboveTheScreenKeepsTheKeyboardWhileAnotherCoversIt) {
  // A top of minus its own height puts the window wholly above the screen's upper edge.
  lists().SetTop(-lists().Height());
  cover().Show();
  ASSERT_EQ(world.runtime.ActiveForm(), cover.Peek());
  // Setting the focus must bring the keyboard back to this window although the other one was shown
  // later.
  lists().SetFocus();
  world.input.Key(Key::End);
  EXPECT_EQ(lists().Files.ListIndex(), 2);
  world.input.Key(Key::Up);
  EXPECT_EQ(lists().Files.FileName(), "b.gif");
}

TEST_F(KeyboardTest, TabSkipsHiddenDisabledAndNonTabStopControls) {
  std::vector<std::string> visited;
  for (int i = 0; i < 4; ++i) {
    world.input.Key(Key::Tab);
    visited.push_back(lists().ActiveControl()->Name());
  }
  // Starting from Files, Tab passes indexes 1 and 2 to reach Box, then Button, and wraps past the
  // disabled index 5 back to Files.
  EXPECT_EQ(visited, (std::vector<std::string>{"Box", "Button", "Files", "Box"}));
  world.input.Key(Key::Tab, ShiftState::Shift);
  EXPECT_EQ(lists().ActiveControl()->Name(), "Files");
}

TEST_F(KeyboardTest, SpaceTogglesACheckBoxAndClicksAButtonThatKeepsTheFocus) {
  lists().Box.SetFocus();
  world.input.Key(Key::Space);
  EXPECT_EQ(lists().Box.GetValue(), 1);
  lists().Button.SetFocus();
  // The KeyDown handler acts on Space alone, so Enter leaves the focus in place and the click goes
  // through.
  world.input.Key(Key::Enter);
  EXPECT_NE(log.find("button;"), std::string::npos);
  log.clear();
  world.input.Key(Key::Space);  // the button's own handler moved the focus away
  EXPECT_EQ(log.find("button;"), std::string::npos);
  EXPECT_EQ(lists().ActiveControl(), &lists().Files);
}

TEST_F(KeyboardTest, ABoxOrButtonWhoseKeyAPreviewSentToAnotherWindowDoesNotReact) {
  lists().KeyDown.Connect([this](int key, int) {
    // Shown from the preview, the other window becomes active before the focused control would
    // react.
    if (key == Key::Space) cover().Show();
  });
  lists().Button.KeyDown.Connect([](int, int) {});
  lists().Button.SetFocus();
  world.input.Key(Key::Space);
  EXPECT_EQ(log.find("button;"), std::string::npos);
  lists().Box.SetFocus();
  world.input.Key(Key::Space);
  EXPECT_EQ(lists().Box.GetValue(), 0);
}

TEST_F(KeyboardTest, InitialLetterJumpsToTheNextEntryWithIt) {
  // The key is a capital letter and the file name a small one: the match ignores case.
  world.input.Key('C');
  EXPECT_EQ(lists().Files.FileName(), "c.bmp");
  world.input.Key('A');
  EXPECT_EQ(lists().Files.FileName(), "a.jpg");
}

}  // namespace
}  // namespace pictavo::testing
