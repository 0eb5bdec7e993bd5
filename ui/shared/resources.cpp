/*
 * Turns the icon files built into the program into pictures, loading them again on each call.
 */
#include "ui/shared/resources.h"

#include "ui/shared/resource_data.h"
#include "platform/runtime/runtime.h"

namespace pictavo::app {
namespace {

Picture FromBytes(Runtime& runtime, const EmbeddedFile& file) {
  // An empty file gives a default Picture and never reaches the loader.
  if (file.size == 0) return Picture();
  return runtime.Platform().Pictures().LoadFromMemory(file.data, file.size);
}

}  // namespace

Picture ProgramIcon(Runtime& runtime) { return FromBytes(runtime, ProgramIconFile()); }
Picture BlankCursorIcon(Runtime& runtime) { return FromBytes(runtime, BlankCursorFile()); }

}  // namespace pictavo::app
