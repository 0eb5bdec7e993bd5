// libFuzzer entry for one picture kind (PICTAVO_FUZZ_KIND): feeds the input
// straight to that kind's decoders, which make the same checks the loader
// reaches after telling the kind. A RuntimeError 481 or 7 is the expected
// answer to a bad input; anything else is a finding.
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/pictures/decoders.h"
#include "platform/pictures/jpeg_region.h"
#include "platform/pictures/wmf_player.h"
#include "platform/runtime/errors.h"

namespace {

// As the viewer has a photograph: its header at once; ahead, the part on
// screen (here the middle quarter), then the whole; on show, the whole in
// two at once from the middle, the band on screen painted on the way, into
// fresh pixels and again into those.
void DecodeJpegAsShown(pictavo::pictures::Bytes bytes, pictavo::pictures::DecodeContext& context) {
  using namespace pictavo::pictures;
  const JpegHeader header = ReadJpegHeader(bytes, context);
  DecodeJpegRegion(bytes, QRect(header.width / 4, header.height / 4, header.width / 2 + 1, header.height / 2 + 1));
  DecodeJpeg(bytes, context);
  JpegOutput onShow;
  onShow.splitAt = header.height / 2;
  onShow.bandRows = header.height * 3 / 4;
  onShow.bandDone = [](QImage band, int) { (void)band.constBits(); };
  QImage writtenBefore = DecodeJpeg(bytes, context, onShow);
  onShow.buffer = &writtenBefore;  // written again: the thread beside takes rows below the band too
  DecodeJpeg(bytes, context, onShow);
}

void DecodeAsKind(pictavo::pictures::Bytes bytes) {
  using namespace pictavo::pictures;
  const char* kind = PICTAVO_FUZZ_KIND;
  DecodeContext context;
  if (std::strcmp(kind, "bmp") == 0) DecodeBmp(bytes, context);
  else if (std::strcmp(kind, "jpeg") == 0) DecodeJpegAsShown(bytes, context);
  else if (std::strcmp(kind, "gif") == 0) DecodeGif(bytes, context);
  else if (std::strcmp(kind, "ico") == 0) DecodeIco(bytes, context);
  else RenderMetafile(bytes, 15.0, context);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Metafile text needs a QGuiApplication; it lives as long as the process.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    DecodeAsKind(pictavo::pictures::Bytes{data, size});
  } catch (const pictavo::RuntimeError& error) {
    if (error.Code() != 481 && error.Code() != 7) std::abort();
  }
  return 0;
}
