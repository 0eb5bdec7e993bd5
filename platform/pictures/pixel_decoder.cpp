#include "platform/pictures/pixel_decoder.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/pictures/background_priority.h"
#include "platform/pictures/decoders.h"
#include "platform/pictures/jpeg_region.h"
#include "platform/runtime/errors.h"

namespace pictavo::pictures {
namespace {

// A part is decoded first only when it is well short of the whole.
constexpr double kRegionShareAtMost = 0.5;
// The screen's edge falls inside the part even when the placing rounds.
constexpr int kRegionMargin = 16;
// A file's memory is kept for the next up to this size (a 24-megapixel
// photograph's file is about 10 MB).
constexpr qsizetype kSpareFileAtMost = qsizetype(32) << 20;

using Clock = std::chrono::steady_clock;

struct Job {
  std::weak_ptr<PendingPixels> pending;
  std::shared_ptr<const std::atomic<bool>> abandoned;  // the picture is gone: stop
  QByteArray file;
  QRect region;          // empty: none to decode first
  bool regionTaken = false;
  bool regionDone = false;
  Clock::time_point regionDoneAt;
  bool onScreen = false;  // the part is painted, or none will be
  bool wholeTaken = false;
  uint64_t loaded = 0;   // order of loading
  uint64_t shown = 0;    // order of being shown; 0: loaded ahead only
  double pixelRatio = 1.0;
};

enum class Phase { Region, Whole };

}  // namespace

struct PixelDecoder::State {
  std::mutex mutex;
  std::condition_variable changed;
  std::list<std::shared_ptr<Job>> jobs;
  std::vector<QImage> released;  // pixels of pictures gone, given back by the whole worker
  // The last part decoded first, written again once nobody paints it: a
  // warm buffer spares the part's page faults, a tenth of its decode.
  QImage regionBuffer;
  QByteArray spareFile;  // the memory of the last file decoded whole
  QSize visible;
  std::chrono::milliseconds onScreenWaitAtMost{50};
  uint64_t clock = 0;
  uint64_t lastShown = 0;
  bool stopping = false;
  std::atomic<bool> ending{false};  // calls off the whole decodes running: the end never waits on a file
  std::vector<std::thread> workers;

  // The picture on show while the part of it on screen is still to come.
  std::shared_ptr<Job> ShownPartToCome() const {
    for (const auto& job : jobs)
      if (job->shown != 0 && job->shown == lastShown && !job->region.isEmpty() && !job->pending.expired() &&
          (!job->regionDone || (!job->onScreen && Clock::now() < job->regionDoneAt + onScreenWaitAtMost)))
        return job;
    return nullptr;
  }

  // Waits until `ready`, looking again when the wait for a paint runs out.
  template <typename Ready>
  void WaitUntil(std::unique_lock<std::mutex>& lock, Ready ready) {
    while (!ready()) {
      const std::shared_ptr<Job> shown = ShownPartToCome();
      if (shown && shown->regionDone) changed.wait_until(lock, shown->regionDoneAt + onScreenWaitAtMost);
      else changed.wait(lock);
    }
  }

  // The next job for a phase: the picture shown last, else the one loaded
  // first; `shownOnly`: none but the picture on show.
  std::shared_ptr<Job> Next(Phase phase, bool shownOnly) {
    // While the part on screen of the picture on show is still to come,
    // nothing else takes a processor from it: not its own whole, nor
    // anything ahead.
    if (const std::shared_ptr<Job> shown = ShownPartToCome())
      return phase == Phase::Region && !shown->regionTaken ? shown : nullptr;
    std::shared_ptr<Job> best;
    for (auto it = jobs.begin(); it != jobs.end();) {
      const std::shared_ptr<Job>& job = *it;
      if (job->pending.expired() && !job->wholeTaken) {  // abandoned
        it = jobs.erase(it);
        continue;
      }
      const bool open = phase == Phase::Region ? !job->regionTaken && !job->region.isEmpty() : !job->wholeTaken;
      if (open && (!shownOnly || (job->shown != 0 && job->shown == lastShown)) && (!best || Before(*job, *best)))
        best = job;
      ++it;
    }
    return best;
  }
  // The picture on show, then those loaded ahead in their order, then those
  // shown before (the user may step back), the latest first.
  bool Before(const Job& a, const Job& b) const {
    const auto rank = [this](const Job& job) { return job.shown == 0 ? 1 : job.shown == lastShown ? 0 : 2; };
    if (rank(a) != rank(b)) return rank(a) < rank(b);
    return a.shown != b.shown ? a.shown > b.shown : a.loaded < b.loaded;
  }

