#include "platform/pictures/decode_queue.h"

#include <QRect>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "platform/pictures/decode_support.h"
#include "platform/runtime/errors.h"

namespace pictavo::pictures {
namespace {

using Clock = std::chrono::steady_clock;

// A file's memory is kept for the next up to this size (a 24-megapixel
// photograph's file is about 10 MB).
constexpr qsizetype kSpareFileAtMost = qsizetype(32) << 20;

// A read ahead takes milliseconds; one still running after this waits on
// a volume that stopped answering, and the memory to give back then goes
// on the worker on show, so that it cannot pile up behind the read.
constexpr auto kReadHeldUpAfter = std::chrono::seconds(1);

// The latest hint's reads come first, each in its place (32 bits each).
uint64_t AheadKey(uint32_t hint, uint32_t place) { return (uint64_t(~hint) << 32) | place; }

// Work done ahead of the user runs ten nice steps below the windows' thread
// and the display server (Linux keeps a nice value for each thread): at
// the same priority, a worker woken by the windows' thread took the
// processor from it, and put off the paint the user waits for by up to
// 15 ms a step (measured on two processors).
void LowerThisThreadsPriority() {
  constexpr int kSteps = 10, kLowest = 19;
  errno = 0;
  const int now = ::getpriority(PRIO_PROCESS, 0);  // 0: the calling thread
  if (errno != 0) return;
  // Failing leaves the thread as it was: slower to give way, nothing worse.
  (void)::setpriority(PRIO_PROCESS, 0, std::min(kLowest, now + kSteps));
}

}  // namespace

// Read: the file and its header, for a hint; Band: the part on screen to
// come; Whole: the rest to come. Done and failed jobs leave the queue.
enum class Stage { Read, Band, Whole, Done, Failed };

// One job of the queue; a picture's pixels are its job's. Under the queue's
// lock but for `cancel` and what the workers alone touch.
struct DecodeJob {
  Stage stage = Stage::Band;
  std::atomic<bool> cancel{false};
  DecodeQueue::Read read;  // the Read stage's work
  DecodeQueue::Decoder decode;
  QByteArray file;
  QRect band;  // the part of the picture the screen shows
  double pixelRatio = 1.0;
  std::atomic<uint64_t> shown{0};  // order of showing; 0: never shown
  uint64_t ahead = 0;              // order of work ahead: the latest hint first, in its order
  bool held = true;                // a picture holds the pixels
  bool running = false;
  bool onScreen = false;                         // what was painted of it is on the screen
  std::optional<Clock::time_point> publishedAt;  // when its band (or its whole, first) was out
  // What may be painted: `part` at `partAt` until the whole is there.
  QImage part, whole;
  QPoint partAt;
  std::string failure;
  std::vector<std::function<void()>> listeners;
};

struct DecodeQueue::State {
  using Lock = std::unique_lock<std::mutex>;

  std::mutex mutex;
  std::condition_variable changed;
  std::list<std::shared_ptr<DecodeJob>> jobs;
  std::vector<std::shared_ptr<const void>> frees;  // let go of on the worker ahead
  int freeing = 0;                                 // workers giving memory back now
  std::optional<Clock::time_point> readingSince;   // the read ahead running, if any
  QByteArray spareFile;
  QSize visible;
  std::chrono::milliseconds paintWait{50};
  // Atomic, with `shown` and `stopping`: a decode ahead asks after every
  // batch of rows whether to go on, without the lock the windows' thread
  // takes to paint (a worker ten nice steps below, holding it, held up the
  // paint by milliseconds).
  std::atomic<uint64_t> lastShown{0};
  uint32_t hints = 0;       // hints given so far
  uint64_t readingKey = 0;  // the read running: pixels submitted by it keep its place
  std::atomic<bool> stopping{false};
  std::shared_ptr<DecodeJob> newest;  // the picture on show
  std::thread show, ahead;

