#pragma once
// Reading a whole file and replacing one safely, with failures mapped to
// run-time error numbers.
#include <QByteArray>
#include <functional>
#include <string>

class QSaveFile;

namespace pictavo::pictures {

// Raises 53, 76, 70, 75 or 7 (file larger than memory allows).
QByteArray ReadWholeFile(const std::string& path);

// Writes a chunk of the new file; returns the bytes written or -1. Tests
// pass their own to fail a save half way.
using ChunkWriter = std::function<qint64(QSaveFile& file, const char* data, qint64 size)>;

// Writes beside `path` and renames over it only when every byte is out.
// Raises 70, 76 or 75; the old file is untouched on any failure.
void ReplaceFile(const std::string& path, const QByteArray& bytes, const ChunkWriter& writer = {});

}  // namespace pictavo::pictures
