// The cache of pictures gives what a synchronous load gives: a picture
// decoded ahead only while its file is unchanged, errors as the wrapped
// store raises them, never more pictures held than the budget, one decode
// per file even when the load arrives while it runs, and a clean end.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/pictures/picture_library.h"
#include "platform/pictures/prefetching_picture_store.h"
#include "platform/pictures/samples/sample_pictures.h"
#include "platform/runtime/errors.h"

namespace pictavo::pictures {
namespace {

using namespace std::chrono_literals;

// How long any wait of these tests may take before it counts as hung.
constexpr auto kDeadline = 10s;

// Counts the pictures alive that the counting store handed out.
class CountedData : public PictureData {
 public:
  CountedData(std::shared_ptr<const PictureData> inner, std::atomic<int>& alive, std::atomic<int>& peak)
      : inner_(std::move(inner)), alive_(alive) {
    const int now = ++alive_;
    int seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {}
  }
  ~CountedData() override { --alive_; }

 private:
  std::shared_ptr<const PictureData> inner_;
  std::atomic<int>& alive_;
};

// The file store, counting loads per path and holding back the loads of
// paths whose gate is closed. A gate left closed past the deadline (a test
// that failed before opening it) fails the test and lets the load go on, so
// that the stores waiting for it can end.
class CountingStore : public PictureStore {
 public:
  Picture Load(const std::string& path) override {
    {
      std::unique_lock lock(mutex_);
      ++loads_[path];
      started_.insert(path);
      changed_.notify_all();
      if (!changed_.wait_for(lock, kDeadline, [&] { return !closed_.count(path); }))
        ADD_FAILURE() << path << " was held back past the deadline";
    }
    const Picture picture = files_.Load(path);
    return Picture(picture.Type(), picture.WidthPixels(), picture.HeightPixels(), picture.WidthTwips(),
                   picture.HeightTwips(), std::make_shared<CountedData>(picture.Data(), alive, peak));
  }
  void Save(const Picture& picture, const std::string& path) override { files_.Save(picture, path); }
  Picture LoadFromMemory(const unsigned char* data, size_t size) override {
    return files_.LoadFromMemory(data, size);
  }

  int Loads(const std::string& path) {
    std::lock_guard lock(mutex_);
    return loads_[path];
  }
  void Close(const std::string& path) {
    std::lock_guard lock(mutex_);
    closed_.insert(path);
  }
  void Open(const std::string& path) {
    std::lock_guard lock(mutex_);
    closed_.erase(path);
    changed_.notify_all();
  }
  // False when its load has not started by the deadline.
  [[nodiscard]] bool WaitUntilStarted(const std::string& path) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kDeadline, [&] { return started_.count(path) > 0; });
  }

  std::atomic<int> alive{0};
  std::atomic<int> peak{0};

 private:
  FilePictureStore files_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, int> loads_;
  std::set<std::string> started_;
  std::set<std::string> closed_;
};

class PrefetchTest : public ::testing::Test {
 public:
  std::string Path(const std::string& name) const { return dir_.filePath(QString::fromStdString(name)).toStdString(); }
  std::string Sample(const std::string& name, int w, int h, const std::string& kind = "bmp") {
    const std::string path = Path(name);
    WriteSamplePicture(path, kind, w, h);
    return path;
  }
  std::string Text(const std::string& name, const std::string& text) {
    const std::string path = Path(name);
    std::ofstream(path) << text;
    return path;
  }

 protected:
  QTemporaryDir dir_;
  CountingStore inner_;
  DecodeQueue queue_;  // outlives the stores; what they drop is freed on it
};

// What a load raises: its number and message; {0, ""} when it loads.
std::pair<int, std::string> ErrorOf(const std::function<void()>& load) {
  try {
    load();
    return {0, ""};
  } catch (const RuntimeError& error) {
    return {error.Code(), error.what()};
  }
}

TEST_F(PrefetchTest, APictureDecodedAheadServesWhileItsFileIsUnchanged) {
  const std::string path = Sample("a.bmp", 40, 30);
  PrefetchingPictureStore store(inner_, queue_);
  store.Prefetch({path});
  ASSERT_TRUE(queue_.WaitUntilIdleFor(kDeadline));
  const pictavo::Picture first = store.Load(path);
  EXPECT_EQ(inner_.Loads(path), 1);
  EXPECT_EQ(first.WidthPixels(), 40);
  EXPECT_EQ(first.HeightPixels(), 30);
  // A picture loaded synchronously is kept as well, for a step back.
  const std::string other = Sample("b.bmp", 10, 10);
  store.Load(other);
  store.Load(other);
  EXPECT_EQ(inner_.Loads(other), 1);
}

