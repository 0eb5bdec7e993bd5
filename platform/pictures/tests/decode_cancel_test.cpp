// Decodes called off stop at once, whatever the file, and decodes ahead
// share one account of memory: the program's end and the neighbours'
// decoding never wait on a hostile file, nor take the shown picture's share.
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <thread>

#include "hostile_files_folder.h"
#include "picture_test_support.h"
#include "platform/pictures/decode_queue.h"
#include "platform/pictures/prefetching_picture_store.h"

namespace pictavo::pictures::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The heaviest files the limits still let through, one of each kind.
class HeavyFiles : public WithHostileFiles<::testing::Test> {};

TEST_F(HeavyFiles, ACalledOffDecodeStopsAtOnceWithError18) {
  for (const char* name : {"gif-lzw-bomb-12000.gif", "jpeg-forged-13000.jpg",
                           "jpeg-progressive-499-scans-8192-three-components.jpg", "ico-png-entry-10000.ico",
                           "wmf-clip-exclusions-3969.wmf"}) {
    SCOPED_TRACE(name);
    std::atomic<bool> cancelled{false};
    SharedDecodeBudget account;  // shows when the decode has taken its pixels
    const std::string path = PathOf(name);
    const uint64_t fileBytes = uint64_t(QFileInfo(QString::fromStdString(path)).size());
    std::future<int> load = std::async(std::launch::async, [&] {
      DecodeContext context(&account, &cancelled);
      try {
        LoadPictureFile(path, 15.0, 1.0, context);
        return 0;
      } catch (const RuntimeError& error) {
        return error.Code();
      }
    });
    const auto deadline = Clock::now() + 5s;
    while (account.InUse() <= fileBytes && Clock::now() < deadline) std::this_thread::yield();
    ASSERT_GT(account.InUse(), fileBytes) << "the decode never took its pixels";
    const auto calledOff = Clock::now();
    cancelled = true;
    ASSERT_EQ(load.wait_for(2s), std::future_status::ready);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - calledOff).count();
    std::printf("called off %s: stopped after %.1f ms\n", name, ms);
    EXPECT_EQ(load.get(), 18);
    EXPECT_LT(ms, 250);  // a safety bound; the decoders check every few milliseconds
  }
}

// Counts the decodes ahead that have started.
class StartedAhead : public FilePictureStore {
 public:
  Picture LoadAhead(const std::string& path, const std::atomic<bool>& cancelled) override {
    ++started;
    return FilePictureStore::LoadAhead(path, cancelled);
  }
  std::atomic<int> started{0};
};

TEST_F(HeavyFiles, EndingTheStoreAbandonsTheDecodesAhead) {
  StartedAhead files;
  const auto ended = [&] {
    DecodeQueue queue;
    PrefetchingPictureStore store(files, queue);
    store.Prefetch({PathOf("gif-lzw-bomb-12000.gif"), PathOf("jpeg-forged-13000.jpg")});
    const auto deadline = Clock::now() + 5s;
    while (files.started < 1 && Clock::now() < deadline) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(files.started, 1);
    return Clock::now();
  }();
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - ended).count();
  std::printf("store ended %.1f ms into its first decode ahead\n", ms);
  EXPECT_LT(ms, 250);
  EXPECT_EQ(files.started, 1) << "the read queued behind it started";
}

// The resident memory of the process, in MB.
double ResidentMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return double(std::stoull(line.substr(6))) / 1024;
  return 0;
}

TEST_F(HeavyFiles, EndingTheQueueAbandonsTheWholeDecodeRunning) {
  const QByteArray file = ReadBytes(PathOf("jpeg-forged-13000.jpg"));
  std::shared_ptr<PendingPixels> pending;
  const double before = ResidentMb();
  const auto ended = [&] {
    DecodeQueue queue;
    pending = queue.Submit(file, QSize(13000, 13000), 1.0, true);
    // The decode is under way once its rows fill memory.
    const auto deadline = Clock::now() + 5s;
    while (ResidentMb() < before + 64 && Clock::now() < deadline) std::this_thread::sleep_for(1ms);
    EXPECT_GE(ResidentMb(), before + 64) << "the decode never started";
    return Clock::now();
  }();
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - ended).count();
  std::printf("queue ended %.1f ms into a whole decode\n", ms);
  EXPECT_LT(ms, 250);
  EXPECT_TRUE(pending->Current().complete) << "its pixels still to come";
}

TEST(SharedDecodeAccount, DecodesAheadShareOneAccountAndGiveItBack) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("a.bmp").toStdString();
  WriteSamplePicture(path, "bmp", 1000, 1000);  // 4 MB of pixels
  SharedDecodeBudget account(8 << 20);
  {
    DecodeContext first(&account);
    EXPECT_NO_THROW(LoadPictureFile(path, 15.0, 1.0, first));
    EXPECT_GT(account.InUse(), uint64_t(4) << 20);
    DecodeContext second(&account);
    try {
      LoadPictureFile(path, 15.0, 1.0, second);
      ADD_FAILURE() << "the account had no room for a second picture";
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.Code(), 7);
    }
    EXPECT_NO_THROW(LoadPictureFile(path)) << "a load the user waits for has its own share";
  }
  EXPECT_EQ(account.InUse(), 0u);
}

}  // namespace
}  // namespace pictavo::pictures::testing
