#include "platform/qt/services/screen_saver_inhibitor.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

namespace pictavo::qt {
namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
// Off the windows' thread a slow service may take its time.
constexpr int kCallTimeoutMs = 10000;
// How long the end of the program waits for the hold to be released.
constexpr auto kReleaseWait = std::chrono::milliseconds(500);

bool ServiceAnswers(QDBusConnection& bus) {
  if (!bus.isConnected() || !bus.interface()) return false;
  return bus.interface()->isServiceRegistered(kService).value();
}

}  // namespace

struct ScreenSaverInhibitor::Shared {
  explicit Shared(BusProvider provider) : bus(std::move(provider)) {}

  // The bus thread: brings the hold in line with the wish, one call at a time.
  void Run() {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return stopping || wanted != cookie.has_value(); });
      if (wanted == cookie.has_value()) return;  // stopping, and nothing left to do
      const bool inhibit = wanted;
      const std::optional<uint32_t> held = cookie;
      lock.unlock();
      const std::optional<uint32_t> granted = inhibit ? Inhibit() : std::nullopt;
      if (!inhibit) UnInhibit(*held);
      lock.lock();
      cookie = granted;
      // A refusal or a silent service is not asked again until the wish changes.
      if (inhibit && !granted) refused = true;
      changed.notify_all();
      if (refused) {
        changed.wait(lock, [&] { return stopping || !wanted; });
        refused = false;
        if (stopping) return;
      }
    }
  }

  QDBusConnection Bus() const { return bus ? bus() : QDBusConnection::sessionBus(); }

  std::optional<uint32_t> Inhibit() const {
    QDBusConnection connection = Bus();
    if (!ServiceAnswers(connection)) return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Inhibit"));
    call << QStringLiteral("Pictavo") << QStringLiteral("画像を全画面で表示しています");
    const QDBusReply<uint32_t> reply = connection.call(call, QDBus::Block, kCallTimeoutMs);
    if (!reply.isValid()) return std::nullopt;
    return reply.value();
  }

  void UnInhibit(uint32_t held) const {
    QDBusConnection connection = Bus();
    if (!connection.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("UnInhibit"));
    call << held;
    connection.call(call, QDBus::Block, kCallTimeoutMs);
  }

  const BusProvider bus;
  std::mutex mutex;
  std::condition_variable changed;
  bool wanted = false;
  bool stopping = false;
  bool refused = false;
  bool running = false;
  std::optional<uint32_t> cookie;
};

ScreenSaverInhibitor::ScreenSaverInhibitor(BusProvider bus) : shared_(std::make_shared<Shared>(std::move(bus))) {}

ScreenSaverInhibitor::~ScreenSaverInhibitor() {
  std::unique_lock lock(shared_->mutex);
  shared_->wanted = false;
  shared_->stopping = true;
  shared_->changed.notify_all();
  if (shared_->running)
    shared_->changed.wait_for(lock, kReleaseWait, [&] { return !shared_->running; });
}

void ScreenSaverInhibitor::SetInhibited(bool inhibited) {
  std::lock_guard lock(shared_->mutex);
  if (inhibited == shared_->wanted) return;
  shared_->wanted = inhibited;
  shared_->changed.notify_all();
  // Started on first need: a run that never covers the screen never touches the bus.
  if (!shared_->running && inhibited) {
    shared_->running = true;
    std::thread([shared = shared_] {
      shared->Run();
      std::lock_guard done(shared->mutex);
      shared->running = false;
      shared->changed.notify_all();
    }).detach();
  }
}

bool ScreenSaverInhibitor::Inhibited() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->cookie.has_value();
}

}  // namespace pictavo::qt
