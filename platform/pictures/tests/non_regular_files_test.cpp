// What is not a regular picture file answers at once: a pipe or a device in
// a picture's place, a folder, and files of gigabytes that are no picture
// or claim more than memory allows, none of them read whole.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "picture_test_support.h"

namespace pictavo::pictures::testing {
namespace {

using namespace std::chrono_literals;

// A file of `size` bytes that takes no room on disk: `head`, then a hole.
void WriteSparse(const std::string& path, const QByteArray& head, off_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, head.constData(), size_t(head.size())), head.size());
  ASSERT_EQ(::ftruncate(fd, size), 0);
  ::close(fd);
}

struct SpecialCase {
  const char* name;
  int error;
};

TEST(SpecialFiles, AnswerAtOnceWithTheirNumber) {
  QTemporaryDir dir;
  auto path = [&](const char* name) { return dir.filePath(name).toStdString(); };
  ASSERT_EQ(::mkfifo(path("x.jpg").c_str(), 0644), 0);
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.bmp"));
  WriteSparse(path("two-gigabytes.jpg"), "not a picture at all", off_t(2) << 30);
  WriteSparse(path("two-gigabytes.bmp"), "BM", off_t(2) << 30);
  const SpecialCase cases[] = {
      {"x.jpg", 75},              // a pipe: no writer will ever come
      {"folder.bmp", 75},
      {"two-gigabytes.jpg", 481},  // told by its first bytes, the rest never read
      {"two-gigabytes.bmp", 7},    // a bitmap, but larger than a picture may take
  };
  for (const SpecialCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = path(c.name);
    const auto start = std::chrono::steady_clock::now();
    std::future<int> load = std::async(std::launch::async, [file] { return LoadFileError(file); });
    if (load.wait_for(2s) != std::future_status::ready) {
      // Free the stuck reader (a writer ends its wait on the pipe), then fail.
      const int writer = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) ::close(writer);
      FAIL() << "still loading after 2 s";
    }
    EXPECT_EQ(load.get(), c.error);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  }
  EXPECT_EQ(LoadFileError("/dev/zero"), 75);  // a device, endless if read
}

}  // namespace
}  // namespace pictavo::pictures::testing
