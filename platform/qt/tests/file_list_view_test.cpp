// The file list's view follows the run time's list: new names, fewer names,
// no names, and the selection shown on screen, without an item per name.
#include <QListView>
#include <QScrollBar>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/qt/peers/control_peer_base.h"
#include "platform/qt/tests/qt_test_world.h"

namespace pictavo::qt {
namespace {

// Both casts are to references, so a control with another kind of peer or widget throws
// std::bad_cast here instead of handing the test a null view.
QListView& ViewOf(Control& control) {
  return dynamic_cast<QListView&>(dynamic_cast<ControlPeerBase&>(*control.Peer()).Widget());
}

// Reads the names through the model, row by row, so the result holds their order as well as their
// text, including rows that are scrolled out of sight.
QStringList Shown(const QListView& view) {
  QStringList names;
  for (int row = 0; row < view.model()->rowCount(); ++row) names << view.model()->index(row, 0).data().toString();
  return names;
}

TEST(FileListView, FollowsTheListThroughEveryChangeOfItsNames) {
  testing::QtWorld world;
  const std::string many = world.Folder() + "/many", one = world.Folder() + "/one",
                    none = world.Folder() + "/none";
  for (const std::string& folder : {many, one, none}) std::filesystem::create_directory(folder);
  // Counting from 1000 gives every name four digits, so text order and number order agree: row 499
  // must be 1499.jpg.
  for (int i = 0; i < 500; ++i) std::ofstream(many + "/" + std::to_string(1000 + i) + ".jpg") << "x";
  std::ofstream(one + "/only.jpg") << "x";
  auto& form = world.kinds();
  form.Show();
  QListView& view = ViewOf(form.Files);

  form.Files.SetPath(many);
  ASSERT_EQ(view.model()->rowCount(), 500);
  EXPECT_EQ(view.model()->index(499, 0).data().toString(), QString("1499.jpg"));
  form.Files.SetListIndex(400);
  EXPECT_EQ(view.currentIndex().row(), 400);
  EXPECT_TRUE(view.viewport()->rect().intersects(view.visualRect(view.currentIndex())))
      << "the selected entry is scrolled into view";
  // A value above 0 shows the view really moved; without it the check above could pass in a view
  // tall enough for all 500 rows.
  EXPECT_GT(view.verticalScrollBar()->value(), 0);

  // The first case shrinks 500 names, with row 400 selected, to one; the second empties the list;
  // the third fills it again from empty.
  const struct { std::string folder; QStringList names; } cases[] = {
      {one, {"only.jpg"}}, {none, {}}, {one, {"only.jpg"}}};
  for (const auto& c : cases) {
    form.Files.SetPath(c.folder);
    EXPECT_EQ(Shown(view), c.names) << c.folder;
    EXPECT_EQ(view.currentIndex().row(), -1) << "a new folder has nothing selected";
  }
  // The new name sorts before only.jpg. The selection is set on row 0 before the refresh, so
  // following the file means moving to row 1, while keeping the bare index would land on
  // another.jpg.
  std::ofstream(one + "/another.jpg") << "x";
  form.Files.SetListIndex(0);
  form.Files.Refresh();
  EXPECT_EQ(Shown(view), (QStringList{"another.jpg", "only.jpg"}));
  EXPECT_EQ(view.currentIndex().row(), 1) << "the selected file stays selected where it now is";
}

}  // namespace
}  // namespace pictavo::qt
