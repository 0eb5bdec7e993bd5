#pragma once
// A loaded picture as the windows see it: a type, a size in twips and, behind
// an opaque handle, whatever the picture library needs to paint and save it.
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace pictavo {

enum class PictureType : int { None = 0, Bitmap = 1, Metafile = 2, Icon = 3 };

// Implemented by the picture library; the run time only passes it along.
class PictureData {
 public:
  virtual ~PictureData() = default;
};

class Picture {
 public:
  Picture() = default;
  Picture(PictureType type, int widthPixels, int heightPixels, float widthTwips, float heightTwips,
          std::shared_ptr<const PictureData> data)
      : type_(type), widthPixels_(widthPixels), heightPixels_(heightPixels),
        widthTwips_(widthTwips), heightTwips_(heightTwips), data_(std::move(data)) {}

  PictureType Type() const { return type_; }
  bool IsEmpty() const { return type_ == PictureType::None; }
  int WidthPixels() const { return widthPixels_; }
  int HeightPixels() const { return heightPixels_; }
  float WidthTwips() const { return widthTwips_; }
  float HeightTwips() const { return heightTwips_; }
  const std::shared_ptr<const PictureData>& Data() const { return data_; }

 private:
  PictureType type_ = PictureType::None;
  int widthPixels_ = 0;
  int heightPixels_ = 0;
  float widthTwips_ = 0;
  float heightTwips_ = 0;
  std::shared_ptr<const PictureData> data_;
};

// Loading and saving as the form run time asks for it; the picture library
// provides the implementation, tests may provide their own.
class PictureStore {
 public:
  virtual ~PictureStore() = default;
  // Raises RuntimeError: 53, 76, 70, 75, 68, 481 or 7.
  virtual Picture Load(const std::string& path) = 0;
  // The same for a load another thread runs ahead of need: it may stop
  // early once `cancelled` turns true (raising 18) and take its memory from
  // an account such loads share. By default a plain Load.
  virtual Picture LoadAhead(const std::string& path, const std::atomic<bool>& /*cancelled*/) { return Load(path); }
  // A bitmap as a Windows BMP, an icon or metafile as its original bytes.
  virtual void Save(const Picture& picture, const std::string& path) = 0;
  // A picture held in memory (the program's own icons); 481 when it is none.
  virtual Picture LoadFromMemory(const unsigned char* data, size_t size) = 0;
  // A hint: these files may be asked for soon (the neighbours of the shown
  // one). A store may prepare them ahead; what Load gives must not change.
  virtual void Prefetch(const std::vector<std::string>& /*paths*/) {}
};

}  // namespace pictavo
