/*
 * Presents the mounted storage as drives, each with a current folder, and answers questions about
 * the real folders and files on them. A file operation first finds the volume with the longest
 * root that holds the path and checks that it is ready, then makes its system call through calls_,
 * possibly on another thread. Results come back as values, and an errno is turned into a run-time
 * error on the caller's side.
 */
#include "platform/posix/volume_file_system.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/runtime/errors.h"
#include "platform/posix/mount_table.h"
#include "platform/posix/volume_errors.h"

namespace pictavo {
namespace {

// Roots are compared as text and serve as keys, so they must all take this one form: /media/usb
// gets a closing separator, and a root that has one gets no second.
std::string AsFolderRoot(std::string root) {
  root = NormalizePath(root);
  if (!EndsWithSeparator(root)) root += kPathSeparator;
  return root;
}

// Whether path lies on the volume rooted at root (root ends with the separator).
bool OnVolume(const std::string& path, const std::string& root) {
  if (root == "/") return !path.empty() && path[0] == '/';
  // The first test takes the root folder itself, written without its separator. The root
  // /media/usb/ thus holds /media/usb and /media/usb/a, but not /media/usbx.
  return path + kPathSeparator == root || path.rfind(root, 0) == 0;
}

[[noreturn]] void RaiseForErrno(int error) {
  if (IsVolumeUnavailable(error)) Raise(ErrorNumber::DeviceUnavailable);
  if (error == EACCES || error == EPERM) Raise(ErrorNumber::PathFileAccess);
  Raise(ErrorNumber::PathNotFound);
}

// A stat as a value: it may be made on another thread.
struct StatResult {
  int error = 0;  // 0: info holds the answer
  struct stat info {};
  bool IsFolder() const { return error == 0 && S_ISDIR(info.st_mode); }
};

StatResult StatOf(const std::string& path) {
  StatResult result;
  // errno belongs to the thread that made the call, so it is saved here, before the result goes to
  // a caller that may be on another thread.
  if (::stat(path.c_str(), &result.info) != 0) result.error = errno;
  return result;
}

struct Listing {
  int error = 0;
  std::vector<std::string> names;
};

Listing ListNames(const std::string& folder, bool folders) {
  Listing listing;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) {
    listing.error = errno;
    return listing;
  }
  const int dirFd = ::dirfd(dir.get());
  // A read that fails part way (the device gone) ends the entries as the
  // folder's end does; only errno tells the two apart.
  const dirent* entry = nullptr;
  // errno is cleared before each readdir, also after a continue: fstatat on a dangling link sets
  // it, and at the end of the folder that would look like a failed read.
  for (errno = 0; (entry = ::readdir(dir.get())) != nullptr; errno = 0) {
    const char* name = entry->d_name;
    if (name[0] == '.') continue;  // hidden entries, "." and ".."
    bool isFolder = entry->d_type == DT_DIR;
    bool isFile = entry->d_type == DT_REG;
    // Some file systems leave the type unknown, and a link's type says nothing of its target.
    // fstatat without flags follows the link, so a link to a folder counts as a folder.
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      struct stat info {};
      if (::fstatat(dirFd, name, &info, 0) != 0) continue;  // a dangling link
      isFolder = S_ISDIR(info.st_mode);
      isFile = S_ISREG(info.st_mode);
    }
    if (folders ? isFolder : isFile) listing.names.emplace_back(name);
  }
  listing.error = errno;
  return listing;
}

}  // namespace

VolumeFileSystem::VolumeFileSystem(VolumeSource volumes, std::string startFolder, bool changeProcessFolder)
    : source_(std::move(volumes)), startFolder_(NormalizePath(startFolder)),
      changeProcessFolder_(changeProcessFolder) {}

// The start folder's drive becomes current at the first question, once the
// volumes are known.
void VolumeFileSystem::EnsureStarted() {
  if (started_) return;
  started_ = true;
  if (auto volume = VolumeOf(startFolder_)) {
    currentDriveRoot_ = volume->root;
    currentFolders_[volume->root] = FolderOnVolume(startFolder_, *volume);
  } else {
    currentDriveRoot_ = "/";
  }
}

// A volume that was mounted once in this run and has gone (a stick pulled
// out, a mount taken away) stays a drive that cannot be read, as a drive
// without its medium does: the lists hold its folders, which now lie on
// whatever volume holds the mount point, and a load from there would report
// a missing path rather than the missing drive.
std::vector<Volume> VolumeFileSystem::Volumes() {
  std::vector<Volume> volumes = source_();
  mounted_.clear();
  for (Volume& volume : volumes) {
    volume.root = AsFolderRoot(volume.root);
    mounted_.insert(volume.root);
    if (std::none_of(known_.begin(), known_.end(), [&](const Volume& k) { return k.root == volume.root; }))
      known_.push_back(volume);
  }
  // Say /media/usb/ was seen earlier and only "/" is mounted now: it is added back from known_,
  // VolumeOf still picks it for /media/usb/a.jpg, and IsReady refuses it because it is not in
  // mounted_.
  for (const Volume& volume : known_)
    if (!mounted_.count(volume.root)) volumes.push_back(volume);
  return volumes;
}

std::optional<Volume> VolumeFileSystem::VolumeOf(const std::string& path) {
  const std::string normal = NormalizePath(path);
  std::optional<Volume> best;
  for (const Volume& volume : Volumes())
    if (OnVolume(normal, volume.root) && (!best || volume.root.size() > best->root.size())) best = volume;
  return best;
}

