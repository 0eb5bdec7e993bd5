#include "platform/posix/disk_calls.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "platform/posix/mount_table.h"
#include "platform/runtime/errors.h"

namespace pictavo {

// The calls of one DiskCalls, shared with their threads, which may end after it.
struct DiskCalls::Stuck {
  std::mutex mutex;
  std::condition_variable ended;
  std::map<std::string, int> leftBehind;  // by mount point: calls past their deadline, still running
};

namespace {

// What one call's thread and its caller share.
struct Pending {
  bool done = false;
  std::string abandonedOn;  // the mount it was left behind on; empty while it is awaited
  std::exception_ptr error;
};

// The mount table is read only where a hang is to be looked up or
// remembered: on a sound disk, not at all.
std::string MountOf(const std::string& path) { return MountPointOf(path, ReadMountTable()); }

// Most calls end within microseconds: their caller waits this long on its own
// before it starts handling window events, so that an instant call never
// runs a nested event loop.
constexpr std::chrono::milliseconds kQuietWait{20};

// A volume that answers again ends the calls left behind on it within
// milliseconds; a call made just then waits this long for them rather than
// failing at once.
constexpr std::chrono::milliseconds kLeftBehindGrace{500};

}  // namespace

DiskCalls::DiskCalls(std::chrono::milliseconds limit, Wait wait)
    : limit_(limit), wait_(std::move(wait)), stuck_(std::make_shared<Stuck>()) {}

void DiskCalls::RunTask(const std::string& path, const std::shared_ptr<Task>& task) {
  if (!wait_) {
    task->Execute();
    return;
  }
  AwaitCallsLeftBehind(path);
  const Clock::time_point deadline = Clock::now() + limit_;
  auto pending = std::make_shared<Pending>();
  std::thread([task, pending, stuck = stuck_] {
    std::exception_ptr error;
    try {
      task->Execute();
    } catch (...) {
      error = std::current_exception();
    }
    std::lock_guard<std::mutex> lock(stuck->mutex);
    pending->done = true;
    pending->error = error;
    const std::string& mount = pending->abandonedOn;
    if (!mount.empty() && --stuck->leftBehind[mount] == 0) stuck->leftBehind.erase(mount);
    stuck->ended.notify_all();
  }).detach();

  std::unique_lock<std::mutex> lock(stuck_->mutex);
  stuck_->ended.wait_for(lock, kQuietWait, [&] { return pending->done; });
  if (!pending->done) {
    lock.unlock();
    wait_([this, pending] {
      std::lock_guard<std::mutex> guard(stuck_->mutex);
      return pending->done;
    }, deadline);
    lock.lock();
  }
  if (!pending->done) {
    pending->abandonedOn = MountOf(path);
    ++stuck_->leftBehind[pending->abandonedOn];
    Raise(ErrorNumber::DeviceUnavailable);
  }
  if (pending->error) std::rethrow_exception(pending->error);
}

void DiskCalls::AwaitCallsLeftBehind(const std::string& path) {
  std::string mount;
  {
    std::lock_guard<std::mutex> lock(stuck_->mutex);
    if (stuck_->leftBehind.empty()) return;
    mount = MountOf(path);
    if (!stuck_->leftBehind.count(mount)) return;
  }
  const auto ended = [stuck = stuck_, mount] {
    std::lock_guard<std::mutex> lock(stuck->mutex);
    return stuck->leftBehind.count(mount) == 0;
  };
  wait_(ended, Clock::now() + kLeftBehindGrace);
  if (!ended()) Raise(ErrorNumber::DeviceUnavailable);
}

}  // namespace pictavo
