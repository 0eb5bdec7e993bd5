#pragma once
// Drives, folders and the current folder per drive, as the list controls see
// them. A drive is a mounted volume; its designation (the Drive property) is
// its root path without the closing separator, and a folder path ends with
// the separator only at a volume's root.
#include <optional>
#include <string>
#include <vector>

namespace pictavo {

constexpr char kPathSeparator = '/';

struct Volume {
  std::string root;   // "/", "/media/usb/"; always ends with the separator
  std::string label;  // what the drive list shows
  // The Drive text: the root without its closing separator ("/" stays "/").
  std::string Designation() const;
};

// What is at a path that should be a file, for this user.
enum class FileAccess { Missing, Unreadable, Readable };

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual std::vector<Volume> Volumes() = 0;
  // The volume that holds path (the longest root that prefixes it).
  virtual std::optional<Volume> VolumeOf(const std::string& path) = 0;
  // The volume whose designation is text exactly.
  std::optional<Volume> VolumeByDesignation(const std::string& text);
  virtual bool IsReady(const Volume& volume) = 0;
  // Every file operation asks this first: whether the volume that holds path
  // can be read (a path on no volume is left to the operation itself), and
  // the same as run-time error 68.
  bool VolumeReadable(const std::string& path);
  void RequireReadableVolume(const std::string& path);
  // The drive that is current for the process.
  virtual Volume CurrentDrive() = 0;
  virtual std::string CurrentFolder(const Volume& volume) = 0;
  // The drive's current folder resolved as the lists hold it; one deleted
  // since falls back to the nearest folder above it that exists, at worst the
  // drive's root. Raises 68 when the drive cannot be read.
  std::string ExistingCurrentFolder(const Volume& volume);
  // Sets the current folder of the folder's drive; raises 76 or 68.
  virtual void ChangeDirectory(const std::string& folder) = 0;
  // The folder as the lists hold it (absolute, normalised); raises 76 when it
  // is no folder, 68 when its drive cannot be read.
  virtual std::string ResolveFolder(const std::string& path) = 0;
  // Names in the folder, unsorted; raise 76 or 68.
  virtual std::vector<std::string> SubFolders(const std::string& folder) = 0;
  virtual std::vector<std::string> Files(const std::string& folder) = 0;
  // Missing also for a folder; raises 68 when the path's drive cannot be read.
  virtual FileAccess AccessOf(const std::string& path) = 0;
};

// Path helpers for the platform's separator.
std::string NormalizePath(const std::string& path);  // absolute, no "." or "..", no doubled separators
std::string JoinPath(const std::string& folder, const std::string& name);
bool EndsWithSeparator(const std::string& path);
// A normalised folder as the lists hold it: the volume's root keeps its
// closing separator, any other folder has none.
std::string FolderOnVolume(const std::string& folder, const Volume& volume);
// The same for a path on whichever volume holds it; on no volume it stays normalised.
std::string FolderAsHeld(FileSystem& files, const std::string& path);

}  // namespace pictavo
