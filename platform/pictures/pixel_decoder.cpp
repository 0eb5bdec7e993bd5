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
  int bandTop = 0, bandRows = 0;  // the rows the screen shows, when there is a region
  bool regionTaken = false;
  bool regionDone = false;
  Clock::time_point regionDoneAt;
  bool onScreen = false;  // the part is painted, or none will be
  bool wholeTaken = false;
  // The whole being decoded in one pass on the worker of the picture on
  // show, its rows on screen painted as soon as they are there.
  bool streaming = false;
  bool streamed = false;  // decoded whole that way
  // The stream gives way: another picture is on show and needs the worker,
  // or the decoder ends.
  std::atomic<bool> callOff{false};
  uint64_t loaded = 0;   // order of loading
  uint64_t shown = 0;    // order of being shown; 0: loaded ahead only
  double pixelRatio = 1.0;
  QSize size;          // as stored
  bool plain = false;  // no rotation, no CMYK
};

enum class Phase { Region, Whole };

}  // namespace

struct PixelDecoder::State {
  std::mutex mutex;
  std::condition_variable changed;
  std::list<std::shared_ptr<Job>> jobs;
  // Pixels of pictures gone, given back by the whole worker; until then a
  // decode of the same size writes them again (a photograph's first touch
  // costs a third of its decode, 96 MB 45 ms, measured; under a key held,
  // each picture's decode is called off by the next, of the same size).
  // Kept longer, for a decode to come, they put off the steps at a human
  // pace by 6 ms, measured.
  std::vector<QImage> released;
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

  // The picture on show while the part of it on screen is still to come
  // (or its whole, decoded in one pass).
  std::shared_ptr<Job> ShownPartToCome() const {
    for (const auto& job : jobs)
      if (PartToCome(*job)) return job;
    return nullptr;
  }
  bool PartToCome(const Job& job) const {
    return job.shown != 0 && job.shown == lastShown && !job.region.isEmpty() && !job.pending.expired() &&
           (!job.regionDone || job.streaming ||
            (!job.onScreen && Clock::now() < job.regionDoneAt + onScreenWaitAtMost));
  }

  // `job` is the picture on show now. Streams of others give way when it
  // wants their worker.
  void Show(Job& job) {
    job.shown = lastShown = ++clock;
    if (!job.regionTaken)
      for (const auto& other : jobs)
        if (other->streaming && other.get() != &job) other->callOff = true;
  }

  // Waits until `ready`, looking again when the wait for a paint runs out.
  template <typename Ready>
  void WaitUntil(std::unique_lock<std::mutex>& lock, Ready ready) {
    while (!ready()) {
      const std::shared_ptr<Job> shown = ShownPartToCome();
      if (shown && shown->regionDone && !shown->streaming)
        changed.wait_until(lock, shown->regionDoneAt + onScreenWaitAtMost);
      else
        changed.wait(lock);
    }
  }

