#pragma once
// The file system of this machine as drives: the volumes come from a source
// (the mounted storage, or a test's list), the files from the real disk.
#include <functional>
#include <map>
#include <set>

#include "platform/posix/disk_calls.h"
#include "platform/runtime/file_system.h"

namespace pictavo {

class VolumeFileSystem : public FileSystem {
 public:
  using VolumeSource = std::function<std::vector<Volume>()>;
  // changeProcessFolder: ChangeDirectory also sets the process's working folder.
  VolumeFileSystem(VolumeSource volumes, std::string startFolder, bool changeProcessFolder);

  std::vector<Volume> Volumes() override;
  std::optional<Volume> VolumeOf(const std::string& path) override;
  bool IsReady(const Volume& volume) override;
  Volume CurrentDrive() override;
  std::string CurrentFolder(const Volume& volume) override;
  void ChangeDirectory(const std::string& folder) override;
  std::string ResolveFolder(const std::string& path) override;
  std::vector<std::string> SubFolders(const std::string& folder) override;
  std::vector<std::string> Files(const std::string& folder) override;
  FileAccess AccessOf(const std::string& path) override;

  // A drive that cannot be read (a removable drive without a medium).
  void SetNotReady(const std::string& root, bool notReady);
  // Where the calls that touch the disk run (in place unless told).
  void SetDiskCalls(DiskCalls calls) { calls_ = std::move(calls); }

 private:
  Volume RequireReadyVolume(const std::string& path);
  std::vector<std::string> ListFolder(const std::string& folder, bool folders);

  void EnsureStarted();

  VolumeSource source_;
  std::string startFolder_;
  bool started_ = false;
  std::string currentDriveRoot_;
  std::map<std::string, std::string> currentFolders_;  // by volume root
  std::set<std::string> notReady_;
  std::vector<Volume> known_;      // every volume mounted at some time in this run, first seen first
  std::set<std::string> mounted_;  // the roots the source gave at the last asking
  bool changeProcessFolder_;
  DiskCalls calls_;
};

// The mounted volumes of this machine: the root file system and real storage
// under /media, /mnt and /run/media; no pseudo file systems.
std::vector<Volume> MountedVolumes();

}  // namespace pictavo
