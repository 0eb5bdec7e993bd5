#pragma once
// Reading and replacing the settings file. Reading is bounded and never blocks;
// replacing writes a temporary file beside the target, syncs it and renames it
// over the target, so the previous file stays whole until the new one is.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pictavo::store {

// Larger files are not read: a settings file never grows that big by itself.
inline constexpr size_t kMaxSettingsFileBytes = 64 * 1024 * 1024;

// The bytes of a regular file; nullopt when it is missing, not a regular file
// (a folder, a pipe), larger than the bound or cannot be read.
std::optional<std::string> ReadSettingsFile(const std::string& path);

// Points inside ReplaceFileAtomically, for tests that fail or kill a save there.
enum class SaveStage { TempCreated, HalfWritten, Written, Synced, Renamed };
using SaveStageHook = std::function<void(SaveStage)>;

// Creates missing parent folders, then replaces the file (the file a symbolic
// link points to, when path is one). Raises RuntimeError:
// 76 (path not found) when a parent folder cannot be made, 70 (permission
// denied) for every other failure; the previous file is then untouched and no
// temporary file is left behind.
void ReplaceFileAtomically(const std::string& path, std::string_view contents,
                           const SaveStageHook& hook = {});

}  // namespace pictavo::store
