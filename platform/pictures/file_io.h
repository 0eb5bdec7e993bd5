#pragma once
// Reading a picture file and replacing one safely, with failures mapped to
// run-time error numbers.
#include <QByteArray>
#include <functional>
#include <string>

#include "platform/pictures/decode_budget.h"

namespace pictavo::pictures {

class ReplacingFile;

// Reads a picture file whole, but only once its first bytes say it is one
// of the five kinds and its size fits what `context` may still take (the
// bytes are taken from it). Opened without blocking, and refused unless it
// is a regular file, so a pipe or a device in a picture's place answers at
// once. Raises 53, 76, 70, 75 (not a regular file, read error), 481 (not a
// picture) or 7 (larger than memory allows). `into`: memory to read into
// when the file fills at least half of it (memory written before costs no
// page faults; an icon's or a metafile's bytes, kept with its picture, do
// not hold much more than their size).
QByteArray ReadPictureFile(const std::string& path, DecodeContext& context, QByteArray into = {});

// Writes a chunk of the new file; returns the bytes written or -1. Tests
// pass their own to fail a save half way.
using ChunkWriter = std::function<qint64(ReplacingFile& file, const char* data, qint64 size)>;

// Writes beside `path` and renames over it only when every byte is out
// (replacing_file.h). Raises 70, 76 or 75; the old file is untouched on any failure.
void ReplaceFile(const std::string& path, const QByteArray& bytes, const ChunkWriter& writer = {});

}  // namespace pictavo::pictures
