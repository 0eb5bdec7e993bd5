#include "platform/pictures/decode_queue.h"

#include <QRect>
#include <condition_variable>
#include <list>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/pictures/background_priority.h"
#include "platform/pictures/decode_support.h"
#include "platform/pictures/decoders.h"
#include "platform/runtime/errors.h"

namespace pictavo::pictures {
namespace {

using Clock = std::chrono::steady_clock;

// A file's memory is kept for the next up to this size (a 24-megapixel
// photograph's file is about 10 MB).
constexpr qsizetype kSpareFileAtMost = qsizetype(32) << 20;

// Read: the file and its header, for a hint; Band: the part on screen to
// come; Whole: the rest to come. Done and failed jobs leave the queue.
enum class Stage { Read, Band, Whole, Done, Failed };

struct Job {
  Stage stage = Stage::Band;
  std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
  DecodeQueue::Read read;  // the Read stage's work
  DecodeQueue::Decoder decode;
  QByteArray file;
  QSize upright;
  QRect band;  // the part of the picture the screen shows
  double pixelRatio = 1.0;
  std::weak_ptr<PendingPixels> pixels;
  uint64_t shown = 0;  // order of showing; 0: never shown
  uint64_t ahead = 0;  // order of work ahead: the latest hint first, in its order
  bool running = false;
  bool onScreen = false;  // what was painted of it is on the screen
  std::optional<Clock::time_point> bandAt;  // when its band was out
};

// The latest hint's reads come first, each in its place (32 bits each).
uint64_t AheadKey(uint32_t hint, uint32_t place) { return (uint64_t(~hint) << 32) | place; }

}  // namespace

struct DecodeQueue::State {
  std::mutex mutex;
  std::condition_variable changed;
  std::list<std::shared_ptr<Job>> jobs;
  struct Gone {
    Picture picture;
    QImage image;
  };
  std::vector<Gone> frees;
  bool freeing = false;
  QByteArray spareFile;
  QSize visible;
  std::chrono::milliseconds paintWait{50};
  uint64_t showClock = 0;
  uint64_t lastShown = 0;
  uint32_t hints = 0;      // hints given so far
  uint32_t loadsAhead = 0;  // loads ahead outside a hint's read
  uint64_t readingKey = 0;  // the read running: pixels submitted by it keep its place
  bool stopping = false;
  std::thread show, ahead;

  using Lock = std::unique_lock<std::mutex>;

  std::shared_ptr<Job> newest;  // the picture on show, kept while its band is on its way

  std::shared_ptr<Job> ShownJob() const { return newest && !newest->pixels.expired() ? newest : nullptr; }
  // While the band on show is still to come, or on its way to the screen,
  // nothing else runs: work beside it took the processor from the windows'
  // thread and the display server.
  bool BandToCome(const Job& job) const {
    return job.stage == Stage::Band || (job.bandAt && !job.onScreen && Clock::now() < *job.bandAt + paintWait);
  }
  void Show(const std::shared_ptr<Job>& job) {
    job->shown = lastShown = ++showClock;
    newest = job;
    changed.notify_all();
  }
  bool Newest(const Job& job) const { return job.shown != 0 && job.shown == lastShown; }

  // The work ahead: the hints' order, then pictures shown before (latest first).
  std::shared_ptr<Job> NextAhead() {
    std::shared_ptr<Job> best;
    const auto before = [](const Job& a, const Job& b) {
      if ((a.shown == 0) != (b.shown == 0)) return a.shown == 0;
      return a.shown == 0 ? a.ahead < b.ahead : a.shown > b.shown;
    };
    for (auto it = jobs.begin(); it != jobs.end();) {
      Job& job = **it;
      if (job.stage != Stage::Read && job.pixels.expired() && !job.running) {
        it = jobs.erase(it);  // nobody holds the picture
        continue;
      }
      if (!job.running && !Newest(job) && (!best || before(job, *best))) best = *it;
      ++it;
    }
    return best;
  }

  void KeepFileMemory(Job& job) {
    QByteArray& file = job.file;
    if (file.isDetached() && file.capacity() <= kSpareFileAtMost && file.capacity() > spareFile.capacity())
      spareFile = std::move(file);
  }

