#pragma once
// Holds off the desktop's screen saver through the org.freedesktop.ScreenSaver
// D-Bus interface while a borderless window covers the screen. Without a
// session bus or such a service nothing happens and nothing fails.
#include <QDBusConnection>
#include <cstdint>
#include <functional>
#include <optional>

namespace pictavo::qt {

class ScreenSaverInhibitor {
 public:
  using BusProvider = std::function<QDBusConnection()>;
  // bus: the connection to ask (the session bus unless a test gives its own).
  explicit ScreenSaverInhibitor(BusProvider bus = {});
  ~ScreenSaverInhibitor();
  ScreenSaverInhibitor(const ScreenSaverInhibitor&) = delete;
  ScreenSaverInhibitor& operator=(const ScreenSaverInhibitor&) = delete;

  void SetInhibited(bool inhibited);
  bool Inhibited() const { return cookie_.has_value(); }

 private:
  QDBusConnection Bus() const;
  BusProvider bus_;
  std::optional<uint32_t> cookie_;
  bool wanted_ = false;
};

}  // namespace pictavo::qt
