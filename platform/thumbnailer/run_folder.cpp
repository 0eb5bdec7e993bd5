/*
 * Decides at construction which runtime folder the process uses, and hands a newly made one on
 * through XDG_RUNTIME_DIR. It must therefore be constructed before Qt starts and reads that
 * variable.
 */
#include "platform/thumbnailer/run_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/thumbnailer/watchdog.h"

namespace pictavo::thumbnailer {
namespace {

bool UsableRuntimeFolder(const char* path) {
  struct stat status {};
  return path && *path && stat(path, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid() &&
         (status.st_mode & 0777) == 0700;
}

}  // namespace

RunFolder::RunFolder() {
  if (UsableRuntimeFolder(std::getenv("XDG_RUNTIME_DIR"))) return;
  const char* temporary = std::getenv("TMPDIR");
  std::string path = std::string(temporary && *temporary ? temporary : "/tmp") + "/pictavo-thumbnailer-XXXXXX";
  if (!mkdtemp(path.data())) return;  // Qt then makes its own, as it would anyway
  // mkdtemp has written the real name over the X's in place, so the path is kept only now.
  made_ = path;
  WatchForRemoval(Made::RunFolder, made_);
  setenv("XDG_RUNTIME_DIR", made_.c_str(), 1);
}

RunFolder::~RunFolder() {
  if (made_.empty()) return;
  WatchForRemoval(Made::RunFolder, {});
  // rmdir takes only an empty folder: if anything is still inside, the folder stays.
  rmdir(made_.c_str());
}

}  // namespace pictavo::thumbnailer
