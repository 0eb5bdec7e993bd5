#pragma once
// The folder where a running copy keeps what a later start of the same user
// must find: the instance lock and the socket that hands over a second
// start's files. Only the user may enter it, so nothing another user
// prepares can stop a start or reach the running copy.
#include <string>

namespace pictavo::qt {

// The session's run-time folder ($XDG_RUNTIME_DIR) when it is the user's own
// and closed to others; else "pictavo" in the user's cache folder, made
// 0700. Empty when neither can be had: the program then starts unguarded
// rather than not at all.
std::string UserRuntimeFolder();

// A real folder (no symbolic link) the effective user owns, with no access
// for group or others.
bool IsPrivateFolder(const std::string& path);

}  // namespace pictavo::qt
