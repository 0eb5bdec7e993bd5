/*
 * Checks how IniDocument parses, searches, edits and writes back INI text, all in memory. Two
 * tables drive most of it: a lookup case parses a file and compares what Find returns, an edit
 * case compares the whole serialized text after Set and then parses that text again to look the
 * value up. Separate tests cover the bound on line length and the exact output of a document that
 * was not edited.
 */
#include "platform/store/ini_document.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pictavo::ini {
namespace {

struct FindCase {
  std::string name;
  std::string file;
  // An empty group is the root, which holds the keys before the first header and those under
  // [general].
  std::string group;
  std::string key;
  // No value means the key must be absent, which is not the same as empty: "Timer=" gives "", but
  // a line "Timer" without the equals sign gives nothing.
  std::optional<std::string> expected;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const FindCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.name); }


class FindTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindTest, FindsWhatQSettingsWouldRead) {
  EXPECT_EQ(IniDocument::Parse(GetParam().file).Find(GetParam().group, GetParam().key),
            GetParam().expected);
}

// The last copy of a key decides even when it cannot be read: Timer=3 followed by Timer="5 with
// its quote left open gives nothing, not 3. A header without its closing bracket hides the keys
// below it until the next good header. A group really called General is spelled [%General], since
// the plain name means the root.
INSTANTIATE_TEST_SUITE_P(
    Files, FindTest,
    ::testing::Values(
        FindCase{"Plain", "[Startup]\nTimer=3\n", "Startup", "Timer", "3"},
        FindCase{"OtherSection", "[Other]\nTimer=3\n", "Startup", "Timer", std::nullopt},
        FindCase{"KeysAreCaseSensitive", "[Startup]\ntimer=3\n", "Startup", "Timer", std::nullopt},
        FindCase{"BlanksAroundKeyAndHeader", "  [ Startup ]  \n  Timer  =  5  \n", "Startup", "Timer", "5"},
        FindCase{"CommentAfterValue", "[Startup]\nTimer=5 ; five seconds\n", "Startup", "Timer", "5"},
        FindCase{"SemicolonInQuotes", "[Startup]\nTimer=\"5;6\"\n", "Startup", "Timer", "5;6"},
        FindCase{"CommentLine", "[Startup]\n;Timer=5\n", "Startup", "Timer", std::nullopt},
        FindCase{"EqualsInValue", "[Startup]\nDirectory=\"/a=b\"\n", "Startup", "Directory", "/a=b"},
        FindCase{"EmptyValue", "[Startup]\nTimer=\n", "Startup", "Timer", ""},
        FindCase{"LineWithoutEquals", "[Startup]\nTimer\n", "Startup", "Timer", std::nullopt},
        FindCase{"LastCopyWins", "[Startup]\nTimer=3\nTimer=5\n", "Startup", "Timer", "5"},
        FindCase{"SectionsMerge", "[Startup]\nTimer=3\n[Other]\nx=1\n[Startup]\nColor=9\n", "Startup",
                 "Timer", "3"},
        FindCase{"UnreadableLastCopyIsAbsent", "[Startup]\nTimer=3\nTimer=\"5\n", "Startup", "Timer",
                 std::nullopt},
        FindCase{"RootGroupBeforeHeaders", "Timer=3\n[Startup]\n", "", "Timer", "3"},
        FindCase{"GeneralIsTheRoot", "[general]\nTimer=3\n", "", "Timer", "3"},
        FindCase{"PercentGeneralIsAGroup", "[%General]\nTimer=3\n", "General", "Timer", "3"},
        FindCase{"BackslashInKeyIsAGroup", "[General]\nStartup\\Timer=7\n", "Startup", "Timer", "7"},
        FindCase{"EscapedSectionName", "[My%20Group]\nk=v\n", "My Group", "k", "v"},
        FindCase{"HeaderWithoutBracketHidesKeys", "[Startup\nTimer=3\n", "Startup", "Timer", std::nullopt},
        FindCase{"NextHeaderEndsTheHiding", "[Bad\nTimer=1\n[Startup]\nTimer=3\n", "Startup", "Timer", "3"},
        FindCase{"CrLfAndLoneCr", "[Startup]\r\nTimer=3\rColor=9\r\n", "Startup", "Color", "9"},
        FindCase{"ByteOrderMark", "\xEF\xBB\xBF[Startup]\nTimer=3", "Startup", "Timer", "3"},
        FindCase{"JapaneseKey", "[Startup]\n%U8A2D%U5B9A=1\n", "Startup", "設定", "1"}),
    [](const auto& info) { return info.param.name; });

TEST(IniDocumentTest, LinesLongerThanTheBoundAreNotRead) {
  const std::string longValue(kMaxLineBytes, 'a');
  // "D=" takes two bytes, so a value two bytes short of the bound makes a line of exactly
  // kMaxLineBytes, the longest that is still read. The line end does not count.
  const IniDocument fits = IniDocument::Parse("[Startup]\nD=" + longValue.substr(2) + "\n");
  EXPECT_EQ(fits.Find("Startup", "D"), longValue.substr(2));
  // With the full value the line is two bytes over the bound. Only that line is lost; Timer on the
  // next one is still found.
  const IniDocument tooLong = IniDocument::Parse("[Startup]\nD=" + longValue + "\nTimer=4\n");
  EXPECT_EQ(tooLong.Find("Startup", "D"), std::nullopt);
  EXPECT_EQ(tooLong.Find("Startup", "Timer"), "4");
  // An overlong header still ends the section before it. If it were skipped like an overlong
  // entry, Timer=4 would wrongly be read as part of Startup.
  const IniDocument longHeader = IniDocument::Parse("[Startup]\n[" + longValue + "]\nTimer=4\n");
  EXPECT_EQ(longHeader.Find("Startup", "Timer"), std::nullopt);
}

