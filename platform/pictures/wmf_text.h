#pragma once
// Metafile text is in the font's character set; this turns its bytes into
// characters, keeping for each the bytes it came from (the ExtTextOut
// advance array has one entry per byte).
#include <QString>
#include <QStringDecoder>
#include <map>
#include <memory>
#include <vector>

namespace pictavo::pictures {

struct TextPiece {
  QString text;      // one character (or a replacement character)
  size_t firstByte;  // where it starts in the record's string
  size_t byteCount;  // 1 or 2
};

class MetafileTextDecoder {
 public:
  std::vector<TextPiece> Decode(int charset, const uint8_t* bytes, size_t size);
  QString DecodeAll(int charset, const uint8_t* bytes, size_t size);

 private:
  QStringDecoder& DecoderFor(int charset);
  std::map<int, std::unique_ptr<QStringDecoder>> decoders_;
};

}  // namespace pictavo::pictures
