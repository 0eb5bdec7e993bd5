#pragma once
// Telling a picture file's kind from its first bytes, never from its name.
#include "platform/pictures/decode_support.h"

namespace pictavo::pictures {

enum class PictureKind { Unknown, Bmp, Jpeg, Gif, Ico, Wmf };

PictureKind SniffPictureKind(Bytes head);

}  // namespace pictavo::pictures
