#pragma once
// Steps into the system calls a QSettings save makes on its way (the lock
// and the temporary file synced, the temporary file named, the rename), for
// tests that fail or kill a save there. The test executable that links
// save_calls.cpp takes these calls over from the C library; with no hook
// set they go straight through.
#include <functional>

namespace pictavo::test_support {

enum class SaveCall { Sync, Link, Rename, Renamed };

// Called before each call (Renamed: after a rename that worked); a hook that
// returns an errno value makes the call fail with it instead, 0 lets it run.
using SaveCallHook = std::function<int(SaveCall)>;
void SetSaveCallHook(SaveCallHook hook);

}  // namespace pictavo::test_support
