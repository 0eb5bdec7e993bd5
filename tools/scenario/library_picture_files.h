#pragma once
// Picture files through the program's own picture library.
#include "tools/scenario/scenario_program.h"

namespace pictavo::scenario {

class LibraryPictureFiles : public PictureFiles {
 public:
  std::unique_ptr<PictureStore> MakeStore() override;
  void Write(const std::string& path, const std::string& kind, int width, int height) override;
  std::string Kind(const std::string& path) override;
  std::string SizeText(const std::string& path) override;
};

}  // namespace pictavo::scenario