  void Work(Phase phase, bool shownOnly) {
    std::unique_lock lock(mutex);
    for (;;) {
      std::shared_ptr<Job> job;
      // Memory is given back once the part on show is there: unmapping a
      // photograph's pixels beside its decode slowed it by a tenth, measured.
      const auto freeing = [&] { return phase == Phase::Whole && !released.empty() && !ShownPartToCome(); };
      WaitUntil(lock, [&] { return stopping || freeing() || (job = Next(phase, shownOnly)); });
      if (stopping) return;
      if (freeing()) {
        std::vector<QImage> gone;
        gone.swap(released);
        lock.unlock();
        gone.clear();
        lock.lock();
        continue;
      }
      (phase == Phase::Region ? job->regionTaken : job->wholeTaken) = true;
      QImage buffer = phase == Phase::Region ? std::move(regionBuffer) : QImage();
      lock.unlock();
      bool painting = false;  // a part is out for painting
      if (phase == Phase::Region) painting = DecodeRegion(*job, buffer);
      else DecodeWhole(*job);
      lock.lock();
      if (phase == Phase::Whole) {
        jobs.remove(job);
        KeepFileMemory(*job);
      } else {
        job->regionDone = true;
        job->regionDoneAt = Clock::now();
        if (!painting) job->onScreen = true;  // nobody will paint it
      }
      if (!buffer.isNull()) regionBuffer = std::move(buffer);
      changed.notify_all();
    }
  }

  // The memory of a file decoded whole, for the next file to be read into;
  // not while its part on screen is still being decoded from it (a picture
  // ahead may have both running).
  void KeepFileMemory(Job& job) {
    if (job.regionTaken && !job.regionDone) return;
    QByteArray& file = job.file;
    if (file.isDetached() && file.capacity() <= kSpareFileAtMost && file.capacity() > spareFile.capacity())
      spareFile = std::move(file);
  }

  // True when the part is out for painting.
  bool DecodeRegion(const Job& job, QImage& buffer) const {
    if (job.pending.expired()) return false;
    const Bytes bytes{reinterpret_cast<const uint8_t*>(job.file.constData()), size_t(job.file.size())};
    const DecodeContext context(nullptr, job.abandoned.get(), &ending);
    JpegRegion region = DecodeJpegRegion(bytes, job.region, buffer, context);
    region.image.setDevicePixelRatio(job.pixelRatio);
    const auto pending = job.pending.lock();
    return pending && !region.image.isNull() && pending->PublishRegion(std::move(region.image), region.at);
  }

