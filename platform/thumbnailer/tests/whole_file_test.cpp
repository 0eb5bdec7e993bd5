/*
 * Checks WriteWhole by what it leaves in the folder: the bytes, the mode and no partial file,
 * whether it succeeds or raises. A call that gets as far as the rename first holds the watchdog
 * off, which a process can do only once, as a second attempt waits forever. The first two tests
 * both get that far, so each needs a process of its own.
 */
#include "platform/thumbnailer/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/runtime/errors.h"
#include "tests/support/child_process.h"

namespace pictavo::thumbnailer {
namespace {

namespace fs = std::filesystem;

class WriteWholeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("pictavo-thumbnail-" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::vector<std::string> Names(const fs::path& where) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(where)) names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  fs::path folder_;
};

TEST_F(WriteWholeTest, WritesTheFileAloneAndReplacesAnOldOne) {
  const fs::path out = folder_ / "out.png";
  // At 26 bytes against 9, the old text would show its tail if the new bytes were written over it
  // in place.
  std::ofstream(out) << "an older, longer thumbnail";
  // A fixed mask makes the expected mode certain: 0666 without 022 is 0644, where mkstemp alone
  // would leave 0600.
  const mode_t mask = umask(022);
  WriteWhole("new bytes", out.string());
  umask(mask);
  EXPECT_EQ(Read(out), "new bytes");
  EXPECT_EQ(Names(folder_), std::vector<std::string>{"out.png"});
  EXPECT_EQ(fs::status(out).permissions(), fs::perms(0644));
}

TEST_F(WriteWholeTest, AFailureLeavesNothingBehind) {
  struct Case {
    fs::path output;
    ErrorNumber error;
  };
  fs::create_directories(folder_ / "a folder");
  // The first case fails at mkstemp, before any file exists. The second writes its partial file
  // beside the folder and fails only at the rename, since a file cannot replace a directory, so
  // that file has to be removed again.
  const Case cases[] = {
      {folder_ / "no such folder" / "out.png", ErrorNumber::PathNotFound},
      {folder_ / "a folder", ErrorNumber::PathFileAccess},
  };
  for (const Case& c : cases) {
    try {
      WriteWhole("bytes", c.output.string());
      ADD_FAILURE() << c.output << " written";
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.Number(), c.error) << c.output;
    }
    EXPECT_EQ(Names(folder_), std::vector<std::string>{"a folder"}) << c.output;
    EXPECT_TRUE(Names(folder_ / "a folder").empty()) << c.output;
  }
}

TEST(WriteWhole, IntoAFolderItMayNotWriteSaysSoAndLeavesNothing) {
  test_support::FolderAnyoneCanEnter folder;
  const fs::path locked = fs::path(folder.FilePath("locked"));
  fs::create_directory(locked);
  // Mode 0555 lets the folder be entered and listed but nothing be created in it. Root would pass
  // over these bits, hence the unprivileged child.
  fs::permissions(locked, fs::perms(0555));
  test_support::GiveToUnprivilegedUser(folder.FilePath(""));
  const int code = test_support::ExitCodeAsUnprivilegedUser([&] {
    try {
      WriteWhole("bytes", (locked / "out.png").string());
      return 0;
    } catch (const RuntimeError& error) {
      return error.Code();
    }
  });
  EXPECT_EQ(code, int(ErrorNumber::PermissionDenied));
  EXPECT_TRUE(fs::is_empty(locked));
}

}  // namespace
}  // namespace pictavo::thumbnailer
