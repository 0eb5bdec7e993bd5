#include "platform/store/settings_file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/runtime/errors.h"

namespace pictavo::store {
namespace {

std::string Describe(const std::string& what, const std::string& path, int error) {
  return what + " " + path + ": " + std::strerror(error);
}

[[noreturn]] void RaiseWriteError(const std::string& what, const std::string& path, int error) {
  Raise(ErrorNumber::PermissionDenied, Describe(what, path, error));
}

std::string ParentFolder(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string FileName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A save's temporary file is ".NAME.saving-" and six letters or digits: a
// name of its own, so that tidying up never takes a file of the user's.
std::string TempPrefix(const std::string& target) { return "." + FileName(target) + ".saving-"; }
constexpr size_t kTempRandomChars = 6;

bool IsTempName(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + kTempRandomChars || name.substr(0, prefix.size()) != prefix) return false;
  for (const char c : name.substr(prefix.size())) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) return false;
  }
  return true;
}

void MakeFolders(const std::string& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return;
    Raise(ErrorNumber::PathNotFound, Describe("cannot make folder", folder, ENOTDIR));
  }
  const std::string parent = ParentFolder(folder);
  if (parent != folder) MakeFolders(parent);
  if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
    const int error = errno;
    const ErrorNumber number = error == EACCES || error == EPERM || error == EROFS
                                   ? ErrorNumber::PermissionDenied
                                   : ErrorNumber::PathNotFound;
    Raise(number, Describe("cannot make folder", folder, error));
  }
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    Raise(ErrorNumber::PathNotFound, Describe("cannot make folder", folder, ENOTDIR));
  }
}

// Owns the temporary file until it has been renamed over the target, and
// holds a lock on it until then, which tells RemoveAbandonedSaves that this
// save is still running. The lock lives on a second descriptor, so that the
// file can be closed (and its close checked) before the rename.
class TempFile {
 public:
  explicit TempFile(const std::string& target) {
    const std::string folder = ParentFolder(target);
    path_ = folder + "/" + TempPrefix(target) + std::string(kTempRandomChars, 'X');
    std::vector<char> pattern(path_.begin(), path_.end());
    pattern.push_back('\0');
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) RaiseWriteError("cannot create a file beside", target, errno);
    path_.assign(pattern.data());
    lockFd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    // Without a lock the file merely looks abandoned to a tidy-up that cannot lock it either.
    if (lockFd_ >= 0) ::flock(lockFd_, LOCK_EX | LOCK_NB);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
    if (lockFd_ >= 0) ::close(lockFd_);
  }

  int Fd() const { return fd_; }
  const std::string& Path() const { return path_; }
  void Close() {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) RaiseWriteError("cannot write", path_, errno);
  }
  // The file now has the target's name.
  void Release() { path_.clear(); }

 private:
  int fd_ = -1;
  int lockFd_ = -1;
  std::string path_;
};

void WriteAll(const TempFile& file, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(file.Fd(), bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      RaiseWriteError("cannot write", file.Path(), errno);
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

// A settings file kept elsewhere through a symbolic link is replaced where it
// lies, so the link survives the save. A link to a file not made yet names
// the file to make: the one its chain of links ends at.
std::string ResolveLink(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  if (char* resolved = ::realpath(path.c_str(), nullptr)) {
    std::string target(resolved);
    std::free(resolved);
    return target;
  }
  std::string target = path;
  for (int hops = 0; hops < 40 && ::lstat(target.c_str(), &info) == 0 && S_ISLNK(info.st_mode); ++hops) {
    std::vector<char> name(PATH_MAX);
    const ssize_t length = ::readlink(target.c_str(), name.data(), name.size());
    if (length <= 0 || static_cast<size_t>(length) >= name.size()) return path;
    const std::string next(name.data(), static_cast<size_t>(length));
    target = next[0] == '/' ? next : ParentFolder(target) + "/" + next;
  }
  return target;
}

void SyncFolder(const std::string& folder) {
  // Best effort: the rename is already done, a failure here loses nothing.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

SettingsFileRead ReadSettingsFile(const std::string& path) {
  // O_NONBLOCK: a pipe put in the file's place must not stall the start.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    // ENOTDIR: a file where a parent folder should be, so no settings file either.
    const bool absent = errno == ENOENT || errno == ENOTDIR;
    return {absent ? FileState::Absent : FileState::Unreadable, {}};
  }
  SettingsFileRead read{FileState::Unreadable, {}};
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<unsigned long long>(info.st_size) <= kMaxSettingsFileBytes) {
    std::string data;
    char buffer[64 * 1024];
    bool ok = true;
    while (true) {
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        ok = false;
        break;
      }
      if (got == 0) break;
      data.append(buffer, static_cast<size_t>(got));
      if (data.size() > kMaxSettingsFileBytes) {  // grew while being read
        ok = false;
        break;
      }
    }
    if (ok) read = {FileState::Read, std::move(data)};
  }
  ::close(fd);
  return read;
}

void ReplaceFileAtomically(const std::string& requestedPath, std::string_view contents,
                           const SaveStageHook& hook) {
  const std::string path = ResolveLink(requestedPath);
  auto reach = [&hook](SaveStage stage) {
    if (hook) hook(stage);
  };
  const std::string folder = ParentFolder(path);
  // The folders a link leads into are the user's: one missing may be a disk
  // not mounted now, and a save must not make it in its place.
  if (path == requestedPath) MakeFolders(folder);
  // The user made the file read-only: a rename would replace it all the same.
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
    RaiseWriteError("cannot write", path, errno);
  }

  TempFile temp(path);
  reach(SaveStage::TempCreated);
  // Keep the mode of the file being replaced; a new settings file is private.
  struct stat info {};
  const mode_t mode = ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)
                          ? (info.st_mode & 07777)
                          : 0600;
  if (::fchmod(temp.Fd(), mode) != 0) RaiseWriteError("cannot write", temp.Path(), errno);

  const size_t half = contents.size() / 2;
  WriteAll(temp, contents.substr(0, half));
  reach(SaveStage::HalfWritten);
  WriteAll(temp, contents.substr(half));
  reach(SaveStage::Written);
  if (::fsync(temp.Fd()) != 0) RaiseWriteError("cannot write", temp.Path(), errno);
  temp.Close();
  reach(SaveStage::Synced);
  if (::rename(temp.Path().c_str(), path.c_str()) != 0) RaiseWriteError("cannot replace", path, errno);
  temp.Release();
  SyncFolder(folder);
  reach(SaveStage::Renamed);
}

void RemoveAbandonedSaves(const std::string& requestedPath) {
  const std::string path = ResolveLink(requestedPath);
  const std::string prefix = TempPrefix(path);
  DIR* folder = ::opendir(ParentFolder(path).c_str());
  if (folder == nullptr) return;
  const int folderFd = ::dirfd(folder);
  while (const dirent* entry = ::readdir(folder)) {
    if (!IsTempName(entry->d_name, prefix)) continue;
    const int fd = ::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;
    struct stat opened {};
    struct stat named {};
    // Only a file of this user's that no running save holds, and still the
    // one that bears the name.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(folderFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
      ::unlinkat(folderFd, entry->d_name, 0);
    }
    ::close(fd);
  }
  ::closedir(folder);
}

}  // namespace pictavo::store