struct SetCase {
  std::string name;
  std::string before;
  std::string group;
  std::string key;
  std::string value;
  // The complete file expected after the edit, so a changed line end, comment or junk byte
  // elsewhere fails the case too.
  std::string after;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const SetCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.name); }


class SetTest : public ::testing::TestWithParam<SetCase> {};

TEST_P(SetTest, ChangesOnlyTheEntryAndKeepsEveryOtherLine) {
  IniDocument document = IniDocument::Parse(GetParam().before);
  document.Set(GetParam().group, GetParam().key, GetParam().value);
  EXPECT_EQ(document.Serialize(), GetParam().after);
  // Reading the result back shows that the quoting and escaping Set chose give the same value
  // again, and that no other copy of the key overrides it.
  EXPECT_EQ(IniDocument::Parse(document.Serialize()).Find(GetParam().group, GetParam().key),
            GetParam().value);
}

// A replaced line is written anew, so "Timer = 3 ; old" becomes "Timer=4" without its spacing and
// comment. A new key goes after the last entry of the section's last block, ahead of any blank
// line that follows, and takes over the file's CR LF line ends. A block hidden by a broken header
// is not edited; a fresh section is added at the end. The junk case gives its lengths, 18 and 26
// bytes, because its text holds a NUL that would otherwise cut it short.
INSTANTIATE_TEST_SUITE_P(
    Edits, SetTest,
    ::testing::Values(
        SetCase{"EmptyFile", "", "Startup", "Timer", " 10", "[Startup]\nTimer=\" 10\"\n"},
        SetCase{"ReplacesInPlace", "; mine\n[Startup]\nTimer = 3 ; old\nColor=1\n", "Startup", "Timer",
                "4", "; mine\n[Startup]\nTimer=4\nColor=1\n"},
        SetCase{"DropsEarlierCopies", "[Startup]\nTimer=1\nColor=1\nTimer=2\n", "Startup", "Timer", "3",
                "[Startup]\nColor=1\nTimer=3\n"},
        SetCase{"ReplacesAnUnreadableValue", "[Startup]\nTimer=\"5\n", "Startup", "Timer", "5",
                "[Startup]\nTimer=5\n"},
        SetCase{"AddsAfterTheSectionsLastEntry", "[Startup]\nTimer=3\n\n[Other]\nx=\xFF\n", "Startup",
                "Loop", "1", "[Startup]\nTimer=3\nLoop=1\n\n[Other]\nx=\xFF\n"},
        SetCase{"AddsToTheLastBlockOfTheSection", "[Startup]\na=1\n[X]\n[Startup]\nb=2\n", "Startup", "c",
                "3", "[Startup]\na=1\n[X]\n[Startup]\nb=2\nc=3\n"},
        SetCase{"AddsASectionAfterABlankLine", "[Other]\nx=1", "Startup", "Loop", "0",
                "[Other]\nx=1\n\n[Startup]\nLoop=0\n"},
        SetCase{"KeepsCrLfAndTheByteOrderMark", "\xEF\xBB\xBF[Startup]\r\nTimer=3\r\n", "Startup", "Color",
                "12632256", "\xEF\xBB\xBF[Startup]\r\nTimer=3\r\nColor=12632256\r\n"},
        SetCase{"KeepsGarbageLines", std::string("\x01\x02\0junk\n[Startup]\n", 18), "Startup", "Frame", "1",
                std::string("\x01\x02\0junk\n[Startup]\nFrame=1\n", 26)},
        SetCase{"AddsAfterAHeaderWithoutANewLine", "[Startup]", "Startup", "Cursor", "0",
                "[Startup]\nCursor=0\n"},
        SetCase{"SkipsAHiddenBlock", "[Startup\nTimer=1\n", "Startup", "Timer", "2",
                "[Startup\nTimer=1\n\n[Startup]\nTimer=2\n"},
        SetCase{"RootGroupGoesFirst", "[Startup]\nTimer=1\n", "", "Version", "1",
                "Version=1\n[Startup]\nTimer=1\n"},
        SetCase{"GroupNamedGeneral", "", "General", "k", "v", "[%General]\nk=v\n"},
        SetCase{"QuotesAndEscapes", "", "Startup", "Directory", "/a \"b\"\\c=d;",
                "[Startup]\nDirectory=\"/a \\\"b\\\"\\\\c=d;\"\n"}),
    [](const auto& info) { return info.param.name; });

TEST(IniDocumentTest, UnchangedDocumentSerializesByteForByte) {
  // The third text mixes lone CR, CR LF and LF, and the last one needs its length of 29 because of
  // the NUL near its end.
  for (const std::string& file : {std::string(""), std::string("\xEF\xBB\xBF"), std::string("x\r\r\n\n\r"),
                                 std::string("[Startup]\nTimer=\"5\n[bad\n\xFF\xFE=\x00\x01", 29)}) {
    // Without a Set nothing is normalized: a missing final line end is not added, although Set
    // adds one when it appends after such a line.
    EXPECT_EQ(IniDocument::Parse(file).Serialize(), file);
  }
}

}  // namespace
}  // namespace pictavo::ini