TEST_F(PrefetchTest, AChangedFileIsLoadedAsItIsNow) {
  struct Case {
    const char* name;
    std::function<void(PrefetchTest&, const std::string&)> change;
    int width;  // of what the load gives afterwards, or 0
    ErrorNumber error;  // when it fails
  };
  const std::vector<Case> cases = {
      {"rewritten with another size", [](PrefetchTest&, const std::string& p) { WriteSamplePicture(p, "bmp", 64, 48); },
       64, {}},
      {"replaced by a file of another kind", [](PrefetchTest&, const std::string& p) { WriteSamplePicture(p, "gif", 12, 9); },
       12, {}},
      {"rewritten with the same size, its time set back",
       [](PrefetchTest& t, const std::string& p) {
         const auto time = std::filesystem::last_write_time(p);
         WriteSamplePicture(t.Path("same.bmp"), "bmp", 40, 30);
         std::filesystem::copy_file(t.Path("same.bmp"), p, std::filesystem::copy_options::overwrite_existing);
         std::filesystem::last_write_time(p, time);
       },
       40, {}},
      {"removed", [](PrefetchTest&, const std::string& p) { std::filesystem::remove(p); }, 0,
       ErrorNumber::FileNotFound},
      {"made broken", [](PrefetchTest&, const std::string& p) { std::ofstream(p) << "not a picture"; }, 0,
       ErrorNumber::InvalidPicture},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Sample(std::string("changed-") + std::to_string(&c - cases.data()) + ".bmp", 40, 30);
    PrefetchingPictureStore store(inner_, queue_);
    store.Prefetch({path});
    ASSERT_TRUE(queue_.WaitUntilIdleFor(kDeadline));
    ASSERT_EQ(store.HeldNow().pictures, 1u);
    c.change(*this, path);
    if (c.width) {
      const pictavo::Picture picture = store.Load(path);
      EXPECT_EQ(picture.WidthPixels(), c.width);
      EXPECT_EQ(inner_.Loads(path), 2);
    } else {
      FilePictureStore plain;
      EXPECT_EQ(ErrorOf([&] { store.Load(path); }), ErrorOf([&] { plain.Load(path); }));
      EXPECT_EQ(ErrorOf([&] { store.Load(path); }).first, int(c.error));
    }
  }
}

TEST_F(PrefetchTest, AFileThatFailsAheadGivesItsOwnErrorWhenReached) {
  const std::vector<std::string> failing = {
      Text("broken.jpg", "\xff\xd8\xff but nothing more"),
      Text("empty.gif", ""),
      Path("missing.bmp"),
      Path("no-folder/missing.bmp"),
  };
  FilePictureStore plain;
  for (const std::string& path : failing) {
    SCOPED_TRACE(path);
    PrefetchingPictureStore store(inner_, queue_);
    store.Prefetch({path});
    ASSERT_TRUE(queue_.WaitUntilIdleFor(kDeadline));
    EXPECT_EQ(store.HeldNow().pictures, 0u);
    const auto expected = ErrorOf([&] { plain.Load(path); });
    EXPECT_NE(expected.first, 0);
    EXPECT_EQ(ErrorOf([&] { store.Load(path); }), expected);
  }
}

