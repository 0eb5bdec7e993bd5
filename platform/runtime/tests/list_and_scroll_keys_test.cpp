// The keys a user moves through a file list and a scroll bar with, and the
// range a file list's ListIndex takes: where each key lands from each place,
// at the ends of the list or range too, and on a bar whose Min is the larger
// number.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/runtime/tests/test_world.h"

namespace pictavo::testing {
namespace {

constexpr int kFiles = 30;
// Ten rows of 16 pixels and a border of 2 above and below, at 15 twips a pixel.
constexpr float kTenRowsTall = (10 * 16 + 2 * 2) * 15;

class Controls : public Form {
 public:
  explicit Controls(Runtime& runtime) : Form(runtime, "Controls") {
    Files.Move(0, 0, 2700, kTenRowsTall);
    Bar.Move(3000, 0, 255, 2400);
  }
  FileListBox Files{*this, "Files"};
  VScrollBar Bar{*this, "Bar"};
};

struct ListAndScrollKeys : ::testing::Test {
  void SetUp() override {
    for (int i = 0; i < kFiles; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "p%02d.bmp", i);
      std::ofstream(world.root / name) << "x";
    }
    controls().Files.SetPath(world.root.Path());
    ASSERT_EQ(controls().Files.ListCount(), kFiles);
    controls().Show();
  }
  World world;
  FormSlot<Controls> controls{world.runtime, "Controls", [this] { return std::make_unique<Controls>(world.runtime); }};
};

struct ListKeyCase {
  int from;  // ListIndex before, -1 for none highlighted
  int key;
  int to;
};

TEST_F(ListAndScrollKeys, EachKeyMovesTheFileListsHighlightWhereAUserExpects) {
  // A page is the rows shown less one, so that the row at the edge stays in sight.
  const ListKeyCase cases[] = {
      {-1, Key::Down, 0},       {-1, Key::PageDown, 0},  {-1, Key::PageUp, 0},   {-1, Key::End, kFiles - 1},
      {0, Key::Up, 0},          {0, Key::Down, 1},       {0, Key::PageDown, 9},  {9, Key::PageDown, 18},
      {18, Key::PageUp, 9},     {9, Key::PageUp, 0},     {4, Key::PageUp, 0},    {25, Key::PageDown, kFiles - 1},
      {kFiles - 1, Key::Down, kFiles - 1},               {kFiles - 1, Key::PageDown, kFiles - 1},
      {kFiles - 1, Key::PageUp, kFiles - 10},            {15, Key::Home, 0},     {15, Key::End, kFiles - 1},
      {15, Key::Right, 16},     {15, Key::Left, 14},
  };
  FileListBox& files = controls().Files;
  files.SetFocus();
  for (const ListKeyCase& c : cases) {
    SCOPED_TRACE("from " + std::to_string(c.from) + ", key " + std::to_string(c.key));
    files.SetListIndex(c.from);
    world.input.Key(c.key);
    EXPECT_EQ(files.ListIndex(), c.to);
  }
}

struct BarKeyCase {
  int32_t min, max, from;
  int key;
  int32_t to;
};

TEST_F(ListAndScrollKeys, EachKeyStepsTheScrollBarFromMinTowardsMaxWhicheverIsLarger) {
  const BarKeyCase cases[] = {
      // Min below Max: Down and Right count up.
      {0, 100, 50, Key::Down, 51},      {0, 100, 50, Key::Right, 51},    {0, 100, 50, Key::Up, 49},
      {0, 100, 50, Key::Left, 49},      {0, 100, 50, Key::PageDown, 60}, {0, 100, 50, Key::PageUp, 40},
      {0, 100, 100, Key::Down, 100},    {0, 100, 95, Key::PageDown, 100}, {0, 100, 3, Key::PageUp, 0},
      {0, 100, 50, Key::Home, 0},       {0, 100, 50, Key::End, 100},
      // Min above Max: the same keys count down, towards Max.
      {100, 0, 50, Key::Down, 49},      {100, 0, 50, Key::Right, 49},    {100, 0, 50, Key::Up, 51},
      {100, 0, 50, Key::Left, 51},      {100, 0, 50, Key::PageDown, 40}, {100, 0, 50, Key::PageUp, 60},
      {100, 0, 0, Key::Down, 0},        {100, 0, 5, Key::PageDown, 0},   {100, 0, 97, Key::PageUp, 100},
      {100, 0, 50, Key::Home, 100},     {100, 0, 50, Key::End, 0},
      // Negative ranges, both ways.
      {-10, -20, -15, Key::Down, -16},  {-20, -10, -15, Key::Down, -14},
  };
  VScrollBar& bar = controls().Bar;
  bar.SetSmallChange(1);
  bar.SetLargeChange(10);
  bar.SetFocus();
  for (const BarKeyCase& c : cases) {
    SCOPED_TRACE("Min " + std::to_string(c.min) + ", Max " + std::to_string(c.max) + ", from " +
                 std::to_string(c.from) + ", key " + std::to_string(c.key));
    bar.SetMin(c.min);
    bar.SetMax(c.max);
    bar.SetValue(c.from);
    world.input.Key(c.key);
    EXPECT_EQ(bar.GetValue(), c.to);
  }
}

TEST_F(ListAndScrollKeys, AFileListsIndexIsNoneOrAnEntryAndNothingElse) {
  struct Case {
    int index;
    bool accepted;
  };
  const Case cases[] = {{-2, false}, {-1, true}, {0, true}, {kFiles - 1, true}, {kFiles, false}, {kFiles + 1, false}};
  FileListBox& files = controls().Files;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    files.SetListIndex(0);
    if (c.accepted) {
      files.SetListIndex(c.index);
      EXPECT_EQ(files.ListIndex(), c.index);
      continue;
    }
    try {
      files.SetListIndex(c.index);
      ADD_FAILURE() << "accepted";
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.Code(), int(ErrorNumber::InvalidPropertyValue));
    }
    EXPECT_EQ(files.ListIndex(), 0) << "a refused index changed the highlight";
  }
}

}  // namespace
}  // namespace pictavo::testing
