/*
 * Checks the life of windows: loading on first reference, nested events, unloading, modal display,
 * uncaught errors and the end of the program. Two small forms write what their handlers do to a
 * shared log, and the tests compare that log with the order they expect. Windows are reached
 * through slots, where calling the slot loads the window if need be and Peek only looks. User
 * actions go through the world's input object, so they pass the same modal and error handling as
 * outside events.
 */
#include <gtest/gtest.h>

#include "platform/runtime/tests/test_world.h"

namespace pictavo::testing {
namespace {

class Dialog : public Form {
 public:
  // The bar and the text get their design values before Change is connected, so building the
  // window logs no change. Load is raised after construction, which is why a handler connected
  // here still sees it.
  Dialog(Runtime& runtime, std::string& log) : Form(runtime, "Dialog"), log_(log) {
    Bar.SetMax(100);
    Bar.SetValue(50);
    Text.SetText("design");
    Load.Connect([this] { log_ += "load;"; });
    Unload.Connect([this] { log_ += "unload;"; });
    Check.Click.Connect([this] {
      log_ += "click(";
      // From the design value 50, checking the box sets 90 and Change runs before this assignment
      // returns, so the log reads "click(change90);".
      Bar.SetValue(Check.GetValue() ? 90 : 10);  // raises Change nested in this handler
      log_ += ");";
    });
    Bar.Change.Connect([this] { log_ += "change" + std::to_string(Bar.GetValue()); });
    Ok.Click.Connect([this] {
      // This destroys nothing yet: the runtime keeps an unloaded window until the outermost event
      // returns, so the rest of the handler may still use its members.
      Rt().Unload(*this);
      log_ += "after-unload:" + Text.Text() + ";";  // the window's state is still there to read
    });
    // 1000 lies beyond the Max of 100, so the assignment raises error 380 with no trap around it.
    Fail.Click.Connect([this] { Bar.SetValue(1000); });
  }
  // These initializers run before the constructor's body, so the body can already set properties
  // and connect handlers.
  ScrollBar Bar{*this, "Bar", ScrollBar::Orientation::Horizontal};
  CheckBox Check{*this, "Check"};
  TextBox Text{*this, "Text"};
  CommandButton Ok{*this, "Ok"};
  CommandButton Fail{*this, "Fail"};

 private:
  std::string& log_;
};

class MainWindow : public Form {
 public:
  MainWindow(Runtime& runtime, FormSlot<Dialog>& dialog, std::string& log)
      : Form(runtime, "MainWindow"), dialog_(dialog), log_(log) {
    Open.Click.Connect([this] {
      // Returns only when the dialog is no longer shown modal, so the next log entry marks the end
      // of the wait.
      dialog_().Show(ShowMode::Modal);
      log_ += "modal-returned;";
    });
    Other.Click.Connect([this] { log_ += "other;"; });
  }
  CommandButton Open{*this, "Open"};
  CommandButton Other{*this, "Other"};

