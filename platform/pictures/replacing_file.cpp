/*
 * Saves by writing a new file in the target's own folder and renaming it over the target, so a
 * reader finds either the old file or the complete new one. The constructor follows a link to the
 * real file, clears an abandoned leftover and opens the new file; Write appends to it, and Commit
 * syncs, names and renames it, in that order. An empty named_ means that the file still has no
 * name, which is what Commit and the destructor go by. Failures leave errno in error_, from which
 * Error makes its text.
 */
#include "platform/pictures/replacing_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "platform/runtime/errors.h"

namespace pictavo::pictures {
namespace {

// "a.bmp" gives ".", "/a.bmp" gives "/", and "/x/a.bmp" gives "/x".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Through a link, the file it names (a dangling link is replaced itself).
std::string FileBehind(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// Takes away the new file a killed save left in folder: one of the name
// that no running save holds locked.
void SweepAbandoned(const std::string& folder) {
  const std::string name = folder + "/" + kSavingName;
  // O_NONBLOCK keeps a pipe of that name from stalling the save, and O_NOFOLLOW makes the open
  // fail on a link.
  const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return;
  struct stat info {};
  // LOCK_NB fails at once while a running save holds the file, which is then left alone.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    ::unlink(name.c_str());
  }
  ::close(fd);
}

std::string RandomSuffix() {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::string suffix(6, 'a');
  for (char& c : suffix) c = kChars[device() % 36];
  return suffix;
}

[[noreturn]] void RaiseNotMade(const std::string& path, int error) {
  const bool denied = error == EACCES || error == EPERM || error == EROFS;
  Raise(denied ? ErrorNumber::PermissionDenied : ErrorNumber::PathFileAccess,
        path + ": cannot make the new file: " + std::strerror(error));
}

}  // namespace

ReplacingFile::ReplacingFile(const std::string& path) : target_(FileBehind(path)), folder_(FolderOf(target_)) {
  struct stat existing {};
  const bool exists = ::stat(target_.c_str(), &existing) == 0;
  // The rename asks only for rights on the folder, so without this check a read-only target would
  // be replaced all the same.
  if (exists && ::access(target_.c_str(), W_OK) != 0) RaiseNotMade(path, errno);
  SweepAbandoned(folder_);
  fd_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  // These errors mean that unnamed files are not supported; others, such as a denied folder, would
  // hit a named file too and are raised below.
  if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // No unnamed files here: the new file has its name from the start.
    named_ = folder_ + "/" + kSavingName;
    fd_ = ::open(named_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // O_EXCL refuses a name already there, so only EEXIST is worth another suffix.
    for (int attempt = 0; fd_ < 0 && errno == EEXIST && attempt < 100; ++attempt) {
      named_ = folder_ + "/" + kSavingName + "-" + RandomSuffix();  // another save holds the name
      fd_ = ::open(named_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    }
    if (fd_ < 0) named_.clear();
  }
  if (fd_ < 0) RaiseNotMade(path, errno);
  // Held until the rename: the next save tells a running one by it.
  ::flock(fd_, LOCK_EX | LOCK_NB);
  // The replaced file's permissions stay.
  if (exists) ::fchmod(fd_, existing.st_mode & 07777);
}

ReplacingFile::~ReplacingFile() {
  if (!committed_ && !named_.empty()) ::unlink(named_.c_str());
  if (fd_ >= 0) ::close(fd_);
}

int64_t ReplacingFile::Write(const char* data, int64_t size) {
  for (int64_t done = 0; done < size;) {
    const ssize_t wrote = ::write(fd_, data + done, size_t(size - done));
    // A signal arrived before anything was written; the same bytes are tried again.
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      // A write of zero bytes sets no errno, so a full disk is reported for it.
      error_ = wrote < 0 ? errno : ENOSPC;
      return -1;
    }
    done += wrote;
  }
  return size;
}

void ReplacingFile::Name() {
  // Linking through /proc with AT_SYMLINK_FOLLOW gives the open, unnamed file a name. A link never
  // replaces an existing file, hence the separate rename in Commit.
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = folder_ + "/" + kSavingName + (attempt == 0 ? "" : "-" + RandomSuffix());
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      named_ = name;
      return;
    }
    if (errno != EEXIST) break;
  }
  error_ = errno;
  Raise(ErrorNumber::PathFileAccess, target_ + ": cannot name the new file: " + Error());
}

void ReplacingFile::Commit() {
  // Syncing has to come before the rename, or a crash could leave the target's name on data that
  // never reached the disk.
  if (::fdatasync(fd_) != 0) {
    error_ = errno;
    Raise(ErrorNumber::PathFileAccess, target_ + ": cannot sync the new file: " + Error());
  }
  if (named_.empty()) Name();
  if (::rename(named_.c_str(), target_.c_str()) != 0) {
    error_ = errno;
    Raise(ErrorNumber::PathFileAccess, target_ + ": cannot put the new file in place: " + Error());
  }
  committed_ = true;
  named_.clear();
}

std::string ReplacingFile::Error() const { return error_ ? std::strerror(error_) : "no error"; }

}  // namespace pictavo::pictures
