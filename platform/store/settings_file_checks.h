#pragma once
// What QSettings does not check before it reads or writes the settings file,
// and what a save it did not finish leaves behind (see README.md).
#include <cstddef>
#include <string>

namespace pictavo::store {

// Larger files are not read: a settings file never grows that big by itself.
inline constexpr size_t kMaxSettingsFileBytes = 64 * 1024 * 1024;

// What stands at the settings file's place. Absent: nothing there (a first
// run). Unreadable: something is there that must be kept, since its values
// are not known: a file the user may not read, one beyond the bound, a folder
// or a pipe in its place, a loop of links.
enum class FileState { Readable, Absent, Unreadable };

// Never blocks (a pipe in the file's place) and reads nothing.
FileState ProbeSettingsFile(const std::string& path);

// The file a chain of symbolic links ends at (path itself when it is none),
// whether or not that file exists yet: where a save puts the file.
std::string FileBehindLinks(const std::string& path);

// True when a file stands where one of the file's parent folders should be,
// so that no save can ever make the folder.
bool FolderBlockedByFile(const std::string& path);

// Takes away what a save killed on its way left: the second names of the
// file (see SecondName; the temporary files of the store's earlier versions
// bore the same names) that no save holds, and QSettings' lock file beside
// path when its owner is gone, and then the temporary file QSaveFile wrote
// beside the file after the lock was taken. A save still running holds its
// locks, and what is its own is left. Best effort.
void RemoveAbandonedSaves(const std::string& path);

}  // namespace pictavo::store