  void DecodeWhole(const Job& job) const {
    if (job.pending.expired()) return;
    const Bytes bytes{reinterpret_cast<const uint8_t*>(job.file.constData()), size_t(job.file.size())};
    try {
      DecodeContext context(nullptr, job.abandoned.get(), &ending);
      QImage whole = DecodeJpeg(bytes, context);
      whole.setDevicePixelRatio(job.pixelRatio);
      if (const auto pending = job.pending.lock()) pending->PublishWhole(std::move(whole));
    } catch (const RuntimeError& error) {
      if (const auto pending = job.pending.lock()) pending->Fail(error.what());
    }
  }
};

PixelDecoder::PixelDecoder(int wholeWorkers, std::chrono::milliseconds onScreenWaitAtMost)
    : state_(std::make_shared<State>()) {
  State& state = *state_;
  state.onScreenWaitAtMost = onScreenWaitAtMost;
  // Two for the parts on screen: one of them kept for the picture on show,
  // so that it never waits behind a part decoded ahead.
  // The others work ahead of the user, below the windows' thread.
  state.workers.emplace_back([&state] { state.Work(Phase::Region, true); });
  state.workers.emplace_back([&state] {
    LowerThisThreadsPriority();
    state.Work(Phase::Region, false);
  });
  for (int i = 0; i < std::max(1, wholeWorkers); ++i)
    state.workers.emplace_back([&state] {
      LowerThisThreadsPriority();
      state.Work(Phase::Whole, false);
    });
}

PixelDecoder::~PixelDecoder() {
  std::list<std::shared_ptr<Job>> left;
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
    left.swap(state_->jobs);
  }
  state_->ending = true;
  state_->changed.notify_all();
  for (std::thread& worker : state_->workers) worker.join();
  // Whoever still holds such a picture must not wait for it for ever.
  for (const auto& job : left)
    if (const auto pending = job->pending.lock()) pending->Fail("the decoder has stopped");
}

void PixelDecoder::SetVisibleSize(QSize size) {
  std::lock_guard lock(state_->mutex);
  state_->visible = size;
}

void PixelDecoder::WaitForShownPart(const std::atomic<bool>& cancelled) {
  std::unique_lock lock(state_->mutex);
  // Polled too: a picture let go of, or the cancel flag, tells nobody.
  while (!state_->stopping && !cancelled && state_->ShownPartToCome())
    state_->changed.wait_for(lock, std::chrono::milliseconds(10));
}

QByteArray PixelDecoder::TakeSpareFileMemory() {
  std::lock_guard lock(state_->mutex);
  return std::move(state_->spareFile);
}

std::shared_ptr<PendingPixels> PixelDecoder::Submit(QByteArray file, QSize size, bool plain, double pixelRatio,
                                                    bool shown) {
  auto job = std::make_shared<Job>();
  std::weak_ptr<State> weakState = state_;
  std::weak_ptr<Job> weakJob = job;
  // A change of the job under the decoder's lock, then the workers woken;
  // nothing once the decoder or the job is gone.
  const auto changeOfJob = [weakState, weakJob](void (*change)(State&, Job&)) {
    return [weakState, weakJob, change] {
      const auto state = weakState.lock();
      const auto job = weakJob.lock();
      if (!state || !job) return;
      {
        std::lock_guard lock(state->mutex);
        change(*state, *job);
      }
      state->changed.notify_all();
    };
  };
  auto prioritise = changeOfJob([](State& state, Job& job) { job.shown = state.lastShown = ++state.clock; });
  auto onScreen = changeOfJob([](State&, Job& job) { job.onScreen = true; });
  auto release = [weakState](QImage pixels) {
    const auto state = weakState.lock();
    if (!state) return;  // the decoder is gone: freed here
    {
      std::lock_guard lock(state->mutex);
      if (state->stopping) return;
      state->released.push_back(std::move(pixels));
    }
    state->changed.notify_all();
  };
  auto pending = std::make_shared<PendingPixels>(std::move(prioritise), std::move(release), std::move(onScreen));
  std::lock_guard lock(state_->mutex);
  job->pending = pending;
  job->abandoned = pending->Abandoned();
  job->file = std::move(file);
  job->pixelRatio = pixelRatio;
  job->loaded = ++state_->clock;
  if (shown) job->shown = state_->lastShown = ++state_->clock;
  const QSize visible = state_->visible;
  if (plain && !visible.isEmpty()) {
    QRect centre(QPoint(), visible + QSize(2 * kRegionMargin, 2 * kRegionMargin));
    centre.moveCenter(QRect(QPoint(), size).center());
    centre &= QRect(QPoint(), size);
    if (double(centre.width()) * centre.height() <= kRegionShareAtMost * size.width() * size.height())
      job->region = centre;
  }
  state_->jobs.push_back(job);
  state_->changed.notify_all();
  return pending;
}

}  // namespace pictavo::pictures
