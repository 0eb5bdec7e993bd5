#include "platform/qt/services/user_runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/xdg_folders.h"

namespace pictavo::qt {
namespace {

bool Absolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

// The folder at path, made (0700) when missing, closed to others when it is
// the user's own; empty when it is not a folder the effective user owns.
std::string PrivateFolder(const std::string& path) {
  if (!Absolute(path)) return "";
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return "";
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return "";
  // The user's own folder opened to others (by hand, by a umask): closed again.
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::chmod(path.c_str(), 0700) != 0) return "";
  return path;
}

}  // namespace

bool IsPrivateFolder(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
         (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

std::string UserRuntimeFolder() {
  const std::string session = RuntimeHome();
  // The session's folder is made by the login; one that is not ours or is
  // open to others is not used at all.
  if (!session.empty() && IsPrivateFolder(session)) return session;
  const std::string cache = CacheHome();
  if (cache.empty()) return "";
  // The cache folder itself may be missing on a fresh account.
  if (::mkdir(cache.c_str(), 0700) != 0 && errno != EEXIST) return "";
  return PrivateFolder(cache + "/pictavo");
}

}  // namespace pictavo::qt