  // The next job for a phase: the picture shown last, else the one loaded
  // first; `shownOnly`: none but the picture on show.
  std::shared_ptr<Job> Next(Phase phase, bool shownOnly) {
    // While the part on screen of the picture on show is still to come,
    // nothing else takes a processor from it: not its own whole, nor
    // anything ahead.
    if (const std::shared_ptr<Job> shown = ShownPartToCome())
      return phase == Phase::Region && shownOnly && !shown->regionTaken ? shown : nullptr;
    std::shared_ptr<Job> best;
    for (auto it = jobs.begin(); it != jobs.end();) {
      const std::shared_ptr<Job>& job = *it;
      // Abandoned, or streamed whole and on the screen.
      if ((job->pending.expired() && !job->wholeTaken) || (job->streamed && !PartToCome(*job))) {
        it = jobs.erase(it);
        continue;
      }
      // The worker of the picture on show decodes its whole too, when
      // nothing of it has started.
      const bool open = phase == Phase::Region
                            ? !job->regionTaken && (!job->region.isEmpty() || (shownOnly && !job->wholeTaken))
                            : !job->wholeTaken;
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
      // The picture on show, nothing of it started: its whole in one pass,
      // the part on screen painted on the way, instead of the part and then
      // the whole (that came complete 2 to 2.5 times a whole decode after
      // the key, measured).
      const bool stream = phase == Phase::Region && shownOnly && !job->wholeTaken;
      if (stream) job->regionTaken = job->wholeTaken = job->streaming = true;
      else (phase == Phase::Region ? job->regionTaken : job->wholeTaken) = true;
      QImage buffer = phase == Phase::Region && !stream ? std::move(regionBuffer)
                      : job->plain                      ? TakeReleased(job->size)
                                                        : QImage();
      lock.unlock();
      bool painting = false;  // a part is out for painting
      bool gaveWay = false;
      if (stream) gaveWay = !DecodeStream(*job, buffer);
      else if (phase == Phase::Region) painting = DecodeRegion(*job, buffer);
      else DecodeWhole(*job, WholeOutput(*job, buffer));
      lock.lock();
      if (gaveWay) {
        // Left for later, as if never started; a part painted stays.
        job->wholeTaken = job->streaming = false;
        job->callOff = false;
        if (!job->regionDone) job->regionTaken = false;
      } else if (stream) {
        if (!job->regionDone) {  // no band: nobody will paint one
          job->regionDoneAt = Clock::now();
          job->onScreen = true;
        }
        job->regionDone = true;
        // Kept while its band is on its way to the screen: until then
        // nothing else goes, though its whole is there.
        job->streaming = false;
        job->streamed = true;
        KeepFileMemory(*job);
      } else if (phase == Phase::Whole) {
        jobs.remove(job);
        KeepFileMemory(*job);
      } else {
        job->regionDone = true;
        job->regionDoneAt = Clock::now();
        if (!painting) job->onScreen = true;  // nobody will paint it
      }
      if (phase == Phase::Region && !stream) {
        if (!buffer.isNull()) regionBuffer = std::move(buffer);
      } else if (buffer.isDetached()) {  // not a picture's: the decode stopped
        released.push_back(std::move(buffer));
      }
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

  static JpegOutput WholeOutput(const Job& job, QImage& buffer) {
    JpegOutput output;
    output.pixelRatio = job.pixelRatio;
    output.buffer = &buffer;
    return output;
  }

  // Pixels of a picture gone, of `size`, that nobody holds any more.
  QImage TakeReleased(QSize size) {
    for (auto it = released.begin(); it != released.end(); ++it)
      if (WritableAgain(*it, size)) {
        QImage pixels = std::move(*it);
        released.erase(it);
        return pixels;
      }
    return {};
  }

  // False when it gave way before the end (`callOff`), to be decoded later.
  bool DecodeWhole(const Job& job, const JpegOutput& output, const std::atomic<bool>* callOff = nullptr) const {
    if (job.pending.expired()) return true;
    const Bytes bytes{reinterpret_cast<const uint8_t*>(job.file.constData()), size_t(job.file.size())};
    try {
      DecodeContext context(nullptr, job.abandoned.get(), callOff ? callOff : &ending);
      QImage whole = DecodeJpeg(bytes, context, output);
      if (const auto pending = job.pending.lock()) pending->PublishWhole(std::move(whole));
    } catch (const RuntimeError& error) {
      if (callOff && callOff->load() && !ending) return false;
      if (const auto pending = job.pending.lock()) pending->Fail(error.what());
    }
    return true;
  }

  // The whole of the picture on show, its band on screen published as a
  // part on the way; false when it gave way.
  bool DecodeStream(Job& job, QImage& buffer) {
    JpegOutput output = WholeOutput(job, buffer);
    if (!job.region.isEmpty()) {
      output.bandRows = job.bandRows;
      output.splitAt = job.bandTop;
      output.bandDone = [this, &job](QImage band, int top) {
        const auto pending = job.pending.lock();
        const bool painting = pending && pending->PublishRegion(std::move(band), QPoint(0, top));
        std::unique_lock lock(mutex);
        job.regionDone = true;
        job.regionDoneAt = Clock::now();
        if (!painting) job.onScreen = true;  // nobody will paint it
        changed.notify_all();
        // The rest waits for the band to be on the screen: beside the paint
        // it took the processor from the windows' thread and the display.
        changed.wait_until(lock, job.regionDoneAt + onScreenWaitAtMost, [&] {
          return !painting || job.onScreen || job.callOff || stopping || job.pending.expired();
        });
      };
    }
    return DecodeWhole(job, output, &job.callOff);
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
  for (const auto& job : left) job->callOff = true;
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
  auto prioritise = changeOfJob([](State& state, Job& job) { state.Show(job); });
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
  job->size = size;
  job->plain = plain;
  job->loaded = ++state_->clock;
  if (shown) state_->Show(*job);
  const QSize visible = state_->visible;
  if (plain && !visible.isEmpty()) {
    QRect centre(QPoint(), visible + QSize(2 * kRegionMargin, 2 * kRegionMargin));
    centre.moveCenter(QRect(QPoint(), size).center());
    centre &= QRect(QPoint(), size);
    if (double(centre.width()) * centre.height() <= kRegionShareAtMost * size.width() * size.height()) {
      job->region = centre;
      QRect onScreen(QPoint(), visible);
      onScreen.moveCenter(QRect(QPoint(), size).center());
      job->bandTop = std::max(0, onScreen.top());
      job->bandRows = std::min(size.height(), onScreen.bottom() + 1);
    }
  }
  state_->jobs.push_back(job);
  state_->changed.notify_all();
  return pending;
}

}  // namespace pictavo::pictures
