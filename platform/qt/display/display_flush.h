#pragma once
// Sends what Qt has queued for the window system at once, without running
// any event: a cursor change made just before a long step that blocks the
// event loop (the hourglass over a picture being loaded) shows meanwhile.
namespace pictavo::qt {

void FlushDisplay();

}  // namespace pictavo::qt
