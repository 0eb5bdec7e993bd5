#pragma once
// A file written whole or not at all.
#include <QByteArray>
#include <string>

namespace pictavo::thumbnailer {

// Writes `bytes` to `path` whole or not at all: into a file beside it, which
// then replaces it, the watchdog removing that file if it ends the run
// first. Raises 70 (permission denied), 76 (no such folder), 75 (any other
// failure: disk full, write error).
void WriteWhole(const QByteArray& bytes, const std::string& path);

}  // namespace pictavo::thumbnailer
