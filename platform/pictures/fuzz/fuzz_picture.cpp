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
#include "platform/pictures/wmf_player.h"
#include "platform/runtime/errors.h"

namespace {

// As the viewer has a photograph: its header at once; ahead, the whole; on
// show, the whole with the rows looked at as they come (a progressive file
// in passes), and a decode stopped after its first rows.
void DecodeJpegAsShown(pictavo::pictures::Bytes bytes, pictavo::pictures::DecodeContext& context) {
  using namespace pictavo::pictures;
  ReadJpegHeader(bytes, context);
  DecodeJpeg(bytes, context);
  JpegOutput onShow;
  onShow.onShow = true;
  onShow.rows = [](const JpegRows& rows) { return rows.written.isValid(); };
  DecodeJpeg(bytes, context, onShow);
  onShow.rows = [](const JpegRows& rows) { return rows.written.height() < 64 && rows.written.width() < 64; };
  DecodeJpeg(bytes, context, onShow);
}

// A bitmap: whole, then on show with a band of rows read first.
void DecodeBmpAsShown(pictavo::pictures::Bytes bytes, pictavo::pictures::DecodeContext& context) {
  using namespace pictavo::pictures;
  DecodeBmp(bytes, context);
  JpegOutput onShow;
  onShow.onShow = true;
  onShow.band = QRect(0, 1, 8, 3);
  onShow.rows = [](const JpegRows& rows) { return rows.written.isValid(); };
  DecodeBmp(bytes, context, onShow);
}

void DecodeAsKind(pictavo::pictures::Bytes bytes) {
  using namespace pictavo::pictures;
  const char* kind = PICTAVO_FUZZ_KIND;
  DecodeContext context;
  if (std::strcmp(kind, "bmp") == 0) DecodeBmpAsShown(bytes, context);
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
