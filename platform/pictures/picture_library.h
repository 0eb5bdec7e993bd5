#pragma once
// The picture library: loads BMP, JPEG, GIF, icon and Windows metafile
// files (told apart by content), keeps their pixels for painting and saves
// them back. Every failure is a RuntimeError with its run-time number.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/pictures/colour_profile.h"
#include "platform/pictures/decode_budget.h"
#include "platform/pictures/decode_queue.h"
#include "platform/runtime/picture.h"

namespace pictavo::pictures {

// Loads a picture file. Raises 53 (no such file), 76 (no such folder),
// 70 (permission denied), 75 (not a regular file, read error), 481 (not one
// of the five kinds, or broken), 7 (beyond the memory one picture may take:
// PictureByteLimit() for the file, its pixels and its decoder's buffers).
// twipsPerPixel is the screen's, in its layout pixels; pixelRatio is the
// screen's device pixels per layout pixel (2 at a scale of 200 %). Each
// picture pixel then covers one device pixel: it is twipsPerPixel /
// pixelRatio twips, and the image carries the ratio for painting.
Picture LoadPictureFile(const std::string& path, double twipsPerPixel = 15.0, double pixelRatio = 1.0);
// The same within a decode's memory and cancel flag (decode_budget.h);
// raises 18 once the context calls it off.
Picture LoadPictureFile(const std::string& path, double twipsPerPixel, double pixelRatio, DecodeContext& context);

// The same from bytes in memory.
Picture LoadPictureBytes(const uint8_t* data, size_t size, double twipsPerPixel = 15.0,
                         double pixelRatio = 1.0);

// A bitmap as a Windows BMP (24 bits, or 32 with alpha), an icon or a
// metafile as the bytes it was loaded from, whatever the extension. Written
// beside the target and renamed over it when complete. Raises 70 (permission
// denied), 76 (no such folder), 75 (any other failure: disk full, write
// error), 380 (an empty picture).
void SavePictureFile(const Picture& picture, const std::string& path);

// The pixels to paint: Format_RGB32 when opaque, ARGB32_Premultiplied when
// transparent; a null image for an empty picture. A metafile is rendered at
// most 4096 pixels on its longer side (the picture keeps its size).
// The image's device pixel ratio is the one it was loaded with. Waits for
// pixels still being decoded; null when their data broke.
const QImage& ImageOf(const Picture& picture);

// What may be painted now, without waiting; `complete` once nothing more comes.
PendingPixels::Paintable PaintableOf(const Picture& picture);
// Calls `listener` (on a worker thread) whenever more of the picture may be
// painted; nothing for a picture already complete.
void WhenPixelsChange(const Picture& picture, std::function<void()> listener);
// The picture is the one to show: its pixels go before the others'.
void ShowingSoon(const Picture& picture);
// What was painted of the picture is on the screen: work held back for it
// may go (see DecodeQueue).
void PaintedOnScreen(const Picture& picture);

// Pictures from files are shown pixel for pixel on the device (a photo stays
// sharp on a scaled screen); the program's own icons, from memory, scale with
// the desktop like the rest of its windows.
class FilePictureStore : public PictureStore {
 public:
  // queue: where the pixels of a JPEG, BMP or metafile are made after the
  // load, which reads its header (see PendingPixels for data that breaks
  // after it); none: at the load.
  explicit FilePictureStore(double twipsPerPixel = 15.0, double pixelRatio = 1.0, DecodeQueue* queue = nullptr)
      : twipsPerPixel_(twipsPerPixel), pixelRatio_(pixelRatio), queue_(queue) {}
  Picture Load(const std::string& path) override;
  // Decodes ahead share one account of memory (the picture limit), so the
  // load the user waits for always has its own share.
  Picture LoadAhead(const std::string& path, const std::atomic<bool>& cancelled) override;
  void Save(const Picture& picture, const std::string& path) override;
  Picture LoadFromMemory(const unsigned char* data, size_t size) override;
  // The display's colours, which pictures with a profile are converted to
  // (sRGB unless told); set before the first load.
  void ShowIn(const DisplayColours& colours) { colours_ = std::make_shared<const DisplayColours>(colours); }

 private:
  // A load to show reads the file into memory the queue kept from the
  // last one, and its pixels go first.
  Picture LoadFile(const std::string& path, DecodeContext& context, bool shown);

  double twipsPerPixel_;
  double pixelRatio_;
  DecodeQueue* queue_;
  SharedDecodeBudget ahead_;
  std::shared_ptr<const DisplayColours> colours_ = std::make_shared<const DisplayColours>();
};

}  // namespace pictavo::pictures
