#pragma once
// What every peer needs: the run time it renders, the one way back into it,
// and the scale of the screen.
namespace pictavo {
class Runtime;
class UserInput;
}  // namespace pictavo

namespace pictavo::qt {

struct PeerContext {
  Runtime& runtime;
  UserInput& input;
  float twipsPerPixel = 15.0f;
};

}  // namespace pictavo::qt
