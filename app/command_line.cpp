#include "app/command_line.h"

#include <cctype>

#include "platform/runtime/file_system.h"

namespace pictavo::app {
namespace {

// prefix must be in lower case, since only text is folded. The cast keeps bytes above 127 within
// the range std::tolower accepts.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX escapes to their bytes (UTF-8 names stay UTF-8); a broken escape stays
// as written, and so does %00: no file's name holds a NUL, and a path must
// not (it would end early, and break the hand-over's separator), so the
// name is told as not found, as written, by whichever copy opens it.
std::string PercentDecoded(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const int high = text[i] == '%' && i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
    const int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
    if (low >= 0 && high * 16 + low != 0) {
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool IsThisMachine(const std::string& host, const std::string& machineName) {
  // The length check makes the prefix test a whole-word one, so a longer host that begins with
  // localhost does not pass here.
  if (host.empty() || (host.size() == 9 && StartsWithNoCase(host, "localhost"))) return true;
  return !machineName.empty() && host == machineName;
}

// The local path a file: URI names, or nothing when it names none here.
bool PathOfFileUri(const std::string& uri, const std::string& machineName, std::string& path) {
  std::string rest = uri.substr(5);  // after "file:"
  if (rest.rfind("//", 0) == 0) {
    const size_t slash = rest.find('/', 2);
    // For //studio/tmp/x.jpg the slash is at 8, so the host is the 6 characters from 2 and rest
    // becomes /tmp/x.jpg.
    const std::string host = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
    if (!IsThisMachine(host, machineName)) return false;
    rest = slash == std::string::npos ? "/" : rest.substr(slash);
  }
  if (rest.empty() || rest.front() != '/') return false;
  // Decoded last, so that an escaped separator cannot shift the end of the host.
  path = PercentDecoded(rest);
  return true;
}

}  // namespace

std::string ArgumentPath(const std::string& argument, const Place& place) {
  std::string path = argument;
  if (StartsWithNoCase(argument, "file:") && !PathOfFileUri(argument, place.machineName, path)) path = argument;
  if (path.empty() || path.front() != kPathSeparator) path = JoinPath(place.workingFolder, path);
  return NormalizePath(path);
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments, const Place& place) {
  CommandLine line;
  bool optionsEnded = false;
  for (const std::string& argument : arguments) {
    // An empty word (an unset variable in a script) names nothing.
    if (argument.empty()) continue;
    // A lone - is too short to be an option and falls through to the paths.
    if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
      // Tested before the request, so -- ends the options even after a question, and later words
      // still go to paths.
      if (argument == "--") {
        optionsEnded = true;
        continue;
      }
      // The first question asked is the one answered; a mistake before it wins.
      if (line.request != CommandLine::Request::Open) continue;
      if (argument == "--help" || argument == "-h") {
        line.request = CommandLine::Request::Help;
      } else if (argument == "--version" || argument == "-V") {
        line.request = CommandLine::Request::Version;
      } else {
        line.request = CommandLine::Request::UnknownOption;
        line.unknown = argument;
      }
      continue;
    }
    line.paths.push_back(ArgumentPath(argument, place));
  }
  return line;
}

std::string UsageText() {
  return "使い方: pictavo [オプション] [ファイルまたはフォルダー...]\n"
         "画像 (BMP, JPEG, GIF, アイコン, メタファイル) を画面いっぱいに表示します。\n"
         "ファイルを指定すると、そのフォルダーを開いてファイルを表示します。\n"
         "フォルダーを指定すると、そのフォルダーを開きます。\n"
         "既に起動されているときは、起動中の Pictavo が表示します。\n"
         "\n"
         "  -h, --help     この説明を表示して終了します\n"
         "  -V, --version  バージョンを表示して終了します\n"
         "  --             これより後の引数は、- で始まってもファイル名です\n";
}

std::string VersionText() { return "Pictavo " PICTAVO_VERSION "\n"; }

std::string UnknownOptionText(const std::string& option) {
  return "pictavo: 不明なオプションです: " + option + "\n詳しくは pictavo --help を見てください。\n";
}

}  // namespace pictavo::app
