/*
 * Asks the desktop over D-Bus to hold off its screen saver and keeps the cookie from the reply,
 * which is needed to lift the hold again. SetInhibited acts only on a change of wanted_, and the
 * destructor goes through it too, so a hold still in place is released with the object.
 */
#include "platform/qt/screen_saver_inhibitor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace pictavo::qt {
namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
constexpr int kCallTimeoutMs = 1000;

bool ServiceAnswers(QDBusConnection& bus) {
  if (!bus.isConnected() || !bus.interface()) return false;
  return bus.interface()->isServiceRegistered(kService).value();
}

}  // namespace

ScreenSaverInhibitor::ScreenSaverInhibitor(BusProvider bus) : bus_(std::move(bus)) {}

ScreenSaverInhibitor::~ScreenSaverInhibitor() { SetInhibited(false); }

QDBusConnection ScreenSaverInhibitor::Bus() const { return bus_ ? bus_() : QDBusConnection::sessionBus(); }

void ScreenSaverInhibitor::SetInhibited(bool inhibited) {
  if (inhibited == wanted_) return;
  // Recorded before the outcome is known: a failed request is tried again only after a call with
  // false.
  wanted_ = inhibited;
  QDBusConnection bus = Bus();
  if (inhibited) {
    if (!ServiceAnswers(bus)) return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Inhibit"));
    call << QStringLiteral("Pictavo") << QStringLiteral("画像を全画面で表示しています");
    const QDBusReply<uint32_t> reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
    // Without a valid reply cookie_ stays empty, and the later release sends nothing.
    if (reply.isValid()) cookie_ = reply.value();
  } else if (cookie_) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("UnInhibit"));
    call << *cookie_;
    // The call already carries the value; clearing it here means a cookie is given back at most
    // once.
    cookie_.reset();
    if (bus.isConnected()) bus.call(call, QDBus::Block, kCallTimeoutMs);
  }
}

}  // namespace pictavo::qt
