#pragma once
// The X side of the stepping figures, on a connection of its own (X's
// headers stay out of Qt's way here): keys sent as a keyboard sends them
// (XTest), and the colour at the centre of the screen, looked at when the
// server reports drawing (DAMAGE).
#include <chrono>
#include <cstdint>

namespace pictavo::bench {

class XScreenProbe {
 public:
  enum class Key { Down, Up };
  // Throws std::runtime_error without a display, XTest or DAMAGE. Puts the
  // pointer at the centre, where the keyboard follows it on a bare X server.
  XScreenProbe();
  ~XScreenProbe();
  XScreenProbe(const XScreenProbe&) = delete;
  XScreenProbe& operator=(const XScreenProbe&) = delete;

  void Press(Key key);
  // 0xffRRGGBB; 0 when it cannot be read.
  uint32_t Centre();
  // Until something is drawn on the screen since the last call, or `most`
  // has passed; false then. Waiting on the server's report instead of
  // looking again and again leaves the processors to the program timed.
  bool WaitForDrawing(std::chrono::microseconds most);

 private:
  struct Connection;
  Connection* connection_;
};

}  // namespace pictavo::bench
