/*
 * Turns the command line's words into a size and two paths, or into nothing when any part does not
 * fit. The paths are only checked for being non-empty; whether they can be opened is not looked at
 * here.
 */
#include "platform/thumbnailer/arguments.h"

namespace pictavo::thumbnailer {
namespace {

std::optional<int> SizeOf(const std::string& text) {
  // Four digits reach 9999 at most, so the sum below cannot overflow an int. Leading zeros count
  // as digits: "0256" gives 256, "00256" is refused.
  if (text.empty() || text.size() > 4) return std::nullopt;
  int size = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    size = size * 10 + (c - '0');
  }
  if (size < 1 || size > kLargestSize) return std::nullopt;
  return size;
}

}  // namespace

std::optional<Arguments> ParseArguments(const std::vector<std::string>& arguments) {
  size_t first = 0;
  if (arguments.size() == 4 && arguments[0] == "-s") first = 1;
  // The option is skipped only in a line of four words, so this subtraction cannot wrap below
  // zero, even for an empty line.
  if (arguments.size() - first != 3) return std::nullopt;
  const std::optional<int> size = SizeOf(arguments[first]);
  const std::string& input = arguments[first + 1];
  const std::string& output = arguments[first + 2];
  if (!size || input.empty() || output.empty()) return std::nullopt;
  return Arguments{*size, input, output};
}

std::string UsageText() {
  return "使い方: pictavo-thumbnailer [-s] 大きさ 画像ファイル 出力ファイル\n"
         "画像 (メタファイル, BMP, JPEG, GIF, アイコン) の縮小画像を PNG で書き出します。\n"
         "大きさは長いほうの辺のピクセル数です (1 から 4096)。\n";
}

}  // namespace pictavo::thumbnailer
