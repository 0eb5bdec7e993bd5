/*
 * Checks the text codec for settings values and keys against tables of raw text paired with its
 * written form. The value and key tables are run in both directions, so changing the writer or the
 * reader alone breaks a row. A further table feeds hand-written forms to the value reader and
 * expects either the text or std::nullopt as a refusal. The tests share no state and can run in
 * any order.
 */
#include "platform/store/ini_text_codec.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pictavo::ini {
namespace {

struct TextCase {
  std::string text;
  std::string written;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const TextCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.text); }


class EscapeValueTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(EscapeValueTest, WritesTheFormQSettingsWritesAndReadsItBack) {
  // The reader is given the expected form from the table, not the writer's own output, so a
  // mistake made alike in both functions cannot cancel itself out.
  EXPECT_EQ(EscapeValue(GetParam().text), GetParam().written);
  EXPECT_EQ(UnescapeValue(GetParam().written), GetParam().text);
}

// Spaces at the ends and the characters ; , = put the value in quotes, while inner quotes and
// backslashes are only escaped. A leading @ is doubled because a single one can begin a typed
// value such as @ByteArray(x). The NUL row passes its length, 3, since a plain C string would end
// at the NUL; its 1 becomes \x31 so that it cannot join the \0 before it.
INSTANTIATE_TEST_SUITE_P(
    Values, EscapeValueTest,
    ::testing::Values(TextCase{"3", "3"}, TextCase{"", ""}, TextCase{" 10", "\" 10\""},
                      TextCase{"10 ", "\"10 \""}, TextCase{"a;b", "\"a;b\""},
                      TextCase{"a,b", "\"a,b\""}, TextCase{"x=y", "\"x=y\""},
                      TextCase{"say \"hi\"", "say \\\"hi\\\""}, TextCase{"C:\\dir", "C:\\\\dir"},
                      TextCase{"tab\there\n", "tab\\there\\n"},
                      // After \x1 a hex digit must be escaped too, or it would join the escape.
                      TextCase{"\x01" "7a", "\\x1\\x37\\x61"},
                      TextCase{std::string("a\0" "1", 3), "a\\0\\x31"},
                      TextCase{"@x", "@@x"}, TextCase{"@ByteArray(x)", "@@ByteArray(x)"},
                      TextCase{"写真 フォルダ", "写真 フォルダ"}, TextCase{"\x7f", "\x7f"}));

class ReadValueTest : public ::testing::TestWithParam<std::pair<std::string, std::optional<std::string>>> {};

TEST_P(ReadValueTest, ReadsHandWrittenFormsOrRefusesThem) {
  // Comparing with an optional keeps a refusal apart from an empty text that was read
  // successfully.
  EXPECT_EQ(UnescapeValue(GetParam().first), GetParam().second) << GetParam().first;
}

// Unquoted spaces at the ends are dropped, but quoted or escaped ones stay. Numeric escapes are
// UTF-16 units: \xd83d\xde00 is 0x10000 + 0x3d * 0x400 + 0x200 = U+1F600, and either half alone is
// refused. \101 is octal for 65, the letter A. \x10000 and \777777 (262143) do not fit in 16 bits.
INSTANTIATE_TEST_SUITE_P(
    Forms, ReadValueTest,
    ::testing::Values(
        std::pair<std::string, std::optional<std::string>>{"  plain text \t", "plain text"},
        std::pair<std::string, std::optional<std::string>>{"\"quoted \"  ", "quoted "},
        std::pair<std::string, std::optional<std::string>>{"\"a\"\"b\"", "ab"},
        std::pair<std::string, std::optional<std::string>>{"\\x65e5\\x672c", "日本"},
        std::pair<std::string, std::optional<std::string>>{"\\xd83d\\xde00", "\xF0\x9F\x98\x80"},
        std::pair<std::string, std::optional<std::string>>{"\\101\\t", "A\t"},
        std::pair<std::string, std::optional<std::string>>{"\\x20", " "},
        std::pair<std::string, std::optional<std::string>>{"@@", "@"},
        std::pair<std::string, std::optional<std::string>>{"@home", "@home"},
        std::pair<std::string, std::optional<std::string>>{"12345678901234567890", "12345678901234567890"},
        // Not plain texts: lists, typed values, broken quotes and escapes, bad bytes.
        std::pair<std::string, std::optional<std::string>>{"a,b", std::nullopt},
        std::pair<std::string, std::optional<std::string>>{"a,", std::nullopt},
        std::pair<std::string, std::optional<std::string>>{"@ByteArray(abc)", std::nullopt},
        std::pair<std::string, std::optional<std::string>>{"@Invalid()", std::nullopt},
        std::pair<std::string, std::optional<std::string>>{"\"open", std::nullopt},
        std::pair<std::string, std::optional<std::string>>{"C:\\Users", std::nullopt},
        std::pair<std::string, std::optional<std::string>>{"ends\\", std::nullopt},
        std::pair<std::string, std::optional<std::string>>{"\\x", std::nullopt},
        std::pair<std::string, std::optional<std::string>>{"\\xd83d", std::nullopt},
        std::pair<std::string, std::optional<std::string>>{"\\xde00", std::nullopt},
        std::pair<std::string, std::optional<std::string>>{"\\x10000", std::nullopt},
        std::pair<std::string, std::optional<std::string>>{"\\777777", std::nullopt},
        std::pair<std::string, std::optional<std::string>>{"caf\xE9", std::nullopt},
        std::pair<std::string, std::optional<std::string>>{"\xC0\xAF", std::nullopt},
        std::pair<std::string, std::optional<std::string>>{"\xED\xA0\x80", std::nullopt},
        std::pair<std::string, std::optional<std::string>>{std::string("a\0b", 3), std::nullopt},
        std::pair<std::string, std::optional<std::string>>{"a\x01", std::nullopt}));

