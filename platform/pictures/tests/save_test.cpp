// Saving: bitmaps become BMP files, icons and metafiles keep their bytes,
// and a save that fails or is killed at any point leaves the old file as
// it was.
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "picture_test_support.h"
#include "platform/pictures/file_io.h"
#include "platform/pictures/replacing_file.h"
#include "tests/support/child_process.h"

namespace pictavo::pictures::testing {
namespace {

QStringList FolderEntries(const QTemporaryDir& dir) {
  return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

int SaveError(const Picture& picture, const std::string& path) {
  try {
    SavePictureFile(picture, path);
    return 0;
  } catch (const RuntimeError& error) {
    return error.Code();
  }
}

TEST(SavePicture, BitmapsRoundTripAsBmpWithOrWithoutAlpha) {
  QTemporaryDir dir;
  const std::string target = dir.filePath("saved.jpg").toStdString();  // the name does not choose the format
  struct Case { const char* kind; int bitCount; };
  for (const Case c : {Case{"bmp", 24}, Case{"jpeg", 24}, Case{"gif", 24}}) {
    const Picture picture = LoadBytes(SampleBytes(dir, c.kind, 17, 5));
    SavePictureFile(picture, target);
    const QByteArray saved = ReadBytes(target);
    EXPECT_EQ(DetectPictureKind(target), "bmp") << c.kind;
    EXPECT_EQ(uint8_t(saved[28]), c.bitCount) << c.kind;
    for (int row = 0; row < 5; ++row)  // 17 pixels: 51 bytes and one of padding, zero
      EXPECT_EQ(saved[54 + 52 * row + 51], '\0') << c.kind << " row " << row;
    EXPECT_EQ(ImageOf(LoadPictureFile(target)), ImageOf(picture)) << c.kind;
  }
}

TEST(SavePicture, TransparentBitmapIsSavedWith32BitsAndKeepsItsAlpha) {
  QTemporaryDir dir;
  // A GIF whose only colour is its transparent one loads transparent.
  QByteArray gif = SampleBytes(dir, "gif", 6, 4);
  const QByteArray control = QByteArray::fromHex("21f90401000000" "00");
  gif.insert(13 + 768, control);  // graphic control: transparent index 0
  const Picture picture = LoadBytes(gif);
  ASSERT_EQ(ImageOf(picture).format(), QImage::Format_ARGB32_Premultiplied);
  const std::string target = dir.filePath("alpha.bmp").toStdString();
  SavePictureFile(picture, target);
  EXPECT_EQ(uint8_t(ReadBytes(target)[28]), 32);
  EXPECT_EQ(ImageOf(LoadPictureFile(target)), ImageOf(picture));
}

TEST(SavePicture, IconsAndMetafilesKeepTheirOriginalBytes) {
  QTemporaryDir dir;
  for (const char* kind : {"ico", "wmf"}) {
    const QByteArray original = SampleBytes(dir, kind, 12, 9);
    const std::string target = dir.filePath("copy.bmp").toStdString();
    SavePictureFile(LoadBytes(original), target);
    EXPECT_EQ(ReadBytes(target), original) << kind;
  }
}

TEST(SavePicture, FailuresHaveTheirNumbers) {
  QTemporaryDir dir;
  const Picture picture = LoadBytes(SampleBytes(dir, "bmp", 3, 3));
  EXPECT_EQ(SaveError(picture, dir.filePath("missing/out.bmp").toStdString()), 76);
  EXPECT_EQ(SaveError(picture, dir.path().toStdString()), 75);
  // A folder nobody may write, tried as a user whom permissions stop.
  const test_support::FolderAnyoneCanEnter open;
  const std::string locked = open.FilePath("locked");
  ASSERT_EQ(::mkdir(locked.c_str(), 0555), 0);
  ::chmod(locked.c_str(), 0555);
  EXPECT_EQ(test_support::ExitCodeAsUnprivilegedUser([&] { return SaveError(picture, locked + "/out.bmp"); }), 70);
  EXPECT_FALSE(std::filesystem::exists(locked + "/out.bmp"));
}

// A new file of three chunks replacing an old one; the write fails at each
// chunk in turn.
TEST(SavePicture, WriteErrorHalfWayLeavesTheOldFileByteForByte) {
  QTemporaryDir dir;
  const std::string target = dir.filePath("target.bmp").toStdString();
  const QByteArray old = SampleBytes(dir, "bmp", 10, 10);
  WriteBytes(target, old);
  const QStringList before = FolderEntries(dir);
  const QByteArray replacement(3 << 20, 'x');
  for (int failAt = 0; failAt < 3; ++failAt) {
    int chunk = 0;
    const ChunkWriter failing = [&](ReplacingFile& file, const char* data, qint64 size) -> qint64 {
      if (chunk++ == failAt) {
        file.Write(data, size / 2);  // half a chunk goes out, then the disk fails
        return -1;
      }
      return file.Write(data, size);
    };
    try {
      ReplaceFile(target, replacement, failing);
      FAIL() << "the save reported success";
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.Code(), 75);
    }
    EXPECT_EQ(ReadBytes(target), old) << "failed at chunk " << failAt;
    EXPECT_EQ(FolderEntries(dir), before) << "a temporary file was left behind";
  }
}

TEST(SavePicture, SaveKilledMidWayLeavesTheOldFileByteForByte) {
  QTemporaryDir dir;
  const std::string target = dir.filePath("target.bmp").toStdString();
  const QByteArray old = SampleBytes(dir, "bmp", 10, 10);
  WriteBytes(target, old);
  const QStringList before = FolderEntries(dir);
  const QByteArray replacement(3 << 20, 'y');
  for (int killAt = 0; killAt < 3; ++killAt) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int chunk = 0;
      const ChunkWriter dying = [&](ReplacingFile& file, const char* data, qint64 size) -> qint64 {
        if (chunk++ == killAt) {
          file.Write(data, size / 2);
          raise(SIGKILL);
        }
        return file.Write(data, size);
      };
      ReplaceFile(target, replacement, dying);
      _exit(0);
    }
    const std::optional<int> status = test_support::WaitStatusWithin(child);
    ASSERT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL);
    EXPECT_EQ(ReadBytes(target), old) << "killed at chunk " << killAt;
    EXPECT_EQ(FolderEntries(dir), before) << "left beside it by the save killed at chunk " << killAt;
  }
  // A save that completes replaces the file.
  ReplaceFile(target, replacement);
  EXPECT_EQ(ReadBytes(target), replacement);
}

