/* A read-only FUSE view of a folder that stops answering on demand, as a
 * network file system whose server has gone: while the file STALL exists,
 * every request waits (the caller's stat, open, read or listing hangs in the
 * kernel), and the file STALL.waiting tells that one does; once STALL is
 * removed they are answered again.
 *
 *   stalling_fs FOLDER STALL MOUNTPOINT   (runs in the foreground; unmount to end)
 */
#define FUSE_USE_VERSION 31
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static const char* folder;
static const char* stall;
static char waiting[PATH_MAX]; /* STALL.waiting: made when a request first waits */

static void WaitWhileStalled(void) {
  if (access(stall, F_OK) != 0) return;
  close(open(waiting, O_WRONLY | O_CREAT, 0644));
  while (access(stall, F_OK) == 0) usleep(10000);
}

static void Backing(char out[PATH_MAX], const char* path) { snprintf(out, PATH_MAX, "%s%s", folder, path); }

static int GetAttr(const char* path, struct stat* info, struct fuse_file_info* file) {
  (void)file;
  WaitWhileStalled();
  char real[PATH_MAX];
  Backing(real, path);
  return lstat(real, info) == 0 ? 0 : -errno;
}

static int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset,
                   struct fuse_file_info* file, enum fuse_readdir_flags flags) {
  (void)offset, (void)file, (void)flags;
  WaitWhileStalled();
  char real[PATH_MAX];
  Backing(real, path);
  DIR* dir = opendir(real);
  if (!dir) return -errno;
  for (struct dirent* entry; (entry = readdir(dir)) != NULL;) fill(buffer, entry->d_name, NULL, 0, 0);
  closedir(dir);
  return 0;
}

static int Open(const char* path, struct fuse_file_info* file) {
  WaitWhileStalled();
  if ((file->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
  char real[PATH_MAX];
  Backing(real, path);
  const int fd = open(real, O_RDONLY);
  if (fd < 0) return -errno;
  file->fh = (uint64_t)fd;
  return 0;
}

static int Read(const char* path, char* buffer, size_t size, off_t offset, struct fuse_file_info* file) {
  (void)path;
  WaitWhileStalled();
  const ssize_t got = pread((int)file->fh, buffer, size, offset);
  return got < 0 ? -errno : (int)got;
}

static int Release(const char* path, struct fuse_file_info* file) {
  (void)path;
  close((int)file->fh);
  return 0;
}

/* Nothing is answered from the kernel's caches: every stat reaches the server. */
static void* Init(struct fuse_conn_info* connection, struct fuse_config* config) {
  (void)connection;
  config->attr_timeout = 0;
  config->entry_timeout = 0;
  config->negative_timeout = 0;
  config->direct_io = 1;
  return NULL;
}

int main(int argc, char* argv[]) {
  if (argc != 4) {
    fprintf(stderr, "usage: stalling_fs FOLDER STALL MOUNTPOINT\n");
    return 2;
  }
  folder = argv[1];
  stall = argv[2];
  snprintf(waiting, sizeof waiting, "%s.waiting", stall);
  static const struct fuse_operations operations = {
      .getattr = GetAttr, .readdir = ReadDir, .open = Open, .read = Read, .release = Release, .init = Init};
  /* One thread, as one stopped server answers nothing at all. */
  char* fuseArgs[] = {argv[0], "-f", "-s", "-o", "ro", argv[3], NULL};
  return fuse_main(6, fuseArgs, &operations, NULL);
}