  std::shared_ptr<DecodeJob> ShownJob() const { return newest && newest->held ? newest : nullptr; }
  // While the band on show is still to come, or on its way to the screen,
  // nothing else runs: work beside it took the processor from the windows'
  // thread and the display server.
  bool BandToCome(const DecodeJob& job) const {
    return job.stage == Stage::Band ||
           (job.publishedAt && !job.onScreen && Clock::now() < *job.publishedAt + paintWait);
  }
  void Show(const std::shared_ptr<DecodeJob>& job) {
    job->shown = ++lastShown;
    newest = job;
    changed.notify_all();
  }
  bool Newest(const DecodeJob& job) const { return job.shown != 0 && job.shown == lastShown; }

  // The work ahead: the hints' order, then pictures shown before (latest first).
  std::shared_ptr<DecodeJob> NextAhead() {
    std::shared_ptr<DecodeJob> best;
    const auto before = [](const DecodeJob& a, const DecodeJob& b) {
      if ((a.shown == 0) != (b.shown == 0)) return a.shown == 0;
      return a.shown == 0 ? a.ahead < b.ahead : a.shown > b.shown;
    };
    for (auto it = jobs.begin(); it != jobs.end();) {
      DecodeJob& job = **it;
      if (job.stage != Stage::Read && !job.held && !job.running) {
        it = jobs.erase(it);  // nobody holds the picture
        continue;
      }
      if (!job.running && !Newest(job) && (!best || before(job, *best))) best = *it;
      ++it;
    }
    return best;
  }

  // Gives `memory` back on the worker ahead (unmapping 96 MB took the
  // windows' thread 30 ms); here once the queue ends.
  template <typename Memory>  // a QImage or a QByteArray
  void FreeAhead(Memory memory) {
    if (memory.isNull() || stopping) return;
    frees.push_back(std::make_shared<const Memory>(std::move(memory)));
    changed.notify_all();
  }

  // Tells whoever paints `job` that more may be painted, outside the lock.
  void Tell(Lock& lock, const DecodeJob& job) {
    changed.notify_all();
    const std::vector<std::function<void()>> listeners = job.listeners;
    lock.unlock();
    for (const auto& listener : listeners) listener();
    lock.lock();
  }

  // Ends a job that left the queue with its whole, or why it has none.
  void Settle(Lock& lock, DecodeJob& job, QImage whole, const std::string& failure) {
    if (whole.isNull()) {
      job.stage = Stage::Failed;
      job.failure = failure.empty() ? "the decode was called off" : failure;
    } else {
      job.stage = Stage::Done;
      if (!job.publishedAt) job.publishedAt = Clock::now();  // a whole with no band before: on its way
    }
    job.whole = std::move(whole);
    FreeAhead(std::move(job.part));
    if (!job.held) FreeAhead(std::move(job.whole));
    Tell(lock, job);
  }

  void KeepFileMemory(DecodeJob& job) {
    QByteArray& file = job.file;
    if (file.isDetached() && file.capacity() <= kSpareFileAtMost && file.capacity() > spareFile.capacity())
      FreeAhead(std::exchange(spareFile, std::move(file)));
    FreeAhead(std::move(file));  // the picture holds its job, not its file
  }

