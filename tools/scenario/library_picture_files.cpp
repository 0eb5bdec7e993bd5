/*
 * Passes the scenario's picture requests on to the picture library with their arguments unchanged.
 * The object keeps no state of its own, and each MakeStore call gives the caller ownership of a
 * new store.
 */
#include "tools/scenario/library_picture_files.h"

#include "platform/pictures/picture_library.h"
#include "platform/pictures/samples/sample_pictures.h"

namespace pictavo::scenario {

std::unique_ptr<PictureStore> LibraryPictureFiles::MakeStore() {
  return std::make_unique<pictures::FilePictureStore>();
}

void LibraryPictureFiles::Write(const std::string& path, const std::string& kind, int width, int height) {
  pictures::WriteSamplePicture(path, kind, width, height);
}

std::string LibraryPictureFiles::Kind(const std::string& path) { return pictures::DetectPictureKind(path); }

std::string LibraryPictureFiles::SizeText(const std::string& path) { return pictures::PictureSizeText(path); }

}  // namespace pictavo::scenario
