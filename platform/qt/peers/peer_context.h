#pragma once
// What every peer needs: the one way back into the run time, and the scale
// of the screen.
namespace pictavo {
class UserInput;
}  // namespace pictavo

namespace pictavo::qt {

struct PeerContext {
  UserInput& input;
  float twipsPerPixel = 15.0f;
};

}  // namespace pictavo::qt
