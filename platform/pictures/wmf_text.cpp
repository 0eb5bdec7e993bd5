/*
 * Splits metafile strings into characters by the font's charset and decodes each one separately,
 * so that a caller can match text to byte positions. A decoder is created on the first use of a
 * charset and then reused, so decoding changes the object even though the results don't depend on
 * earlier calls.
 */
#include "platform/pictures/wmf_text.h"

namespace pictavo::pictures {
namespace {

const char* EncodingName(int charset) {
  switch (charset) {
    case 128: return "windows-31j";  // Shift-JIS as Windows writes it (CP932)
    case 129: return "windows-949";
    case 134: return "GBK";
    case 136: return "Big5";
    case 161: return "windows-1253";
    case 162: return "windows-1254";
    case 163: return "windows-1258";
    case 177: return "windows-1255";
    case 178: return "windows-1256";
    case 186: return "windows-1257";
    case 204: return "windows-1251";
    case 222: return "windows-874";
    case 238: return "windows-1250";
    default: return "windows-1252";  // ANSI, default and symbol fonts
  }
}

bool IsLeadByte(int charset, uint8_t b) {
  switch (charset) {
    // The gap holds the single-byte half-width katakana, 0xA1 to 0xDF.
    case 128: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 129: case 134: case 136: return b >= 0x81 && b <= 0xFE;
    default: return false;
  }
}

}  // namespace

QStringDecoder& MetafileTextDecoder::DecoderFor(int charset) {
  auto& slot = decoders_[charset];
  if (!slot) {
    // Stateless, so a broken character can't spill into the next piece.
    slot = std::make_unique<QStringDecoder>(EncodingName(charset), QStringConverter::Flag::Stateless);
    if (!slot->isValid()) slot = std::make_unique<QStringDecoder>(QStringConverter::Latin1);
  }
  return *slot;
}

std::vector<TextPiece> MetafileTextDecoder::Decode(int charset, const uint8_t* bytes, size_t size) {
  QStringDecoder& decoder = DecoderFor(charset);
  std::vector<TextPiece> pieces;
  for (size_t i = 0; i < size;) {
    // A lead byte at the very end is taken alone, which keeps the read within size. With charset
    // 128, 41 82 A0 gives pieces at 0 (one byte) and 1 (two bytes).
    const size_t n = (IsLeadByte(charset, bytes[i]) && i + 1 < size) ? 2 : 1;
    QString text = decoder.decode(QByteArrayView(reinterpret_cast<const char*>(bytes + i), qsizetype(n)));
    // No piece is left without text, even when its bytes decode to nothing.
    if (text.isEmpty()) text = QChar(QChar::ReplacementCharacter);
    pieces.push_back(TextPiece{text, i, n});
    i += n;
  }
  return pieces;
}

QString MetafileTextDecoder::DecodeAll(int charset, const uint8_t* bytes, size_t size) {
  QString all;
  for (const TextPiece& piece : Decode(charset, bytes, size)) all += piece.text;
  return all;
}

}  // namespace pictavo::pictures
