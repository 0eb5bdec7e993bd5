#pragma once
// What any JPEG loader must do at the least, straight through TurboJPEG:
// read the file, read the header, take a fresh buffer for the pixels and
// decode into it, four bytes a pixel as the program paints them.
#include <string>

namespace pictavo::bench {

// The milliseconds it took; throws std::runtime_error when it fails.
double TurboJpegDecodeMilliseconds(const std::string& path);

}  // namespace pictavo::bench
