#pragma once
// The program's store as it is, told of no neighbours: every step finds its
// picture not decoded ahead, as a jump the hints did not foresee does. The
// cold figures present through it.
#include <string>

#include "platform/runtime/picture.h"

namespace pictavo::bench {

class HintsIgnored : public PictureStore {
 public:
  explicit HintsIgnored(PictureStore& store) : store_(store) {}
  Picture Load(const std::string& path) override { return store_.Load(path); }
  void Save(const Picture& picture, const std::string& path) override { store_.Save(picture, path); }
  Picture LoadFromMemory(const unsigned char* data, size_t size) override {
    return store_.LoadFromMemory(data, size);
  }

 private:
  PictureStore& store_;
};

}  // namespace pictavo::bench
