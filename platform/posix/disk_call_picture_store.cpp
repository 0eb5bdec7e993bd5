/*
 * Forwards loads, saves and prefetches to the inner store through calls_, as closures that own
 * what they use because a timed-out call keeps running.
 */
#include "platform/posix/disk_call_picture_store.h"

#include "platform/runtime/errors.h"

namespace pictavo {

Picture DiskCallPictureStore::Load(const std::string& path) {
  // Capturing this pointer rather than `this` lets an abandoned call outlive the store.
  PictureStore* inner = &inner_;
  return calls_.Run(path, [inner, path] { return inner->Load(path); });
}

void DiskCallPictureStore::Save(const Picture& picture, const std::string& path) {
  PictureStore* inner = &inner_;
  // The picture is captured by copy; a save that timed out may still write it later.
  calls_.Run(path, [inner, picture, path] {
    inner->Save(picture, path);
    return true;
  });
}

void DiskCallPictureStore::Prefetch(const std::vector<std::string>& paths) {
  PictureStore* inner = &inner_;
  try {
    // The first path alone picks the mount checked for the whole batch.
    calls_.Run(paths.empty() ? std::string("/") : paths.front(), [inner, paths] {
      inner->Prefetch(paths);
      return true;
    });
  } catch (const RuntimeError&) {
    // A hint on a volume that does not answer is only a hint.
  }
}

}  // namespace pictavo