  // Decodes `job`'s pixels; `rows` says after each batch whether to go on.
  // Under the lock, which it lets go meanwhile.
  void Decode(Lock& lock, const std::shared_ptr<Job>& job, JpegOutput output) {
    job->running = true;
    lock.unlock();
    QImage whole;
    std::string failure;
    try {
      DecodeContext context(nullptr, job->cancel.get());
      const QByteArray& file = job->file;
      whole = job->decode(Bytes{reinterpret_cast<const uint8_t*>(file.constData()), size_t(file.size())}, context,
                          output);
    } catch (const RuntimeError& error) {
      failure = error.what();
    }
    // The last hold on the pixels may go here: never under the lock, which
    // their release takes.
    std::shared_ptr<PendingPixels> pixels = job->pixels.lock();
    lock.lock();
    job->running = false;
    if (whole.isNull() && failure.empty() && pixels && !stopping) {  // gave way
      changed.notify_all();
      lock.unlock();
      pixels.reset();
      return lock.lock();
    }
    jobs.remove(job);
    job->stage = whole.isNull() ? Stage::Failed : Stage::Done;
    KeepFileMemory(*job);
    changed.notify_all();
    lock.unlock();
    if (pixels && !whole.isNull()) pixels->PublishWhole(std::move(whole));
    else if (pixels) pixels->Fail(failure.empty() ? "the decode was called off" : failure);
    pixels.reset();
    whole = QImage();  // nobody's: given back here
    lock.lock();
  }

  // The picture on show: one pass from the top, the band published as soon
  // as its rows are there. Once the band is on the screen, the rest follows;
  // a newer picture waiting, it is left for the worker ahead instead.
  void DecodeShown(Lock& lock, const std::shared_ptr<Job>& job) {
    bool coarseOut = false, bandOut = false;
    JpegOutput output;
    output.pixelRatio = job->pixelRatio;
    output.onShow = true;
    output.band = job->band;
    output.rows = [&](const JpegRows& rows) {
      if ((!bandOut || (coarseOut && !rows.coarse)) && rows.written.contains(job->band)) {
        bandOut = true;
        coarseOut = rows.coarse;
        QImage band = ViewOf(rows.image, rows.written);
        band.setDevicePixelRatio(job->pixelRatio);
        if (const auto pixels = job->pixels.lock()) pixels->PublishRegion(std::move(band), rows.written.topLeft());
        Lock held(mutex);
        job->stage = Stage::Whole;
        if (!job->bandAt) job->onScreen = false;  // a band out again was painted before
        job->bandAt = Clock::now();
        changed.notify_all();
      }
      if (!bandOut) return true;
      // The rest waits for the band's paint: decoded beside it, it took the
      // processor from the windows' thread and the display server.
      Lock held(mutex);
      changed.wait_until(held, *job->bandAt + paintWait, [&] { return job->onScreen || stopping; });
      return Newest(*job) && !stopping;
    };
    Decode(lock, job, std::move(output));
  }

  void ServeShown() {
    Lock lock(mutex);
    for (;;) {
      std::shared_ptr<Job> job;
      changed.wait(lock, [&] {
        if (stopping) return true;
        job = ShownJob();
        return job && !job->running && (job->stage == Stage::Band || job->stage == Stage::Whole);
      });
      if (stopping) return;
      DecodeShown(lock, job);
    }
  }

  void WorkAhead() {
    LowerThisThreadsPriority();
    Lock lock(mutex);
    for (;;) {
      std::shared_ptr<Job> job;
      for (;;) {
        if (stopping) return;
        const std::shared_ptr<Job> shown = ShownJob();
        if (!shown || !BandToCome(*shown)) {
          if (!frees.empty()) break;
          if ((job = NextAhead())) break;
          changed.wait(lock);
        } else if (shown->stage == Stage::Band) {
          changed.wait(lock);
        } else {
          changed.wait_until(lock, *shown->bandAt + paintWait);
        }
      }
      if (!job) {
        std::vector<Gone> gone;
        gone.swap(frees);
        freeing = true;
        lock.unlock();
        gone.clear();
        lock.lock();
        freeing = false;
        changed.notify_all();
        continue;
      }
      if (job->stage == Stage::Read) {
        RunRead(lock, job);
        continue;
      }
      // A picture ahead needs no band; it gives way once it is on show.
      JpegOutput output;
      output.pixelRatio = job->pixelRatio;
      output.rows = [this, job](const JpegRows&) {
        Lock held(mutex);
        return !Newest(*job) && !stopping;
      };
      Decode(lock, job, std::move(output));
    }
  }

  void RunRead(Lock& lock, const std::shared_ptr<Job>& job) {
    job->running = true;
    readingKey = job->ahead;
    lock.unlock();
    try {
      job->read(*job->cancel);
    } catch (const RuntimeError&) {
      // The reader keeps what it needs of a failure.
    }
    lock.lock();
    readingKey = 0;
    job->running = false;
    jobs.remove(job);
    changed.notify_all();
  }
};

DecodeQueue::DecodeQueue(std::chrono::milliseconds paintWaitAtMost) : state_(std::make_shared<State>()) {
  state_->paintWait = paintWaitAtMost;
  state_->show = std::thread([state = state_.get()] { state->ServeShown(); });
  state_->ahead = std::thread([state = state_.get()] { state->WorkAhead(); });
}

DecodeQueue::~DecodeQueue() {
  std::list<std::shared_ptr<Job>> left;
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
    for (const auto& job : state_->jobs) job->cancel->store(true);
    state_->changed.notify_all();
  }
  state_->show.join();
  state_->ahead.join();
  {
    std::lock_guard lock(state_->mutex);
    left.swap(state_->jobs);
  }
  for (const auto& job : left)
    if (const auto pixels = job->pixels.lock()) pixels->Fail("the decode was called off");
}

