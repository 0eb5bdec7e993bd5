// Files that were truncated, overwritten with junk or edited by hand must never
// stop the program: whatever cannot be read counts as absent, the rest is read,
// and a save afterwards stores its value without disturbing what was readable.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/store/ini_settings_store.h"
#include "platform/store/tests/temp_folder.h"
#include "tests/support/random_bytes.h"

namespace pictavo {
namespace {

using store::testing::TempFolder;
using store::testing::WriteBytes;

constexpr char kAbsent[] = "<absent>";
const char* const kKeys[] = {"Directory", "Timer", "Color", "Loop", "Cursor", "Frame"};

struct HostileFile {
  std::string name;
  std::string bytes;
  std::map<std::string, std::string> readable;  // every other key must be absent
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const HostileFile& c, std::ostream* out) { *out << ::testing::PrintToString(c.name); }


using test_support::RandomBytes;

const std::string kEightMegabytes(8 * 1024 * 1024, 'a');

std::vector<HostileFile> HostileFiles() {
  using namespace std::string_literals;
  return {
      {"Empty", "", {}},
      {"OnlyLineEnds", "\n\n\r\r\r\n", {}},
      // QSettings reads an open quote to the end of the file.
      {"TruncatedInAQuote", "[Startup]\nDirectory=/home/u/pics\nTimer=\" 1", {{"Directory", "/home/u/pics"}, {"Timer", " 1"}}},
      {"TruncatedInAHeader", "[Startup]\nTimer=5\n[Sta", {{"Timer", "5"}}},
      {"TruncatedInAKey", "[Startup]\nTimer=5\nCol", {{"Timer", "5"}}},
      // QSettings drops the half character at the end of the file.
      {"TruncatedInAUtf8Character", "[Startup]\nLoop=1\nDirectory=/写\xE7\x9C", {{"Loop", "1"}, {"Directory", "/写"}}},
      {"OpenHeader", "[", {}},
      // Keys with a control character or "%" that QSettings writes back merged.
      {"KeysThatMergeOnWriting", "[General]\n\x02k=a\\Tb\n[;\xBD]\n\x02k=c\n%k=v\n[Startup]\nLoop=0\n", {{"Loop", "0"}}},
      // QSettings writes a U+FEFF after an escape back, but drops it on reading.
      {"ByteOrderMarkAfterAnEscape", "[Startup]\nLoop=0\nx=\\1F\x07\xEF\xBB\xBF;\n", {{"Loop", "0"}}},
      // QSettings reads a backslash in a key as a group, which a save then
      // writes under that group: read as it will be kept.
      {"GroupInAKeyName", "[General]\r\nStartup\\Timer=3.4\r\n[%General]\n", {{"Timer", "3.4"}}},
      // Lines without a key under broken headers: QSettings reads them as keys
      // with empty names, which it cannot write back.
      {"KeylessLinesUnderOpenHeaders", "\n=___*Ti=___*Ti=m\n[\n=m\n[\n[Startup]\nLoop=1\n", {{"Loop", "1"}}},
      {"RandomBytes", RandomBytes(64 * 1024, 7), {}},
      {"RandomBytesAfterGoodLines", "[Startup]\nTimer=5\n" + RandomBytes(4096, 11), {{"Timer", "5"}}},
      {"NulBytesOnly", std::string(4096, '\0'), {}},
      {"NulInAValue", "[Startup]\nTimer=1\0 0\nColor=255\n"s, {{"Color", "255"}}},
      {"NulInAKey", "[Startup]\nTi\0mer=1\n"s, {}},
      {"InvalidUtf8Value", "[Startup]\nDirectory=/home/\xFF\xFE\nLoop=1\n", {{"Loop", "1"}}},
      {"InvalidUtf8Header", "[St\xFF" "artup]\nTimer=5\n", {}},
      {"Utf16File", "\xFF\xFE[\0S\0t\0a\0r\0t\0u\0p\0]\0\n\0T\0i\0m\0e\0r\0=\0\x35\0"s, {}},
      {"KeyRepeated", "[Startup]\nTimer=3\nTimer=5\n[Startup]\nTimer=7\n", {{"Timer", "7"}}},
      {"TwentyDigits", "[Startup]\nColor=12345678901234567890\n", {{"Color", "12345678901234567890"}}},
      {"EightMegabyteLine", "[Startup]\nDirectory=" + kEightMegabytes + "\nTimer=7\n", {{"Timer", "7"}}},
      {"EightMegabytesWithoutLineEnd", "[Startup]\nTimer=7\n" + kEightMegabytes, {{"Timer", "7"}}},
      {"EightMegabyteHeaderHidesWhatFollows", "[Startup]\nTimer=3\n[" + kEightMegabytes + "]\nTimer=9\nLoop=1\n",
       {{"Timer", "3"}}},
      {"CrLf", "[Startup]\r\nTimer=\" 10\"\r\nFrame=0\r\n", {{"Timer", " 10"}, {"Frame", "0"}}},
      {"ByteOrderMark", "\xEF\xBB\xBF[Startup]\nCursor=1\n", {{"Cursor", "1"}}},
      {"TwoByteOrderMarks", "\xEF\xBB\xBF\xEF\xBB\xBF[Startup]\nCursor=1\n", {}},
      // Control characters are text to QSettings; the restore judges the value.
      {"TerminalEscapes", "[Startup]\nTimer=\x1B[31m5\nLoop=1\n", {{"Timer", "\x1B[31m5"}, {"Loop", "1"}}},
      {"UnquotedComma", "[Startup]\nDirectory=/a,b\n", {}},
      {"TypedValue", "[Startup]\nColor=@Variant(\\0\\0\\0\\x7f)\n", {}},
      // Bytes, as the store writes a folder's name that is no UTF-8 (escaped);
      // QSettings reads a raw byte that is no UTF-8 in them as "?"; not with a NUL.
      {"Bytes", "[Startup]\nDirectory=@ByteArray(/caf\\xe9\xE9)\nLoop=@ByteArray(1\\0)\n", {{"Directory", "/caf\xE9?"}}},
      // QSettings drops a backslash and the letter after it that make no escape.
      {"UnknownEscape", "[Startup]\nDirectory=C:\\Pictures\n", {{"Directory", "C:ictures"}}},
      {"LoneSurrogate", "[Startup]\nDirectory=\\xd800\n", {}},
      // QSettings keeps the last four digits of an endless \x escape: U+9999.
      {"EndlessEscape", "[Startup]\nTimer=\\x" + std::string(60000, '9') + "\n", {{"Timer", "\xE9\xA6\x99"}}},
      // An odd number of quotes opens one that runs to the end of the file.
      {"ManyQuotes", "[Startup]\nTimer=" + std::string(10001, '"') + "\nFrame=0\n", {{"Timer", "\nFrame=0\n"}}},
      {"ManyLines", std::string(200000, '\n') + "[Startup]\nLoop=1\n", {{"Loop", "1"}}},
  };
}

class HostileSettingsFileTest : public ::testing::TestWithParam<HostileFile> {};

TEST_P(HostileSettingsFileTest, UnreadableKeysAreAbsentAndASaveStillWorks) {
  TempFolder folder;
  const std::string path = folder / "Pictavo.ini";
  WriteBytes(path, GetParam().bytes);
  IniSettingsStore store(path);
  auto expected = [&](const std::string& key) {
    const auto found = GetParam().readable.find(key);
    return found == GetParam().readable.end() ? std::string(kAbsent) : found->second;
  };
  for (const char* key : kKeys) {
    EXPECT_EQ(store.GetSetting("Pictavo", "Startup", key, kAbsent), expected(key)) << key;
  }
  EXPECT_FALSE(store.ReadFailed()) << "a file that was read is saved to";

  store.SaveSetting("Pictavo", "Startup", "Timer", " 10");
  IniSettingsStore reopened(path);
  EXPECT_EQ(reopened.GetSetting("Pictavo", "Startup", "Timer", kAbsent), " 10");
  for (const char* key : kKeys) {
    if (std::string(key) != "Timer") {
      EXPECT_EQ(reopened.GetSetting("Pictavo", "Startup", key, kAbsent), expected(key)) << key;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, HostileSettingsFileTest, ::testing::ValuesIn(HostileFiles()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace pictavo
