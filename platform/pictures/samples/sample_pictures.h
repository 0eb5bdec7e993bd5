#pragma once
// Pictures made and looked at for tests, the scenario runner and the
// benchmark; the program itself does not link this library.
#include <QByteArray>
#include <string>

namespace pictavo::pictures {

// Writes a valid picture of `kind` ("bmp", "jpeg", "gif", "ico", "wmf") with
// w x h pixels (a metafile: w x h at 96 per inch, so it loads as w*15 x h*15
// twips). Raises 380 for an unknown kind or a size the kind cannot hold, and
// the errors of saving a picture (picture_library.h).
void WriteSamplePicture(const std::string& path, const std::string& kind, int w, int h);

// "bmp", "ico", "wmf", "jpeg", "gif" by content; "" for anything else, an
// unreadable file or one beyond the memory one picture may take.
std::string DetectPictureKind(const std::string& path);

// "WxH" in pixels, or "" when the file cannot be loaded.
std::string PictureSizeText(const std::string& path);

// `jpeg` with an EXIF segment (APP1, IFD0, little-endian) holding one
// orientation tag, as a camera held on its side writes it (6).
QByteArray WithOrientation(const QByteArray& jpeg, int orientation);

// `jpeg` with the ICC profile `icc` in APP2 markers right after its start,
// split as writers split it (at most 65519 bytes a marker, numbered from 1).
QByteArray WithColourProfile(const QByteArray& jpeg, const QByteArray& icc);

}  // namespace pictavo::pictures
