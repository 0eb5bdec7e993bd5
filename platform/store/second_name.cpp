/*
 * Gives a file a second, hidden name by a hard link and holds a lock through it. The destructor
 * removes that name unless PutBack has renamed it over the file. The lock belongs to the file's
 * data, not to one of its names.
 */
#include "platform/store/second_name.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>

namespace pictavo::store {
namespace {

std::string RandomPart() {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string part(6, 'a');
  // 62 leaves out the terminating null of kChars.
  for (char& c : part) c = kChars[QRandomGenerator::global()->bounded(62)];
  return part;
}

}  // namespace

std::string SecondNamePrefix(const std::string& file) {
  const size_t slash = file.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : file.substr(0, slash + 1);
  // "conf/app.ini" gives "conf/.app.ini.saving-". Staying in the same folder matters, as a hard
  // link cannot cross file systems.
  return folder + "." + file.substr(slash == std::string::npos ? 0 : slash + 1) + ".saving-";
}

SecondName::SecondName(const std::string& file) : file_(file) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = SecondNamePrefix(file) + RandomPart();
    if (::link(file.c_str(), candidate.c_str()) == 0) {
      path_ = candidate;
      break;
    }
    // Only a name already taken is worth another try.
    if (errno != EEXIST) return;
  }
  lockFd_ = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (lockFd_ >= 0) ::flock(lockFd_, LOCK_EX | LOCK_NB);
}

SecondName::~SecondName() {
  // The name goes before the lock, so it is not seen unlocked in between.
  if (!path_.empty()) ::unlink(path_.c_str());
  if (lockFd_ >= 0) ::close(lockFd_);
}

bool SecondName::PutBack() {
  if (path_.empty() || std::rename(path_.c_str(), file_.c_str()) != 0) return false;
  path_.clear();
  return true;
}

}  // namespace pictavo::store
