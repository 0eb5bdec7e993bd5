/*
 * Takes a stick away from a VolumeFileSystem and gives it back, with folders under a temporary
 * root in place of real mounts. The source lambda captures the volume list by reference, so
 * assigning to that list acts as mounting or unmounting and is seen at the next question.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/runtime/errors.h"
#include "platform/runtime/tests/test_world.h"
#include "platform/posix/volume_file_system.h"

namespace pictavo::testing {
namespace {

// An operation that raises nothing gives 0, so an unexpected success fails the comparison with 68.
// Exceptions of other types pass through.
int NumberOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const RuntimeError& error) {
    return error.Code();
  }
  return 0;
}

// A stick pulled out while its folder is shown: the mount table no longer has
// it, and its folder path now names the empty mount point on the root volume.
TEST(VolumeFileSystemTest, AVolumeThatLeavesTheMountTableIsADriveThatCannotBeRead) {
  TempRoot root;
  std::filesystem::create_directories(root / "stick/pics");
  std::ofstream(root / "stick/pics/a.bmp") << "x";
  const Volume system{root.Path() + "/", "system"};
  const Volume stick{root / "stick/", "stick"};
  std::vector<Volume> mounted{system, stick};
  VolumeFileSystem files([&] { return mounted; }, root.Path(), false);
  const std::string folder = root / "stick/pics";
  // These questions also make the file system remember the stick; a volume it never saw mounted
  // would not stay in the drive list below.
  ASSERT_EQ(files.ResolveFolder(folder), folder);
  ASSERT_TRUE(files.VolumeReadable(folder + "/a.bmp"));

  mounted = {system};
  // Only pics goes. The stick's root folder still exists, so a stat of it alone would call the
  // drive ready.
  std::filesystem::remove_all(root / "stick/pics");
  ASSERT_EQ(files.Volumes().size(), 2u) << "the drive list keeps the drive";
  EXPECT_EQ(files.VolumeOf(folder)->root, stick.root);
  EXPECT_FALSE(files.IsReady(stick));
  EXPECT_FALSE(files.VolumeReadable(folder + "/a.bmp"));
  for (const auto& operation : std::vector<std::function<void()>>{
           [&] { files.ResolveFolder(folder); },
           [&] { files.Files(folder); },
           [&] { files.SubFolders(stick.root); },
           [&] { files.ChangeDirectory(folder); },
           [&] { files.RequireReadableVolume(folder + "/a.bmp"); },
       })
    EXPECT_EQ(NumberOf(operation), 68);

  mounted = {system, stick};
  std::filesystem::create_directories(root / "stick/pics");
  EXPECT_TRUE(files.IsReady(stick)) << "mounted again, it can be read again";
  EXPECT_EQ(files.Volumes().size(), 2u);
  EXPECT_EQ(files.ResolveFolder(folder), folder);
}

}  // namespace
}  // namespace pictavo::testing
