/*
 * Turns environment variables and the password database into folder paths, and checks with stat
 * whether other users could write where a path leads. A relative variable counts as unset; the
 * config and cache folders then fall back through UnderHome to HomeFolder, and an empty string is
 * passed up when there is no answer. Nothing is stored or created, so each call sees the current
 * state.
 */
#include "platform/posix/xdg_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace pictavo {
namespace {

bool Absolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The variable's value when it is an absolute path, else empty.
std::string AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  return value && Absolute(value) ? WithoutTrailingSlashes(value) : "";
}

std::string UnderHome(const char* variable, const char* folder) {
  const std::string set = AbsoluteVariable(variable);
  if (!set.empty()) return set;
  const std::string home = HomeFolder();
  if (home.empty()) return "";
  // A home of "/" is left out of the join, giving /.config and not //.config.
  return (home == "/" ? "" : home) + folder;
}

// /a/b gives /a, and /a gives "/", so repeated calls on an absolute path end at the root.
std::string Parent(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

bool OwnedByUserOrRoot(const struct stat& info) { return info.st_uid == ::geteuid() || info.st_uid == 0; }

}  // namespace

std::string HomeFolder() {
  const std::string home = AbsoluteVariable("HOME");
  if (!home.empty()) return home;
  if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_dir && Absolute(entry->pw_dir)) {
    return WithoutTrailingSlashes(entry->pw_dir);
  }
  return "";
}

std::string ConfigHome() { return UnderHome("XDG_CONFIG_HOME", "/.config"); }

std::string CacheHome() { return UnderHome("XDG_CACHE_HOME", "/.cache"); }

std::string RuntimeHome() { return AbsoluteVariable("XDG_RUNTIME_DIR"); }

bool IsUsersOwnPlace(const std::string& path) {
  if (!Absolute(path)) return false;
  std::string folder = WithoutTrailingSlashes(path);
  struct stat info {};
  // The deepest folder that is there: what will be made, is made in it.
  while (::stat(folder.c_str(), &info) != 0) {
    if (folder == "/") return false;
    folder = Parent(folder);
  }
  // The sticky bit is no excuse here: it keeps others from removing entries, not from making new
  // ones. For a missing /tmp/new/a the climb stops at /tmp, whose usual mode 1777 makes the answer
  // false.
  if (!S_ISDIR(info.st_mode) || !OwnedByUserOrRoot(info) || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return false;
  while (folder != "/") {
    folder = Parent(folder);
    if (::stat(folder.c_str(), &info) != 0) return false;
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (info.st_mode & S_ISVTX) == 0) return false;
  }
  return true;
}

}  // namespace pictavo
