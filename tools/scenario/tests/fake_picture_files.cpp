/*
 * Stands in for real picture files with one line of text: a marker word, the kind, the width and
 * the height. Write and the store's Save produce that line, and ReadFake parses it for Load, Kind
 * and SizeText, so they must agree on the order of the fields.
 */
#include "tools/scenario/tests/fake_picture_files.h"

#include <fstream>
#include <sstream>

#include "platform/runtime/errors.h"

namespace pictavo::scenario::testing {

namespace {

struct FakePicture {
  std::string kind;
  int width = 0;
  int height = 0;
};

std::optional<FakePicture> ReadFake(const std::string& path) {
  std::ifstream in(path);
  std::string magic;
  FakePicture picture;
  // A missing file, a short line, a size that is no number and a wrong marker all end as nullopt.
  if (!(in >> magic >> picture.kind >> picture.width >> picture.height) || magic != "fake-picture")
    return std::nullopt;
  return picture;
}

class FakeStore : public PictureStore {
 public:
  Picture Load(const std::string& path) override {
    // Tested separately because ReadFake cannot tell a missing file from an invalid one, and the
    // two raise different errors.
    if (!std::ifstream(path)) Raise(ErrorNumber::FileNotFound);
    const std::optional<FakePicture> fake = ReadFake(path);
    if (!fake) Raise(ErrorNumber::InvalidPicture);
    // Kinds other than wmf and ico, such as gif or jpeg, load as bitmaps.
    const PictureType type = fake->kind == "wmf"   ? PictureType::Metafile
                             : fake->kind == "ico" ? PictureType::Icon
                                                   : PictureType::Bitmap;
    return Picture(type, fake->width, fake->height, fake->width * 15.0f, fake->height * 15.0f, nullptr);
  }
  void Save(const Picture& picture, const std::string& path) override {
    // The kind is written as bmp whatever the picture's type, so a saved icon loads again as a
    // bitmap.
    std::ofstream(path) << "fake-picture bmp " << picture.WidthPixels() << ' ' << picture.HeightPixels();
  }
  Picture LoadFromMemory(const unsigned char*, size_t) override { Raise(ErrorNumber::InvalidPicture); }
};

}  // namespace

std::unique_ptr<PictureStore> FakePictureFiles::MakeStore() { return std::make_unique<FakeStore>(); }

void FakePictureFiles::Write(const std::string& path, const std::string& kind, int width, int height) {
  std::ofstream out(path);
  out << "fake-picture " << kind << ' ' << width << ' ' << height;
  // A file that could not be opened also fails here, since writing to it leaves the stream in a
  // failed state.
  if (!out) Raise(ErrorNumber::PathNotFound);
}

std::string FakePictureFiles::Kind(const std::string& path) {
  const std::optional<FakePicture> fake = ReadFake(path);
  return fake ? fake->kind : "";
}

std::string FakePictureFiles::SizeText(const std::string& path) {
  const std::optional<FakePicture> fake = ReadFake(path);
  return fake ? std::to_string(fake->width) + "x" + std::to_string(fake->height) : "";
}

}  // namespace pictavo::scenario::testing