TEST(ValueRoundTripTest, EverySettingFormComesBackExactly) {
  // The list holds C strings, so a text with a NUL inside would be cut short here; the table for
  // EscapeValue covers that case.
  for (const std::string text :
       {"$ROOT/pics", " 10", "3.4", "12632256", "-1", "0", "1", " 7 sec ", "/home/利用者/写真 2024",
        "/data/a=b;c\"d\\e,f", "\"", "\\", ";", "=", "  ", "\t", "\r\n", "\x7f\x01" "f", "@", "@@x",
        "\xF0\x9F\x98\x80"}) {
    const std::string written = EscapeValue(text);
    // A raw line break would end the entry in the file, so "\r\n" has to come out as escapes.
    EXPECT_EQ(written.find_first_of("\r\n"), std::string::npos) << written;
    EXPECT_EQ(UnescapeValue(written), text) << written;
  }
}

struct KeyCase {
  std::string key;
  std::string written;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.key); }


class KeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTest, EscapesLikeQSettingsAndReadsBack) {
  EXPECT_EQ(EscapeKey(GetParam().key), GetParam().written);
  EXPECT_EQ(UnescapeKey(GetParam().written), GetParam().key);
}

// Keys use percent escapes instead of quotes, and a slash turns into a backslash. A character up
// to U+00FF takes two hex digits, as é does with %E9; higher ones take %U and four digits, and
// those above U+FFFF take a surrogate pair.
INSTANTIATE_TEST_SUITE_P(Keys, KeyTest,
                         ::testing::Values(KeyCase{"Timer", "Timer"}, KeyCase{"a_b-c.d", "a_b-c.d"},
                                           KeyCase{"a b", "a%20b"}, KeyCase{"a/b", "a\\b"},
                                           KeyCase{"x=;[", "x%3D%3B%5B"}, KeyCase{"é", "%E9"},
                                           KeyCase{"日", "%U65E5"},
                                           KeyCase{"\xF0\x9F\x98\x80", "%UD83D%UDE00"}));

// A percent sign without two hex digits after it stays literal, and raw UTF-8 is accepted although
// EscapeKey would escape it. Half a surrogate pair or an invalid byte refuses the whole key.
TEST(UnescapeKeyTest, KeepsStrayPercentSignsAndRefusesBrokenText) {
  EXPECT_EQ(UnescapeKey("%zz"), "%zz");
  EXPECT_EQ(UnescapeKey("50%"), "50%");
  EXPECT_EQ(UnescapeKey("%4"), "%4");
  EXPECT_EQ(UnescapeKey("日本"), "日本");
  EXPECT_EQ(UnescapeKey("%UD83D"), std::nullopt);
  EXPECT_EQ(UnescapeKey("%UDE00x"), std::nullopt);
  EXPECT_EQ(UnescapeKey("\xFF"), std::nullopt);
}

TEST(IsValidUtf8Test, AcceptsWellFormedTextOnly) {
  EXPECT_TRUE(IsValidUtf8(""));
  EXPECT_TRUE(IsValidUtf8("ascii"));
  EXPECT_TRUE(IsValidUtf8("ﾏｳｽｶｰｿﾙ非表示"));
  // This is U+10FFFF, the highest code point; the last refused case is the one right after it.
  EXPECT_TRUE(IsValidUtf8("\xF4\x8F\xBF\xBF"));
  EXPECT_FALSE(IsValidUtf8("\x80"));
  EXPECT_FALSE(IsValidUtf8("\xE3\x81"));          // cut short
  EXPECT_FALSE(IsValidUtf8("\xE0\x80\x80"));      // overlong
  EXPECT_FALSE(IsValidUtf8("\xED\xBF\xBF"));      // surrogate
  EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // beyond U+10FFFF
}

}  // namespace
}  // namespace pictavo::ini
