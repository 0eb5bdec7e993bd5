// Presenting a file: the box, the scroll bars the picture needs, and what a
// failed load leaves. The screen is 1024 x 768 pixels: 15360 x 11520 twips.
#include <gtest/gtest.h>

#include <filesystem>

#include "ui/tests/program_world.h"

namespace pictavo::app::testing {
namespace {

struct Bar {
  bool visible = false;
  int max = 0, value = 0, large = 0, small = 0;
};

struct LayoutCase {
  // Also becomes the suffix of the generated test name, so it may hold letters and digits but no
  // spaces.
  const char* name;
  bool frame;  // the 3D frame option: Picture1 with its 60-twip border
  int width, height;
  Bar vertical, horizontal;
};

// GoogleTest finds this through the argument's namespace and prints the case by name in failures
// instead of dumping its bytes.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class Layout : public ::testing::TestWithParam<LayoutCase> {};

// A hidden bar is checked for nothing else, since its range may still hold earlier or design
// values; that is why a case can leave such a bar as {}.
void ExpectBar(const ScrollBar& bar, const Bar& expected) {
  EXPECT_EQ(bar.Visible(), expected.visible) << bar.Name();
  if (!expected.visible) return;
  EXPECT_EQ(bar.Max(), expected.max) << bar.Name();
  EXPECT_EQ(bar.GetValue(), expected.value) << bar.Name();
  EXPECT_EQ(bar.LargeChange(), expected.large) << bar.Name();
  EXPECT_EQ(bar.SmallChange(), expected.small) << bar.Name();
}

TEST_P(Layout, BarsCentringAndParking) {
  const LayoutCase& c = GetParam();
  ProgramWorld world;
  world.WritePicture("app/p.bmp", c.width, c.height);
  world.Start();
  Form1& form1 = world.F1();
  // The stored options start with the frame off, so only framed cases touch the check box, and
  // they must do so before the click chooses the box.
  if (c.frame) form1.Check2.SetValue(1);
  // Taken before the click, to show later that parking moves the window vertically only.
  const float parkedLeft = form1.Left();
  world.Input().ClickEntry(form1.File1, 0);

  EXPECT_TRUE(world.Messages().empty());
  Form2& viewer = *world.F2();
  PictureBox& box = c.frame ? viewer.Picture1 : viewer.Picture3;
  PictureBox& other = c.frame ? viewer.Picture3 : viewer.Picture1;
  EXPECT_EQ(world.M().CurrentPictureBox, &box);
  EXPECT_TRUE(box.Visible());
  EXPECT_FALSE(other.Visible());
  // The frame adds 60 twips to the height in total: 769 pixels give 11535 + 60 = 11595.
  EXPECT_FLOAT_EQ(box.Height(), c.height * 15.0f + (c.frame ? 60 : 0));
  EXPECT_TRUE(viewer.Visible());
  EXPECT_FLOAT_EQ(viewer.Width(), 15360);
  EXPECT_FLOAT_EQ(viewer.Height(), 11520);
  ExpectBar(viewer.VScroll1, c.vertical);
  ExpectBar(viewer.HScroll1, c.horizontal);
  // Centred: a needed bar's value stands for the position, to whole twips.
  const float top = c.vertical.visible ? -c.vertical.value : (11520 - box.Height()) / 2;
  // A picture 200 pixels wide without the frame is 3000 twips, so it sits at (15360 - 3000) / 2 =
  // 6180. With a bar, an overflow of 75 centres at 37.5, but the bar holds 38 and the box follows
  // it to -38.
  const float left = c.horizontal.visible ? -c.horizontal.value : (15360 - box.Width()) / 2;
  EXPECT_FLOAT_EQ(box.Top(), top);
  EXPECT_FLOAT_EQ(box.Left(), left);
  // The change handlers show the corner button only when a bar stands at its maximum, and a
  // centred bar stands halfway.
  EXPECT_FALSE(viewer.Command1.Visible());
  EXPECT_EQ(box.ToolTipText(), "p.bmp");
  // Parked above the screen with the keyboard in its file list.
  EXPECT_TRUE(form1.InViewerMode());
  EXPECT_FLOAT_EQ(form1.Left(), parkedLeft);
  EXPECT_EQ(world.Rt().ActiveForm(), &form1);
  EXPECT_EQ(form1.ActiveControl(), &form1.File1);
  // Only these two controls may remain reachable by Tab, or the keyboard could land on a control
  // the user cannot see.
  std::vector<Control*> tabStops = form1.TabOrder();
  EXPECT_EQ(tabStops, (std::vector<Control*>{&form1.File1, &form1.Check2}));
}

// A bar appears only above 60 twips of overflow: 772 pixels are 11580 twips, exactly 60 over, and
// get none, while 773 are 75 over. The maximum is the overflow, the value half of it, the large
// change a twentieth and the small change a hundredth, each rounded: 75 gives 38, 4 and 1. In the
// widest case 6000 * 15 - 15360 = 74640 gives 37320, 3732 and 746.
INSTANTIATE_TEST_SUITE_P(
    Pictures, Layout,
    ::testing::Values(
        LayoutCase{"SixtyTwipsTallerGetsNoBar", false, 200, 772, {}, {}},
        LayoutCase{"SeventyFiveTwipsTaller", false, 200, 773, {true, 75, 38, 4, 1}, {}},
        LayoutCase{"TheFrameCountsInTheBox", true, 200, 769, {true, 75, 38, 4, 1}, {}},
        LayoutCase{"WiderAndTaller", false, 1034, 778, {true, 150, 75, 8, 2}, {true, 150, 75, 8, 2}},
        // 74640 twips wider than the screen: far beyond a 16-bit range.
        LayoutCase{"TwentyFourMegapixels", false, 6000, 4000, {true, 48480, 24240, 2424, 485},
                   {true, 74640, 37320, 3732, 746}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// The picture is 16500 x 13500 twips, over the screen both ways. Each bar is 255 twips thick and
// stops 255 short of the corner, so neither covers the button's square.
TEST(LayoutGeometry, BothBarsLeaveTheCornerFreeForTheHiddenButton) {
  ProgramWorld world;
  world.WritePicture("app/p.bmp", 1100, 900);
  world.Start();
  world.Input().ClickEntry(world.F1().File1, 0);
  Form2& viewer = *world.F2();
  EXPECT_FLOAT_EQ(viewer.VScroll1.Top(), 0);
  EXPECT_FLOAT_EQ(viewer.VScroll1.Left(), 15360 - 255);
  EXPECT_FLOAT_EQ(viewer.VScroll1.Height(), 11520 - 255);
  EXPECT_FLOAT_EQ(viewer.HScroll1.Top(), 11520 - 255);
  EXPECT_FLOAT_EQ(viewer.HScroll1.Left(), 0);
  EXPECT_FLOAT_EQ(viewer.HScroll1.Width(), 15360 - 255);
  EXPECT_FLOAT_EQ(viewer.Command1.Top(), 11520 - 255);
  EXPECT_FLOAT_EQ(viewer.Command1.Left(), 15360 - 255);
  EXPECT_FALSE(viewer.Command1.Visible());
}

// The box is 90000 x 60000 twips. Both positions must survive the conversion from bar value to
// coordinate without an overflow error, which would surface as a message.
TEST(LayoutGeometry, TheWholeRangeOfAHugePictureScrollsWithoutAMessage) {
  ProgramWorld world;
  world.WritePicture("app/p.bmp", 6000, 4000);
  world.Start();
  world.Input().ClickEntry(world.F1().File1, 0);
  Form2& viewer = *world.F2();
  // Reaching this maximum makes HScroll1_Change hide the vertical bar and show the corner button
  // before the second scroll.
  world.Input().Scroll(viewer.HScroll1, viewer.HScroll1.Max());
  world.Input().Scroll(viewer.VScroll1, viewer.VScroll1.Max());
  EXPECT_TRUE(world.Messages().empty());
  // The far corner of the picture lies on the screen's corner.
  EXPECT_FLOAT_EQ(viewer.Picture3.Left() + viewer.Picture3.Width(), 15360);
  // The vertical maximum is 60000 - 11520 = 48480, so the top lies at -48480 and the bottom edge
  // at 11520.
  EXPECT_FLOAT_EQ(viewer.Picture3.Top() + viewer.Picture3.Height(), 11520);
}

// ---- failed loads ----

struct FailureCase {
  const char* name;
  const char* content;  // nullptr: the file is removed after the list was read
  const char* message;  // after the file's name when namePrefixed
  bool namePrefixed;
  bool presents;        // the presentation goes on with the box's previous picture
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class FailedLoad : public ::testing::TestWithParam<FailureCase> {};

// The first picture ever chosen fails, so there is no earlier picture to fall back on: the program
// either stays in the file selection or presents an empty box.
TEST_P(FailedLoad, FromTheFileSelection) {
  const FailureCase& c = GetParam();
  ProgramWorld world;
  // A case without content still needs a loadable file here, so that Start lists it.
  world.WriteText("app/x.jpg", c.content ? c.content : "picture 10 10");
  world.Start();
  Form1& form1 = world.F1();
  const float top = form1.Top();
  if (!c.content) std::filesystem::remove(world.Path("app/x.jpg"));
  world.Input().ClickEntry(form1.File1, 0);

  ASSERT_EQ(world.Messages().size(), 1u);
  EXPECT_EQ(world.Messages()[0].text, (c.namePrefixed ? "x.jpg" : "") + std::string(c.message));
  EXPECT_EQ(world.Messages()[0].style, MessageStyle::Exclamation);
  EXPECT_EQ(world.Rt().ScreenMousePointer(), 0);
  // The label keeps the full path even after a failed load, whereas the message uses the bare
  // name.
  EXPECT_EQ(form1.Label1.Caption(), world.Path("app/x.jpg"));
  Form2& viewer = *world.F2();
  EXPECT_EQ(viewer.Visible(), c.presents);
  EXPECT_EQ(form1.InViewerMode(), c.presents);
  if (c.presents) {
    // The fresh viewer's empty box, centred.
    EXPECT_TRUE(viewer.Picture3.Visible());
    // The box has never held a picture and keeps its design size of 735 twips, which puts its top
    // at 5392.5.
    EXPECT_FLOAT_EQ(viewer.Picture3.Top(), (11520 - 735) / 2.0f);
    EXPECT_FLOAT_EQ(viewer.Picture3.Left(), (15360 - 735) / 2.0f);
  } else {
    // The window was not parked above the screen.
    EXPECT_FLOAT_EQ(form1.Top(), top);
    EXPECT_FALSE(viewer.Picture3.Visible());
  }
}

// The failing file lies between a picture that needs both bars and a small one that needs none.
// This shows what the failure leaves on the screen and that the next key press recovers from it.
TEST_P(FailedLoad, InViewerModeFromAnArrowKey) {
  const FailureCase& c = GetParam();
  ProgramWorld world;
  world.WritePicture("app/a.bmp", 1100, 900);
  world.WriteText("app/b.jpg", c.content ? c.content : "picture 10 10");
  world.WritePicture("app/c.bmp", 20, 20);
  world.Start();
  Form1& form1 = world.F1();
  world.Input().ClickEntry(form1.File1, 0);
  if (!c.content) std::filesystem::remove(world.Path("app/b.jpg"));
  // The key reaches the parked window's file list, which keeps the keyboard in viewer mode, and
  // moves the selection to b.jpg.
  world.Input().Key(Key::Down);

  ASSERT_EQ(world.Messages().size(), 1u);
  EXPECT_EQ(world.Messages()[0].text, (c.namePrefixed ? "b.jpg" : "") + std::string(c.message));
  Form2& viewer = *world.F2();
  // Unlike a failure from the file selection, none of these errors leaves viewer mode.
  EXPECT_TRUE(form1.InViewerMode());
  // When the presentation is abandoned the picture box is hidden, although the bars around it
  // remain.
  EXPECT_EQ(viewer.Picture3.Visible(), c.presents);
  // The previous picture's bars stay in place.
  EXPECT_TRUE(viewer.VScroll1.Visible());
  EXPECT_TRUE(viewer.HScroll1.Visible());
  // The move to c.bmp must add no message; its 20 pixels make a box 300 twips wide, which fits and
  // clears the old bar.
  world.Input().Key(Key::Down);
  EXPECT_EQ(world.Messages().size(), 1u);
  EXPECT_TRUE(viewer.Picture3.Visible());
  EXPECT_FLOAT_EQ(viewer.Picture3.Width(), 300);
  EXPECT_FALSE(viewer.VScroll1.Visible());
}

INSTANTIATE_TEST_SUITE_P(
    Files, FailedLoad,
    ::testing::Values(FailureCase{"NoPicture", "hello", "サポート対象外のファイル形式です。", false, false},
                      FailureCase{"Removed", nullptr, "が見つかりません。", true, false},
                      FailureCase{"OtherError", "error 70", "予期せぬエラー「70」です。", false, true}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pictavo::app::testing
