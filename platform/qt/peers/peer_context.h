#pragma once
// What every peer needs: the one way back into the run time, the scale of
// the screen, and where files dropped on a window go.
#include <functional>
#include <string>
#include <vector>

namespace pictavo {
class UserInput;
}  // namespace pictavo

namespace pictavo::qt {

struct PeerContext {
  UserInput& input;
  float twipsPerPixel = 15.0f;
  // Absolute paths, never empty; unset: drops are refused.
  std::function<void(const std::vector<std::string>&)> filesDropped;
};

}  // namespace pictavo::qt
