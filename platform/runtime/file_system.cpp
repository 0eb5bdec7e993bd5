/*
 * Builds drive checks, the fallback for a deleted current folder and path text on top of the
 * virtual FileSystem calls. NormalizePath strips closing separators and FolderOnVolume puts one
 * back for a volume's root. FolderAsHeld runs the two in that order, because the root is
 * recognised by comparing text exactly.
 */
#include "platform/runtime/file_system.h"

#include <vector>

#include "platform/runtime/errors.h"

namespace pictavo {

std::string Volume::Designation() const {
  if (root.size() > 1 && EndsWithSeparator(root)) return root.substr(0, root.size() - 1);
  return root;
}

std::optional<Volume> FileSystem::VolumeByDesignation(const std::string& text) {
  for (const Volume& volume : Volumes())
    if (volume.Designation() == text) return volume;
  return std::nullopt;
}

bool FileSystem::VolumeReadable(const std::string& path) {
  const std::optional<Volume> volume = VolumeOf(path);
  return !volume || IsReady(*volume);
}

void FileSystem::RequireReadableVolume(const std::string& path) {
  if (!VolumeReadable(path)) Raise(ErrorNumber::DeviceUnavailable, path + ": the drive cannot be read");
}

std::string FileSystem::ExistingCurrentFolder(const Volume& volume) {
  std::string folder = CurrentFolder(volume);
  for (;;) {
    try {
      return ResolveFolder(folder);
    } catch (const RuntimeError& error) {
      // Only a missing folder leads upwards; other errors pass straight through, and so does a
      // missing root, which ends the loop.
      if (error.Number() != ErrorNumber::PathNotFound || folder == volume.root) throw;
    }
    const size_t slash = folder.find_last_of(kPathSeparator);
    // With root "/media/usb/", "/media/usb/a/b" is followed by "/media/usb/a", then "/media/usb";
    // the next slash lies inside the root, so the root itself comes last.
    folder = slash == std::string::npos || slash + 1 < volume.root.size() ? volume.root : folder.substr(0, slash);
  }
}

bool EndsWithSeparator(const std::string& path) { return !path.empty() && path.back() == kPathSeparator; }

std::string JoinPath(const std::string& folder, const std::string& name) {
  return EndsWithSeparator(folder) ? folder + name : folder + kPathSeparator + name;
}

std::string FolderOnVolume(const std::string& folder, const Volume& volume) {
  // The second comparison is needed for "/", where adding a separator would give "//".
  return folder + kPathSeparator == volume.root || folder == volume.root ? volume.root : folder;
}

std::string FolderAsHeld(FileSystem& files, const std::string& path) {
  const std::string folder = NormalizePath(path);
  const std::optional<Volume> volume = files.VolumeOf(folder);
  return volume ? FolderOnVolume(folder, *volume) : folder;
}

// Works on text alone: "/a/./b//../c/" gives "/a/c", "a/b" gives "/a/b", and an empty path gives
// "/".
std::string NormalizePath(const std::string& path) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= path.size()) {
    const size_t next = path.find(kPathSeparator, i);
    const std::string part = path.substr(i, next == std::string::npos ? std::string::npos : next - i);
    if (part == "..") {
      // A ".." with nothing left above it is dropped, so "/../a" gives "/a".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    if (next == std::string::npos) break;
    i = next + 1;
  }
  std::string result;
  for (const std::string& part : parts) result += kPathSeparator + part;
  return result.empty() ? std::string(1, kPathSeparator) : result;
}

}  // namespace pictavo
