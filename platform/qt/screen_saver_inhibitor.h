#pragma once
// Holds off the desktop's screen saver through the org.freedesktop.ScreenSaver
// D-Bus interface while a borderless window covers the screen. Without a
// session bus or such a service nothing happens and nothing fails.
#include <cstdint>
#include <optional>

namespace pictavo::qt {

class ScreenSaverInhibitor {
 public:
  ScreenSaverInhibitor() = default;
  ~ScreenSaverInhibitor();
  ScreenSaverInhibitor(const ScreenSaverInhibitor&) = delete;
  ScreenSaverInhibitor& operator=(const ScreenSaverInhibitor&) = delete;

  void SetInhibited(bool inhibited);
  bool Inhibited() const { return cookie_.has_value(); }

 private:
  std::optional<uint32_t> cookie_;
  bool wanted_ = false;
};

}  // namespace pictavo::qt