 private:
  FormSlot<Dialog>& dialog_;
  std::string& log_;
};

struct FormsTest : ::testing::Test {
  // The world and the log stand before the slots because members are destroyed in reverse order:
  // the windows in the slots refer to both. For the same reason the dialog's slot stands before
  // the main window's, which holds a reference to it.
  World world;
  std::string log;
  FormSlot<Dialog> dialog{world.runtime, "Dialog", [this] { return std::make_unique<Dialog>(world.runtime, log); }};
  FormSlot<MainWindow> main{world.runtime, "MainWindow",
                            [this] { return std::make_unique<MainWindow>(world.runtime, dialog, log); }};
};

TEST_F(FormsTest, FirstReferenceLoadsOnceAndAQueryNeverLoads) {
  EXPECT_EQ(dialog.Peek(), nullptr);
  dialog().Text.SetText("x");
  dialog().Text.SetText("y");
  EXPECT_EQ(log, "load;");
  EXPECT_FALSE(dialog().Visible());
}

TEST_F(FormsTest, AssignmentsRaiseNestedEventsAndUnchangedOnesRaiseNothing) {
  dialog().Check.SetValue(1);
  EXPECT_EQ(log, "load;click(change90);");
  log.clear();
  dialog().Check.SetValue(1);
  // The click above already moved the bar to 90, so this assignment changes nothing either.
  dialog().Bar.SetValue(90);
  EXPECT_EQ(log, "");
}

TEST_F(FormsTest, UnloadDiscardsStateAndTheNextReferenceStartsFromDesign) {
  dialog().Text.SetText("typed");
  dialog().Bar.SetValue(7);
  world.runtime.Unload(dialog());
  EXPECT_EQ(dialog.Peek(), nullptr);
  EXPECT_EQ(dialog().Text.Text(), "design");
  EXPECT_EQ(dialog().Bar.GetValue(), 50);
  // The second "load;" comes from the reference that read the text after the unload; reading the
  // bar then reuses that window.
  EXPECT_EQ(log, "load;change7unload;load;");
}

TEST_F(FormsTest, AHandlerThatUnloadsItsOwnWindowIsSafe) {
  dialog().Show();
  dialog().Text.SetText("kept");
  EXPECT_EQ(world.input.Click(dialog().Ok), InputResult::Done);
  EXPECT_EQ(dialog.Peek(), nullptr);
  EXPECT_NE(log.find("unload;after-unload:kept;"), std::string::npos);
}

TEST_F(FormsTest, ModalShowBlocksTheOtherWindowsUntilItIsHidden) {
  main().Show();
  std::vector<InputResult> whileModal;
  // Stands in for the nested wait of a modal window: it runs inside Show, plays the user's part,
  // and must leave done() true before it returns.
  world.backend.SetModalLoop([&](const std::function<bool()>& done) {
    whileModal.push_back(world.input.Click(main().Other));
    whileModal.push_back(world.input.Click(dialog().Check));
    dialog().Hide();
    EXPECT_TRUE(done());
  });
  world.input.Click(main().Open);
  ASSERT_EQ(whileModal.size(), 2u);
  EXPECT_EQ(whileModal[0], InputResult::Ignored);
  EXPECT_EQ(whileModal[1], InputResult::Done);
  EXPECT_EQ(log.find("other;"), std::string::npos);
  EXPECT_NE(log.find("modal-returned;"), std::string::npos);
  // With the dialog hidden, the window that opened it is active again and takes clicks.
  EXPECT_EQ(world.runtime.ActiveForm(), main.Peek());
  EXPECT_EQ(world.input.Click(main().Other), InputResult::Done);
}

TEST_F(FormsTest, AWindowMovedOnTheDesktopTellsItsPlaceEvenUnderAModalOne) {
  main().Show();
  const float width = main().Width(), height = main().Height();
  world.backend.SetModalLoop([&](const std::function<bool()>& done) {
    // The window manager moves a blocked window as readily as any other.
    world.input.WindowMoved(main(), 2100, 3000);
    dialog().Hide();
    EXPECT_TRUE(done());
  });
  world.input.Click(main().Open);
  // The new place is in the window's own units, and a move leaves the size alone.
  EXPECT_EQ(main().Left(), 2100);
  EXPECT_EQ(main().Top(), 3000);
  EXPECT_EQ(main().Width(), width);
  EXPECT_EQ(main().Height(), height);
  EXPECT_EQ(log, "load;modal-returned;") << "no event of its own";
}

TEST_F(FormsTest, AnErrorNoTrapCatchesShowsTheMessageAndTheProgramGoesOn) {
  dialog().Show();
  world.input.Click(dialog().Fail);
  // The number in the message is the one raised by the bar's assignment; the click after it shows
  // that the runtime still handles events.
  EXPECT_EQ(world.transcript, "msgbox 48 \"Pictavo\" \"予期せぬエラー「380」です。\"\n");
  EXPECT_EQ(world.input.Click(dialog().Check), InputResult::Done);
}

TEST_F(FormsTest, EndingTheProgramClosesEveryWindowAndRunsNoFurtherHandler) {
  dialog().Show();
  dialog().Unload.Connect([this] { log += "unload-ran;"; });
  // End() does not return: it unwinds this handler, and the click still comes back to the test.
  dialog().Check.Click.Connect([this] { world.runtime.End(); });
  world.input.Click(dialog().Check);
  EXPECT_TRUE(world.runtime.Ended());
  EXPECT_EQ(dialog.Peek(), nullptr);
  // Ending the program discards the window without raising Unload, unlike an ordinary unload.
  EXPECT_EQ(log.find("unload-ran;"), std::string::npos);
  EXPECT_NE(world.transcript.find("end\n"), std::string::npos);
}

}  // namespace
}  // namespace pictavo::testing
