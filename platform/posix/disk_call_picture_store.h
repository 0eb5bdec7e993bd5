#pragma once
// The picture store as the windows' thread asks it: the load of a picture and
// a save run as disk calls, so that a picture on a volume that stopped
// answering fails its step with 68 instead of freezing the window. A hint of
// loads ahead looks at the files it names, so it runs as a disk call too (a
// hint that times out is dropped); the program's own icons touch no disk.
#include "platform/posix/disk_calls.h"
#include "platform/runtime/picture.h"

namespace pictavo {

class DiskCallPictureStore : public PictureStore {
 public:
  // inner outlives the store, and every call left behind on a hung volume.
  DiskCallPictureStore(PictureStore& inner, DiskCalls calls) : inner_(inner), calls_(std::move(calls)) {}

  Picture Load(const std::string& path) override;
  void Save(const Picture& picture, const std::string& path) override;
  Picture LoadFromMemory(const unsigned char* data, size_t size) override {
    return inner_.LoadFromMemory(data, size);
  }
  void Prefetch(const std::vector<std::string>& paths) override;

 private:
  PictureStore& inner_;
  DiskCalls calls_;
};

}  // namespace pictavo
