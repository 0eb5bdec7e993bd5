// The watched mount table gives what reading it gives, every time.
#include <gtest/gtest.h>

#include "platform/posix/volume_file_system.h"
#include "platform/qt/services/mount_table_watch.h"

namespace pictavo::qt {
namespace {

// Joins root and label so that one comparison covers both, and the order of the volumes too.
std::vector<std::string> Roots(const std::vector<Volume>& volumes) {
  std::vector<std::string> roots;
  for (const Volume& volume : volumes) roots.push_back(volume.root + "|" + volume.label);
  return roots;
}

TEST(MountTableWatchTest, GivesTheMountedVolumesOnEveryCall) {
  MountTableWatch watch;
  const std::vector<std::string> expected = Roots(MountedVolumes());
  EXPECT_EQ(Roots(watch()), expected);
  EXPECT_EQ(Roots(watch()), expected);
  // The copy is taken after the watch has been used, and must answer as well as the original,
  // which is then asked once more.
  MountTableWatch copy = watch;
  EXPECT_EQ(Roots(copy()), expected);
  EXPECT_EQ(Roots(watch()), expected);
}

TEST(MountTableWatchTest, TheRootFileSystemIsAlwaysThere) {
  MountTableWatch watch;
  const std::vector<Volume> volumes = watch();
  // Stops the test before front() is called on an empty vector. The root must come first, not just
  // be present.
  ASSERT_FALSE(volumes.empty());
  EXPECT_EQ(volumes.front().root, "/");
}

}  // namespace
}  // namespace pictavo::qt