bool VolumeFileSystem::IsReady(const Volume& volume) {
  if (notReady_.count(volume.root)) return false;
  // Called only to refresh mounted_; without it the next test would go by the roots of an earlier
  // asking.
  Volumes();
  if (!mounted_.count(volume.root)) return false;
  const std::string root = volume.root;
  // The call gets its own copy of root, since it may outlive this frame. If the volume hangs past
  // the deadline, Run raises 68 and no answer is returned.
  return calls_.Run(root, [root] { return StatOf(root); }).IsFolder();
}

Volume VolumeFileSystem::CurrentDrive() {
  EnsureStarted();
  for (const Volume& volume : Volumes())
    if (volume.root == currentDriveRoot_) return volume;
  // Reached when the start folder lay on no volume and none is rooted at "/"; a volume that has
  // merely gone is still found above, through known_.
  const std::vector<Volume> volumes = Volumes();
  if (!volumes.empty()) return volumes.front();
  return Volume{"/", "/"};
}

std::string VolumeFileSystem::CurrentFolder(const Volume& volume) {
  EnsureStarted();
  const auto found = currentFolders_.find(volume.root);
  return found == currentFolders_.end() ? volume.root : found->second;
}

// A path on no volume gives 76; a volume that is known but cannot be read gives 68.
Volume VolumeFileSystem::RequireReadyVolume(const std::string& path) {
  const auto volume = VolumeOf(path);
  if (!volume) Raise(ErrorNumber::PathNotFound);
  if (!IsReady(*volume)) Raise(ErrorNumber::DeviceUnavailable);
  return *volume;
}

std::string VolumeFileSystem::ResolveFolder(const std::string& path) {
  if (path.empty()) Raise(ErrorNumber::PathNotFound);
  const std::string normal = NormalizePath(path);
  const Volume volume = RequireReadyVolume(normal);
  const StatResult found = calls_.Run(normal, [normal] { return StatOf(normal); });
  if (found.error != 0) RaiseForErrno(found.error);
  if (!found.IsFolder()) Raise(ErrorNumber::PathNotFound);
  return FolderOnVolume(normal, volume);
}

void VolumeFileSystem::ChangeDirectory(const std::string& folder) {
  const std::string resolved = ResolveFolder(folder);
  const Volume volume = RequireReadyVolume(resolved);
  // This must come before the folder is stored: a first start made later would write the start
  // folder over it if both lie on the same volume.
  EnsureStarted();
  currentFolders_[volume.root] = resolved;
  if (!changeProcessFolder_) return;
  // The working folder belongs to the whole process, so chdir takes effect even from another
  // thread; errno is read inside the call, on the thread that made it.
  const int error = calls_.Run(resolved, [resolved] { return ::chdir(resolved.c_str()) == 0 ? 0 : errno; });
  if (error != 0) RaiseForErrno(error);
}

void VolumeFileSystem::SetNotReady(const std::string& root, bool notReady) {
  const std::string key = AsFolderRoot(root);
  if (notReady)
    notReady_.insert(key);
  else
    notReady_.erase(key);
}

std::vector<std::string> VolumeFileSystem::SubFolders(const std::string& folder) {
  return ListFolder(folder, true);
}

std::vector<std::string> VolumeFileSystem::Files(const std::string& folder) {
  return ListFolder(folder, false);
}

FileAccess VolumeFileSystem::AccessOf(const std::string& path) {
  RequireReadyVolume(path);
  return calls_.Run(path, [path] {
    const StatResult found = StatOf(path);
    if (found.error != 0 || found.IsFolder()) return FileAccess::Missing;
    return ::access(path.c_str(), R_OK) == 0 ? FileAccess::Readable : FileAccess::Unreadable;
  });
}

std::vector<std::string> VolumeFileSystem::ListFolder(const std::string& folder, bool folders) {
  RequireReadyVolume(folder);
  Listing listing = calls_.Run(folder, [folder, folders] { return ListNames(folder, folders); });
  if (listing.error != 0) RaiseForErrno(listing.error);
  return std::move(listing.names);
}

std::vector<Volume> MountedVolumes() {
  static const std::set<std::string> kPseudo = {
      "proc", "sysfs", "devtmpfs", "devpts", "tmpfs", "cgroup", "cgroup2", "securityfs", "pstore",
      "debugfs", "tracefs", "configfs", "fusectl", "mqueue", "hugetlbfs", "bpf", "autofs",
      "binfmt_misc", "overlay", "nsfs", "ramfs", "rpc_pipefs", "efivarfs", "squashfs"};
  // The root is put in by hand, since the loop takes only mounts below the three folders for
  // removable storage, and a root of type overlay would be skipped as pseudo.
  std::vector<Volume> volumes{{"/", "/"}};
  for (const Mount& mount : ReadMountTable()) {
    if (kPseudo.count(mount.type)) continue;
    const std::string& point = mount.point;
    const bool removable = point.rfind("/media/", 0) == 0 || point.rfind("/mnt/", 0) == 0 ||
                           point.rfind("/run/media/", 0) == 0;
    if (removable) volumes.push_back({point + kPathSeparator, point});
  }
  return volumes;
}

}  // namespace pictavo