TEST_F(PrefetchTest, NeverMorePicturesOrBytesHeldThanTheBudget) {
  struct Case {
    PrefetchBudget budget;
    size_t pictures;  // held at most
  };
  // 50 x 50 pixels are 10,000 bytes.
  const std::vector<Case> cases = {
      {{.pictures = 4}, 4},
      {{.pictures = 2}, 2},
      {{.pictures = 4, .bytes = 25'000}, 2},
      {{.pictures = 4, .bytes = 9'999}, 0},
  };
  std::vector<std::string> paths;
  for (int i = 0; i < 12; ++i) paths.push_back(Sample("p" + std::to_string(i) + ".bmp", 50, 50));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pictures);
    inner_.peak = 0;
    {
      PrefetchingPictureStore store(inner_, queue_, c.budget);
      // The user steps through the folder; each step hints both neighbours.
      for (size_t i = 0; i < paths.size(); ++i) {
        const pictavo::Picture shown = store.Load(paths[i]);
        store.Prefetch({paths[(i + 1) % paths.size()], paths[(i + paths.size() - 1) % paths.size()]});
        ASSERT_TRUE(queue_.WaitUntilIdleFor(kDeadline));
        EXPECT_LE(store.HeldNow().pictures, c.pictures);
        EXPECT_LE(store.HeldNow().bytes, c.budget.bytes);
      }
      EXPECT_EQ(store.HeldNow().pictures, c.pictures);
      // Held by the store, plus the one the steps held while it was shown.
      EXPECT_LE(inner_.alive.load(), int(c.pictures));
      // Decodes in progress take their place in the count; their size is known only afterwards.
      EXPECT_LE(inner_.peak.load(), int(c.budget.pictures) + 1);
    }
    ASSERT_TRUE(queue_.WaitUntilIdleFor(kDeadline));
    EXPECT_EQ(inner_.alive.load(), 0);
  }
}

TEST_F(PrefetchTest, LoadsWithoutHintsKeepToTheBudgetAndGiveBackWhatTheyDrop) {
  PrefetchingPictureStore store(inner_, queue_, {.pictures = 3});
  for (int i = 0; i < 8; ++i) store.Load(Sample("l" + std::to_string(i) + ".bmp", 30, 30));
  ASSERT_TRUE(queue_.WaitUntilIdleFor(kDeadline));
  EXPECT_EQ(store.HeldNow().pictures, 3u);
  EXPECT_EQ(inner_.alive.load(), 3);
}

TEST_F(PrefetchTest, ALoadWaitsForTheDecodeInProgressInsteadOfDecodingAgain) {
  const std::string path = Sample("slow.bmp", 20, 20);
  PrefetchingPictureStore store(inner_, queue_);
  inner_.Close(path);
  store.Prefetch({path});
  ASSERT_TRUE(inner_.WaitUntilStarted(path));
  std::jthread release([&] {
    std::this_thread::sleep_for(50ms);
    inner_.Open(path);
  });
  const pictavo::Picture picture = store.Load(path);
  release.join();
  EXPECT_EQ(picture.WidthPixels(), 20);
  EXPECT_EQ(inner_.Loads(path), 1);
}

TEST_F(PrefetchTest, ALoadOfAFileStillQueuedDecodesItAtOnce) {
  const std::string blocker = Sample("blocker.bmp", 8, 8);
  const std::string queued = Sample("queued.bmp", 9, 9);
  PrefetchingPictureStore store(inner_, queue_);
  inner_.Close(blocker);
  store.Prefetch({blocker, queued});
  ASSERT_TRUE(inner_.WaitUntilStarted(blocker));
  EXPECT_EQ(store.Load(queued).WidthPixels(), 9);
  EXPECT_EQ(inner_.Loads(queued), 1);
  inner_.Open(blocker);
  ASSERT_TRUE(queue_.WaitUntilIdleFor(kDeadline));
  EXPECT_EQ(inner_.Loads(queued), 1);
}

TEST_F(PrefetchTest, AHintOfAFileBeingLoadedDoesNotReadItAgain) {
  const std::string path = Sample("loading.bmp", 7, 7);
  PrefetchingPictureStore store(inner_, queue_);
  inner_.Close(path);
  auto loaded = std::async(std::launch::async, [&] { return store.Load(path); });
  ASSERT_TRUE(inner_.WaitUntilStarted(path));
  store.Prefetch({path});
  ASSERT_TRUE(queue_.WaitUntilIdleFor(kDeadline));
  inner_.Open(path);
  EXPECT_EQ(loaded.get().WidthPixels(), 7);
  store.Prefetch({path});
  ASSERT_TRUE(queue_.WaitUntilIdleFor(kDeadline));
  EXPECT_EQ(inner_.Loads(path), 1);
}

TEST_F(PrefetchTest, EndsCleanlyWithDecodesInProgressAndQueued) {
  std::vector<std::string> paths;
  for (int i = 0; i < 6; ++i) paths.push_back(Sample("e" + std::to_string(i) + ".jpg", 300, 200, "jpeg"));
  const std::string held = paths[0];
  inner_.Close(held);
  std::jthread release;
  auto ended = std::async(std::launch::async, [&] {
    PrefetchingPictureStore store(inner_, queue_);
    store.Prefetch(paths);
    EXPECT_TRUE(inner_.WaitUntilStarted(held));
    release = std::jthread([&] {
      std::this_thread::sleep_for(20ms);
      inner_.Open(held);
    });
  });
  ASSERT_EQ(ended.wait_for(kDeadline), std::future_status::ready);
  release.join();
  ASSERT_TRUE(queue_.WaitUntilIdleFor(kDeadline));
  EXPECT_EQ(inner_.alive.load(), 0);
  for (int round = 0; round < 20; ++round) {
    PrefetchingPictureStore store(inner_, queue_);
    store.Prefetch(paths);
  }
  ASSERT_TRUE(queue_.WaitUntilIdleFor(kDeadline));
  EXPECT_EQ(inner_.alive.load(), 0);
}

}  // namespace
}  // namespace pictavo::pictures
