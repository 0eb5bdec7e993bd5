#pragma once
// The thumbnailer's own bounds. A file manager runs it on whatever lies in a
// folder, hostile files included, so it limits itself instead of trusting the
// file or its caller: a wall-clock alarm, a processor-time limit behind it,
// and a cap on its address space.
#include <chrono>
#include <cstdint>
#include <string>

namespace pictavo::thumbnailer {

// The exit status of a run the watchdog ended.
inline constexpr int kWatchdogExit = 3;

// Ends the process with kWatchdogExit once `wall` has passed, removing what
// the run was making (see WatchForRemoval), and the same way once its
// threads together have taken `processorTime` (the system counts whole
// seconds), should the alarm be lost. Caps the address space at
// `addressSpace` bytes, so that an allocation beyond it fails instead of
// taking the machine's memory.
void StartWatchdog(std::chrono::milliseconds wall, std::chrono::seconds processorTime, uint64_t addressSpace);

// What the run makes and removes before it ends: the file being written, the
// folder it runs in. Each is removed (a file, or an empty folder) when the
// watchdog ends the run; an empty path: nothing to remove.
enum class Made { PartialOutput, RunFolder };
void WatchForRemoval(Made what, const std::string& path);

// Holds the watchdog off from here to the end of the process: the output is
// about to be complete, and a run that completed it must not report failure.
// Does not return when the watchdog is already ending the run.
void HoldWatchdogOff();

}  // namespace pictavo::thumbnailer
