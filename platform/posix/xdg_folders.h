#pragma once
// The user's folders as the XDG base directories name them, with the home
// folder found one way for every part of the program: the settings file
// (platform/store) and the run-time folder of the single copy (the Qt
// backend). A path is absolute or empty: a relative value in the
// environment is ignored, as the XDG rules say, and no guess stands in for
// a home that cannot be found.
#include <string>

namespace pictavo {

// $HOME when absolute, else the effective user's home in the password
// database when absolute; empty otherwise. Trailing slashes go ("/" stays).
std::string HomeFolder();
// $XDG_CONFIG_HOME when absolute, else HomeFolder() + "/.config"; empty without a home.
std::string ConfigHome();
// $XDG_CACHE_HOME when absolute, else HomeFolder() + "/.cache"; empty without a home.
std::string CacheHome();
// $XDG_RUNTIME_DIR when absolute; empty otherwise (whose it is, the caller checks).
std::string RuntimeHome();

// True when no other user can change what the folder at path will hold:
// the deepest folder of path that exists is the effective user's (or
// root's) and writable by neither its group nor others, and every folder
// above it is writable by them only when sticky (as /tmp is, where nobody
// may take away another's entries). A missing path is judged by the folder
// it would be made in.
bool IsUsersOwnPlace(const std::string& path);

}  // namespace pictavo
