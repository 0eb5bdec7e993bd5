#pragma once
// Holds off the desktop's screen saver through the org.freedesktop.ScreenSaver
// D-Bus interface while a borderless window covers the screen. Without a
// session bus or such a service nothing happens and nothing fails.
//
// Every bus call runs on a thread of its own: connecting to a session bus
// that hangs, or a service that never answers, must never hold up the
// windows. The wish is taken at once; the service's answer comes later.
#include <QDBusConnection>
#include <functional>
#include <memory>

namespace pictavo::qt {

class ScreenSaverInhibitor {
 public:
  using BusProvider = std::function<QDBusConnection()>;
  // bus: the connection to ask (the session bus unless a test gives its own).
  explicit ScreenSaverInhibitor(BusProvider bus = {});
  // Releases a hold still granted when the bus answers soon; a hung bus is
  // left to its thread, and the service drops the hold when we are gone.
  ~ScreenSaverInhibitor();
  ScreenSaverInhibitor(const ScreenSaverInhibitor&) = delete;
  ScreenSaverInhibitor& operator=(const ScreenSaverInhibitor&) = delete;

  // Returns at once; the calls follow on the bus thread.
  void SetInhibited(bool inhibited);
  // True while the service has granted a hold that is not released yet.
  bool Inhibited() const;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;  // also held by the bus thread, which may outlive us
};

}  // namespace pictavo::qt
