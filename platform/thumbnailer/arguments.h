#pragma once
// The thumbnailer's command line, as a desktop's thumbnailer entry fills it:
//   pictavo-thumbnailer [-s] SIZE INPUT OUTPUT
#include <optional>
#include <string>
#include <vector>

namespace pictavo::thumbnailer {

// The largest side a thumbnail may be asked for: metafiles are drawn at most
// this large, and the desktop's largest thumbnails are 1024 pixels.
inline constexpr int kLargestSize = 4096;

struct Arguments {
  int size = 0;  // the longer side's largest length, in pixels
  std::string input;
  std::string output;
};

// Nothing when the line is not of that form or SIZE is not 1 to kLargestSize.
std::optional<Arguments> ParseArguments(const std::vector<std::string>& arguments);

std::string UsageText();

}  // namespace pictavo::thumbnailer