// A save killed between naming its new file and the rename leaves it as
// ".pictavo-saving": the next save into the folder takes it away, unless a
// running save holds it (locked), whose file stays as it is.
TEST(SavePicture, TheNextSaveTakesAwayWhatAKilledSaveLeft) {
  QTemporaryDir dir;
  const std::string target = dir.filePath("target.bmp").toStdString();
  const std::string left = dir.filePath(kSavingName).toStdString();
  WriteBytes(left, QByteArray(4096, 'k'));
  ReplaceFile(target, "new");
  EXPECT_EQ(FolderEntries(dir), QStringList{"target.bmp"});

  WriteBytes(left, "running");
  const int running = ::open(left.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(running, LOCK_EX | LOCK_NB), 0);
  ReplaceFile(target, "newer");
  EXPECT_EQ(ReadBytes(target), "newer");
  EXPECT_EQ(ReadBytes(left), "running");
  EXPECT_EQ(FolderEntries(dir), (QStringList{kSavingName, "target.bmp"}));
  ::close(running);
}

TEST(SavePicture, KeepsTheModeOfTheFileItReplacesAndALinkToIt) {
  QTemporaryDir dir;
  const std::string target = dir.filePath("target.bmp").toStdString();
  const std::string link = dir.filePath("link.bmp").toStdString();
  WriteBytes(target, "old");
  ::chmod(target.c_str(), 0640);
  ASSERT_EQ(::symlink("target.bmp", link.c_str()), 0);
  ReplaceFile(link, "new");
  EXPECT_EQ(ReadBytes(target), "new");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

}  // namespace
}  // namespace pictavo::pictures::testing