  // Decodes `job`'s pixels, under the lock, which it lets go meanwhile.
  // On show: one pass from the top, the band published as soon as its rows
  // are there; once the band is on the screen the rest follows, unless a
  // newer picture waits: then it is left for the worker ahead. Ahead: no
  // band, and it gives way once the picture is on show.
  void Decode(Lock& lock, const std::shared_ptr<DecodeJob>& job, bool onShow) {
    bool coarseOut = false, bandOut = false;
    JpegOutput output;
    output.pixelRatio = job->pixelRatio;
    output.onShow = onShow;
    if (onShow) output.band = job->band;
    output.rows = [&](const JpegRows& rows) {
      if (!onShow) return !Newest(*job) && !stopping;
      std::optional<QImage> band;
      if ((!bandOut || (coarseOut && !rows.coarse)) && rows.written.contains(job->band)) {
        bandOut = true;
        coarseOut = rows.coarse;
        band = ViewOf(rows.image, rows.written);
        band->setDevicePixelRatio(job->pixelRatio);
      }
      if (!bandOut) return true;
      Lock held(mutex);
      if (band) {
        job->part = std::move(*band);
        job->partAt = rows.written.topLeft();
        job->stage = Stage::Whole;
        job->publishedAt = Clock::now();
        Tell(held, *job);
      }
      // The rest waits for the band's paint: decoded beside it, it took the
      // processor from the windows' thread and the display server.
      changed.wait_until(held, *job->publishedAt + paintWait, [&] { return job->onScreen || stopping; });
      return Newest(*job) && !stopping;
    };
    job->running = true;
    lock.unlock();
    QImage whole;
    std::string failure;
    try {
      DecodeContext context(nullptr, &job->cancel);
      whole = job->decode(BytesOf(job->file), context, output);
    } catch (const RuntimeError& error) {
      failure = error.what();
    }
    lock.lock();
    job->running = false;
    if (whole.isNull() && failure.empty() && job->held && !stopping) return changed.notify_all();  // gave way
    jobs.remove(job);
    KeepFileMemory(*job);
    Settle(lock, *job, std::move(whole), failure);
  }

  // Gives back what was let go of, outside the lock.
  void GiveBack(Lock& lock) {
    std::vector<std::shared_ptr<const void>> gone;
    gone.swap(frees);
    ++freeing;
    lock.unlock();
    gone.clear();
    lock.lock();
    --freeing;
    changed.notify_all();
  }

  // Memory let go of waits behind a read ahead held up on its volume.
  bool FreesHeldUp() const {
    return !frees.empty() && readingSince && Clock::now() >= *readingSince + kReadHeldUpAfter;
  }

  void ServeShown() {
    Lock lock(mutex);
    for (;;) {
      std::shared_ptr<DecodeJob> job;
      const auto ready = [&] {
        if (stopping || FreesHeldUp()) return true;
        job = ShownJob();
        return job && !job->running && (job->stage == Stage::Band || job->stage == Stage::Whole);
      };
      while (!ready()) {
        if (!frees.empty() && readingSince) changed.wait_until(lock, *readingSince + kReadHeldUpAfter);
        else changed.wait(lock);
      }
      if (stopping) return;
      if (FreesHeldUp()) GiveBack(lock);
      else Decode(lock, job, true);
    }
  }

  void WorkAhead() {
    LowerThisThreadsPriority();
    Lock lock(mutex);
    for (;;) {
      std::shared_ptr<DecodeJob> job;
      for (;;) {
        if (stopping) return;
        const std::shared_ptr<DecodeJob> shown = ShownJob();
        if (!shown || !BandToCome(*shown)) {
          if (!frees.empty()) break;
          if ((job = NextAhead())) break;
          changed.wait(lock);
        } else if (shown->stage == Stage::Band) {
          changed.wait(lock);
        } else {
          changed.wait_until(lock, *shown->publishedAt + paintWait);
        }
      }
      if (!job) {
        GiveBack(lock);
      } else if (job->stage == Stage::Read) {
        RunRead(lock, job);
      } else {
        Decode(lock, job, false);
      }
    }
  }

