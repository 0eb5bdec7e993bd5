#pragma once
// Files built into the program (generated from resources/ at build time).
#include <cstddef>

namespace pictavo::app {

struct EmbeddedFile {
  const unsigned char* data;
  size_t size;
};

EmbeddedFile ProgramIconFile();
EmbeddedFile BlankCursorFile();

}  // namespace pictavo::app
