#pragma once
// Telling a picture file's kind from its first bytes, never from its name.
#include <string>

#include "platform/pictures/decode_support.h"

namespace pictavo::pictures {

enum class PictureKind { Unknown, Bmp, Jpeg, Gif, Ico, Wmf };

PictureKind SniffPictureKind(Bytes head);
std::string KindName(PictureKind kind);  // "bmp", "jpeg", ...; "" for Unknown

}  // namespace pictavo::pictures