void DecodeQueue::SetVisibleSize(QSize size) {
  std::lock_guard lock(state_->mutex);
  state_->visible = size;
}

std::shared_ptr<PendingPixels> DecodeQueue::Submit(QByteArray file, QSize upright, double pixelRatio, bool shown,
                                                   Decoder decode) {
  auto job = std::make_shared<Job>();
  job->decode = std::move(decode);
  const std::weak_ptr<State> weakState = state_;
  const std::weak_ptr<Job> weakJob = job;
  // A change of the job under the queue's lock; nothing once either is gone.
  const auto changeOfJob = [weakState, weakJob](void (*change)(State&, const std::shared_ptr<Job>&)) {
    return [weakState, weakJob, change] {
      const auto state = weakState.lock();
      const auto job = weakJob.lock();
      if (!state || !job) return;
      std::lock_guard lock(state->mutex);
      change(*state, job);
      state->changed.notify_all();
    };
  };
  auto show = changeOfJob([](State& state, const std::shared_ptr<Job>& job) { state.Show(job); });
  auto onScreen = changeOfJob([](State&, const std::shared_ptr<Job>& job) { job->onScreen = true; });
  auto release = [weakState](QImage pixels) {
    const auto state = weakState.lock();
    if (!state) return;  // the queue is gone: freed here
    std::lock_guard lock(state->mutex);
    if (state->stopping) return;
    state->frees.push_back({{}, std::move(pixels)});
    state->changed.notify_all();
  };
  auto pixels = std::make_shared<PendingPixels>(std::move(show), std::move(release), std::move(onScreen), job->cancel);
  std::lock_guard lock(state_->mutex);
  State& state = *state_;
  job->pixels = pixels;
  job->file = std::move(file);
  job->upright = upright;
  job->pixelRatio = pixelRatio;
  job->band = QRect(QPoint(), upright);
  if (!state.visible.isEmpty()) {
    QRect band(QPoint(), state.visible.boundedTo(upright));
    band.moveCenter(job->band.center());
    job->band &= band;
  }
  job->ahead = state.readingKey ? state.readingKey : AheadKey(state.hints, (1u << 31) + ++state.loadsAhead);
  if (shown) state.Show(job);
  state.jobs.push_back(job);
  state.changed.notify_all();
  return pixels;
}

void DecodeQueue::Hint(std::vector<Read> reads) {
  std::lock_guard lock(state_->mutex);
  State& state = *state_;
  state.jobs.remove_if([](const auto& job) { return job->stage == Stage::Read && !job->running; });
  ++state.hints;
  for (size_t i = 0; i < reads.size(); ++i) {
    auto job = std::make_shared<Job>();
    job->stage = Stage::Read;
    job->read = std::move(reads[i]);
    job->ahead = AheadKey(state.hints, uint32_t(i));
    state.jobs.push_back(std::move(job));
  }
  state.changed.notify_all();
}

void DecodeQueue::DropReads() {
  std::unique_lock lock(state_->mutex);
  State& state = *state_;
  state.jobs.remove_if([](const auto& job) { return job->stage == Stage::Read && !job->running; });
  for (const auto& job : state.jobs)
    if (job->stage == Stage::Read) job->cancel->store(true);
  state.changed.wait(lock, [&] {
    for (const auto& job : state.jobs)
      if (job->stage == Stage::Read) return false;
    return true;
  });
}

void DecodeQueue::Free(Picture picture) {
  if (!picture.Data()) return;
  std::lock_guard lock(state_->mutex);
  if (state_->stopping) return;
  state_->frees.push_back({std::move(picture), {}});
  state_->changed.notify_all();
}

QByteArray DecodeQueue::TakeSpareFileMemory() {
  std::lock_guard lock(state_->mutex);
  return std::move(state_->spareFile);
}

bool DecodeQueue::WaitUntilIdleFor(std::chrono::milliseconds limit) const {
  std::unique_lock lock(state_->mutex);
  return state_->changed.wait_for(lock, limit, [&] {
    for (const auto& job : state_->jobs)
      if (job->running || job->stage == Stage::Read || !job->pixels.expired()) return false;
    return state_->frees.empty() && !state_->freeing;
  });
}

}  // namespace pictavo::pictures
