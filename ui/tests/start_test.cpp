// Start-up: the refusal of a second copy and the first show of the file selection.
#include <gtest/gtest.h>

#include "ui/tests/program_world.h"

namespace pictavo::app::testing {
namespace {

TEST(Start, ASecondCopyIsRefusedAndEndsWithoutShowingAWindow) {
  ProgramWorld world;
  // Set before Start, because Main asks for an earlier instance only once, after loading the
  // viewer.
  world.Backend().Instance().SetAnotherCopyRuns(true);
  world.Start();
  // Asserted, as the lines below index the first message.
  ASSERT_EQ(world.Messages().size(), 1u);
  EXPECT_EQ(world.Messages()[0].text, "Pictavo は既に起動されています。\r\n複数起動することは出来ません。");
  EXPECT_EQ(world.Messages()[0].style, MessageStyle::Exclamation);
  EXPECT_EQ(world.Messages()[0].title, "Pictavo");
  EXPECT_TRUE(world.Rt().Ended());
}

TEST(Start, TheFileSelectionOpensCentredOnTheProgramsFolderWithTheViewerLoadedHidden) {
  ProgramWorld world;
  // Written before Start so that the file is there when the main window first lists the folder.
  world.WritePicture("app/a.bmp", 10, 10);
  world.Start();
  Form1& form1 = world.F1();
  EXPECT_TRUE(form1.Visible());
  EXPECT_EQ(world.Rt().ActiveForm(), &form1);
  EXPECT_EQ(form1.ActiveControl(), &form1.File1);
  EXPECT_FLOAT_EQ(form1.Left(), (world.Rt().ScreenWidth() - form1.Width()) / 2);
  EXPECT_FLOAT_EQ(form1.Top(), (world.Rt().ScreenHeight() - form1.Height()) / 2);
  EXPECT_EQ(form1.Dir1.Path(), world.Path("app"));
  EXPECT_EQ(form1.File1.List(0), "a.bmp");
  // Form_Load sets this. The list counts from 0, so 1 means the second entry.
  EXPECT_EQ(form1.NextSlideIndex, 1);
  // F2 only peeks at the slot, so a non-null result shows that Main itself loaded the viewer, by
  // hiding its MnuReStart item.
  ASSERT_NE(world.F2(), nullptr);
  EXPECT_FALSE(world.F2()->Visible());
  EXPECT_TRUE(world.F2()->KeyPreview());
  EXPECT_TRUE(world.Messages().empty());
}

TEST(Start, ExitEndsTheProgram) {
  ProgramWorld world;
  world.Start();
  // The command only unloads the main window; it is Form_Unload that saves the settings and then
  // ends the run time.
  world.Input().ChooseMenu(world.F1().MnuExit);
  EXPECT_TRUE(world.Rt().Ended());
}

}  // namespace
}  // namespace pictavo::app::testing
