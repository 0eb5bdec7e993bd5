#pragma once
// Work done ahead of the user (decodes ahead, whole pictures behind the part
// on screen) runs below the windows' thread and the display server: at the
// same priority, a worker woken by the windows' thread took the processor
// from it, and put off the paint the user waits for by up to 15 ms a step
// (measured on two processors).

namespace pictavo::pictures {

// Lowers the calling thread's priority by 10 nice steps, at most to the
// lowest; Linux keeps a nice value for each thread.
void LowerThisThreadsPriority();

}  // namespace pictavo::pictures
