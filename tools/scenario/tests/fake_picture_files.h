#pragma once
// Picture files for the runner's own tests, without the picture library: a
// "picture" is a small text naming its kind and size, which the store loads.
#include "tools/scenario/scenario_program.h"

namespace pictavo::scenario::testing {

class FakePictureFiles : public PictureFiles {
 public:
  std::unique_ptr<PictureStore> MakeStore() override;
  void Write(const std::string& path, const std::string& kind, int width, int height) override;
  std::string Kind(const std::string& path) override;
  std::string SizeText(const std::string& path) override;
};

}  // namespace pictavo::scenario::testing
