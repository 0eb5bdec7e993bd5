#pragma once
// The X side of the stepping figures, on a connection of its own (X's
// headers stay out of Qt's way here): keys sent as a keyboard sends them
// (XTest), and the colour at the centre of the screen.
#include <cstdint>

namespace pictavo::bench {

class XScreenProbe {
 public:
  enum class Key { Down, Up };
  // Throws std::runtime_error without a display or XTest. Puts the pointer
  // at the centre, where the keyboard follows it on a bare X server.
  XScreenProbe();
  ~XScreenProbe();
  XScreenProbe(const XScreenProbe&) = delete;
  XScreenProbe& operator=(const XScreenProbe&) = delete;

  void Press(Key key);
  // 0xffRRGGBB; 0 when it cannot be read.
  uint32_t Centre();

 private:
  struct Connection;
  Connection* connection_;
};

}  // namespace pictavo::bench
