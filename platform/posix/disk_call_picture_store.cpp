#include "platform/posix/disk_call_picture_store.h"

namespace pictavo {

Picture DiskCallPictureStore::Load(const std::string& path) {
  PictureStore* inner = &inner_;
  return calls_.Run(path, [inner, path] { return inner->Load(path); });
}

void DiskCallPictureStore::Save(const Picture& picture, const std::string& path) {
  PictureStore* inner = &inner_;
  calls_.Run(path, [inner, picture, path] {
    inner->Save(picture, path);
    return true;
  });
}

}  // namespace pictavo