  void RunRead(Lock& lock, const std::shared_ptr<DecodeJob>& job) {
    job->running = true;
    readingKey = job->ahead;
    readingSince = Clock::now();
    lock.unlock();
    try {
      job->read(job->cancel);
    } catch (const RuntimeError&) {
      // The reader keeps what it needs of a failure.
    }
    lock.lock();
    readingKey = 0;
    readingSince.reset();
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
  State& state = *state_;
  {
    std::lock_guard lock(state.mutex);
    state.stopping = true;
    for (const auto& job : state.jobs) job->cancel = true;
    state.changed.notify_all();
  }
  state.show.join();
  state.ahead.join();
  // Let go of outside the lock: a picture's pixels, a read's work take it.
  std::list<std::shared_ptr<DecodeJob>> left;
  std::vector<std::shared_ptr<const void>> gone;
  State::Lock lock(state.mutex);
  left.swap(state.jobs);
  gone.swap(state.frees);
  for (const auto& job : left)
    if (job->stage != Stage::Read) state.Settle(lock, *job, {}, {});
}

void DecodeQueue::SetVisibleSize(QSize size) {
  std::lock_guard lock(state_->mutex);
  state_->visible = size;
}

std::shared_ptr<PendingPixels> DecodeQueue::Submit(QByteArray file, QSize upright, double pixelRatio, bool shown,
                                                   Decoder decode) {
  auto job = std::make_shared<DecodeJob>();
  job->decode = std::move(decode);
  job->file = std::move(file);
  job->pixelRatio = pixelRatio;
  job->band = QRect(QPoint(), upright);
  std::lock_guard lock(state_->mutex);
  State& state = *state_;
  if (!state.visible.isEmpty()) {
    QRect band(QPoint(), state.visible.boundedTo(upright));
    band.moveCenter(job->band.center());
    job->band &= band;
  }
  // Loads ahead outside a read go after the latest hint's reads, in turn.
  job->ahead = state.readingKey ? state.readingKey : AheadKey(state.hints, UINT32_MAX);
  if (shown) state.Show(job);
  state.jobs.push_back(job);
  state.changed.notify_all();
  return std::make_shared<PendingPixels>(state_, std::move(job));
}

void DecodeQueue::Hint(std::vector<Read> reads) {
  std::lock_guard lock(state_->mutex);
  State& state = *state_;
  state.jobs.remove_if([](const auto& job) { return job->stage == Stage::Read && !job->running; });
  ++state.hints;
  for (size_t i = 0; i < reads.size(); ++i) {
    auto job = std::make_shared<DecodeJob>();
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
    if (job->stage == Stage::Read) job->cancel = true;
  state.changed.wait(lock, [&] {
    for (const auto& job : state.jobs)
      if (job->stage == Stage::Read) return false;
    return true;
  });
}

void DecodeQueue::Free(Picture picture) {
  std::lock_guard lock(state_->mutex);
  if (!picture.Data() || state_->stopping) return;  // freed here, once the lock is let go
  state_->frees.push_back(picture.Data());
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
      if (job->running || job->stage == Stage::Read || job->held) return false;
    return state_->frees.empty() && state_->freeing == 0;
  });
}

PendingPixels::~PendingPixels() {
  std::lock_guard lock(queue_->mutex);
  job_->held = false;
  job_->cancel = true;
  queue_->FreeAhead(std::move(job_->part));
  queue_->FreeAhead(std::move(job_->whole));
}

PendingPixels::Paintable PendingPixels::Current() const {
  std::lock_guard lock(queue_->mutex);
  if (job_->stage == Stage::Done) return {job_->whole, {}, true};
  return {job_->part, job_->partAt, job_->stage == Stage::Failed};
}

const QImage& PendingPixels::Whole() const {
  DecodeQueue::State::Lock lock(queue_->mutex);
  const auto settled = [&] { return job_->stage == Stage::Done || job_->stage == Stage::Failed; };
  if (!settled()) queue_->Show(job_);
  queue_->changed.wait(lock, settled);
  if (job_->stage == Stage::Failed) RefuseBroken(job_->failure);
  return job_->whole;  // never changes once done
}

void PendingPixels::Show() const {
  std::lock_guard lock(queue_->mutex);
  queue_->Show(job_);
}

void PendingPixels::ReportOnScreen() const {
  std::lock_guard lock(queue_->mutex);
  job_->onScreen = true;
  queue_->changed.notify_all();
}

void PendingPixels::OnChange(std::function<void()> listener) const {
  std::lock_guard lock(queue_->mutex);
  job_->listeners.push_back(std::move(listener));
}

}  // namespace pictavo::pictures
