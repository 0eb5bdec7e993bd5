#pragma once
// Reading and replacing the settings file. Reading is bounded and never blocks;
// replacing writes a temporary file beside the target, syncs it and renames it
// over the target, so the previous file stays whole until the new one is.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace pictavo::store {

// Larger files are not read: a settings file never grows that big by itself.
inline constexpr size_t kMaxSettingsFileBytes = 64 * 1024 * 1024;

// What reading the settings file found. Absent: nothing there (a first run).
// Unreadable: something is there that must be kept, since its values are not
// known: a file the user may not read, one beyond the bound, a folder or a
// pipe in its place, a read error.
enum class FileState { Read, Absent, Unreadable };

struct SettingsFileRead {
  FileState state = FileState::Absent;
  std::string bytes;  // the file's bytes when state is Read
};

SettingsFileRead ReadSettingsFile(const std::string& path);

// Points inside ReplaceFileAtomically, for tests that fail or kill a save there.
enum class SaveStage { TempCreated, HalfWritten, Written, Synced, Renamed };
using SaveStageHook = std::function<void(SaveStage)>;

// Creates missing parent folders, then replaces the file (the file a symbolic
// link points to, when path is one; made when the link's file does not exist
// yet but its folder does; no folder is made behind a link). A file the user may not write is not
// replaced, although the folder would allow it. Raises RuntimeError:
// 76 (path not found) when a parent folder cannot be made, 70 (permission
// denied) for every other failure; the previous file is then untouched and no
// temporary file is left behind. A process killed meanwhile leaves its
// temporary file, which RemoveAbandonedSaves takes away later.
void ReplaceFileAtomically(const std::string& path, std::string_view contents,
                           const SaveStageHook& hook = {});

// Removes the temporary files that saves killed before their rename left
// beside the file (the file a link points to). A save still running, in this
// process or another, holds a lock on its temporary file and keeps it. Best
// effort: what cannot be listed or opened is left alone.
void RemoveAbandonedSaves(const std::string& path);

}  // namespace pictavo::store
