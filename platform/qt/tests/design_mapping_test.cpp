// The pure translations of design values: window frames, colours, the save
// dialog's filter, twips to pixels.
#include <gtest/gtest.h>

#include "platform/qt/mapping/color_mapping.h"
#include "platform/qt/mapping/twips_geometry.h"
#include "platform/qt/mapping/window_flags.h"
#include "platform/qt/services/file_dialog_filter.h"

namespace pictavo::qt {
namespace {

// Each design lists the border style, then whether there is a control box, a minimise box, a
// maximise box and a place in the task bar. Flags named in neither column of a case are left open.
TEST(WindowFlagsTest, BorderStylesAndBoxes) {
  const struct {
    FrameDesign design;
    Qt::WindowType type;
    Qt::WindowFlags present;
    Qt::WindowFlags absent;
  } cases[] = {
      // The main window: fixed single, no maximise box.
      {{1, true, true, false, true}, Qt::Window,
       Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint,
       Qt::WindowMaximizeButtonHint | Qt::FramelessWindowHint},
      // The viewer: no border, out of the task bar.
      {{0, false, false, false, false}, Qt::Tool, Qt::FramelessWindowHint, Qt::WindowTitleHint},
      {{0, false, false, false, true}, Qt::Window, Qt::FramelessWindowHint, Qt::WindowTitleHint},
      // A fixed dialog has neither minimise nor maximise box.
      {{3, true, true, true, false}, Qt::Dialog, Qt::WindowCloseButtonHint,
       Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint},
      // Without a control box there is no close box either.
      {{1, false, true, true, true}, Qt::Window, Qt::WindowTitleHint,
       Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowSystemMenuHint},
      {{2, true, true, true, true}, Qt::Window, Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint, {}},
      {{1, true, true, true, false}, Qt::Tool, Qt::WindowTitleHint, Qt::FramelessWindowHint},
      {{4, true, true, true, true}, Qt::Tool, Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint},
  };
  for (const auto& c : cases) {
    const Qt::WindowFlags flags = WindowFlagsOf(c.design);
    SCOPED_TRACE(testing::Message() << "border " << c.design.borderStyle << " flags 0x" << std::hex << flags.toInt());
    // The window type is one value inside the mask, not a set of separate bits: Qt::Tool contains
    // the bits of Qt::Window and Qt::Dialog. Testing single bits would take a tool window for a
    // plain one, so the masked value is compared whole.
    EXPECT_EQ(flags & Qt::WindowType_Mask, c.type);
    EXPECT_EQ(flags & c.present, c.present);
    EXPECT_EQ(flags & c.absent, Qt::WindowFlags());
  }
}

TEST(ColorMappingTest, RgbValuesAndSystemColoursByTheirLowByte) {
  // Red sits in the lowest byte: 255 is pure red and 16711680 = 255 * 65536 pure blue. 12632256 is
  // 192 in all three bytes. System colour number 200 is expected to give black rather than fail.
  const struct {
    Color color;
    QColor expected;
  } cases[] = {
      {12632256, QColor(192, 192, 192)},          {255, QColor(255, 0, 0)},
      {65280, QColor(0, 255, 0)},                 {16711680, QColor(0, 0, 255)},
      {RgbColor(1, 2, 3), QColor(1, 2, 3)},       {kWindowTextColor, QColor(0, 0, 0)},
      {kHighlightColor, QColor(0, 0, 128)},       {kHighlightTextColor, QColor(255, 255, 255)},
      {kButtonFaceColor, QColor(192, 192, 192)},  {kWindowBackgroundColor, QColor(255, 255, 255)},
      {SystemColor(200), QColor(0, 0, 0)},
  };
  for (const auto& c : cases) EXPECT_EQ(QColorOf(c.color), c.expected) << std::hex << c.color;
}

TEST(FileDialogFilterTest, PairsBecomeQtNameFilters) {
  // A filter is a row of "text|patterns" pairs; Qt wants the patterns in brackets, parted by
  // spaces. Brackets in the text that already name the same patterns are not doubled, while "Odd
  // (*.x)" names others and gets the real ones added. An empty pattern becomes *, a last text
  // without its pattern is dropped, and an empty filter still yields one entry.
  const struct {
    const char* filter;
    QStringList expected;
  } cases[] = {
      {"ビットマップ (*.bmp)|*.bmp", {"ビットマップ (*.bmp)"}},
      {"Bitmap|*.bmp", {"Bitmap (*.bmp)"}},
      {"Pictures|*.bmp;*.jpg|All files (*.*)|*.*", {"Pictures (*.bmp *.jpg)", "All files (*.*)"}},
      {"Bitmap (*.bmp;*.dib)|*.bmp;*.dib", {"Bitmap (*.bmp *.dib)"}},
      {"Odd (*.x)|*.bmp", {"Odd (*.x) (*.bmp)"}},
      {"|*.bmp", {"(*.bmp)"}},
      {"No pattern|", {"(*)"}},
      {"", {"(*)"}},
      {"Dangling|*.bmp|Half", {"Dangling (*.bmp)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(NameFiltersOf(c.filter), c.expected) << c.filter;
}

TEST(TwipsGeometryTest, TwipsRoundToPixelsOnTheirOwn) {
  // Rounds to the nearest pixel, alike on both sides of zero: 7 / 15 = 0.47 gives 0 and 8 / 15 =
  // 0.53 gives 1, as -7 gives 0 and -8 gives -1.
  const struct {
    float twips;
    float twipsPerPixel;
    int pixels;
  } cases[] = {
      {6510, 15, 434}, {4335, 15, 289}, {-60, 15, -4}, {7, 15, 0}, {8, 15, 1}, {-7, 15, 0},
      {-8, 15, -1},    {1440, 10, 144}, {255, 15, 17}, {0, 15, 0}, {-11520, 15, -768},
  };
  for (const auto& c : cases) EXPECT_EQ(PixelsOfTwips(c.twips, c.twipsPerPixel), c.pixels) << c.twips;
  // Left, top, width and height are each divided by themselves: 420 / 15 = 28, 480 / 15 = 32, 2715
  // / 15 = 181, 2430 / 15 = 162.
  EXPECT_EQ(PixelRect(420, 480, 2715, 2430, 15), QRect(28, 32, 181, 162));
  EXPECT_EQ(PixelRect(-60, -60, 6675, 120, 15), QRect(-4, -4, 445, 8));
}

}  // namespace
}  // namespace pictavo::qt
