/*
 * Checks how a script text is cut up before it runs. ReadScript picks out the numbered lines,
 * SplitWords turns a line into decoded words with $ROOT filled in, and RestFrom uses the positions
 * of those words to give back the raw text.
 */
#include "tools/scenario/script_line.h"

#include <gtest/gtest.h>

#include "tools/scenario/scenario_errors.h"

namespace pictavo::scenario {
namespace {

// "/r" plays the scenario's folder, so $ROOT/pics becomes /r/pics.
std::vector<std::string> Texts(const std::string& line) {
  std::vector<std::string> texts;
  for (const Word& word : SplitWords(line, "/r")) texts.push_back(word.text);
  return texts;
}

struct SplitCase {
  std::string line;
  std::vector<std::string> words;
};

// Quotes may open in the middle of a word, which keeps Setting("My Key") in one piece, and ""
// gives an empty word instead of none. A # inside a word is plain text.
TEST(SplitWords, SplitsAtBlanksAndDecodesQuotedParts) {
  const SplitCase cases[] = {
      {"key Down", {"key", "Down"}},
      {"  print \t A   ", {"print", "A"}},
      {R"(write a.txt "two  words")", {"write", "a.txt", "two  words"}},
      {R"(setting K "q\"b\\s\r\n")", {"setting", "K", "q\"b\\s\r\n"}},
      {R"(write x "")", {"write", "x", ""}},
      {R"(print Setting("My Key") 2)", {"print", "Setting(My Key)", "2"}},
      {R"(write a\b c)", {"write", "a\\b", "c"}},  // a backslash outside quotes is itself
      {"mkdir $ROOT/pics", {"mkdir", "/r/pics"}},
      {R"(setting Directory "$ROOT/my pics")", {"setting", "Directory", "/r/my pics"}},
      {"print a#b", {"print", "a#b"}},
      {"# a comment", {}},
      {"   # indented comment", {}},
      {"", {}},
      {" \t ", {}},
  };
  for (const SplitCase& c : cases) EXPECT_EQ(Texts(c.line), c.words) << c.line;
}

// Positions count from zero in the raw line and include the quotes: "cancel" starts at 12, and its
// 8 characters put the end at 20, one past the last. Both words decode to cancel, so only the flag
// tells them apart.
TEST(SplitWords, KeepsWherEachWordStandsAndWhetherItWasQuoted) {
  const std::vector<Word> words = SplitWords(R"(answer save "cancel" cancel)", "/r");
  ASSERT_EQ(words.size(), 4u);
  EXPECT_EQ(words[2].begin, 12u);
  EXPECT_EQ(words[2].end, 20u);
  EXPECT_TRUE(words[2].quoted);
  EXPECT_FALSE(words[3].quoted);
}

TEST(SplitWords, RejectsUnclosedQuotesAndUnknownEscapes) {
  const char* bad[] = {R"(write x "open)", R"(write x "ends in a backslash\)", R"(write x "\t")",
                       R"(write x "a\qb")", R"(print Setting("x)"};
  for (const char* line : bad) EXPECT_THROW(SplitWords(line, "/r"), ScenarioError) << line;
}

// Skipped lines still count, hence 1, 4 and 6. The carriage return is dropped but leading blanks
// stay.
TEST(ReadScript, NumbersLinesFromOneAndSkipsBlanksAndComments) {
  const std::vector<ScriptLine> lines = ReadScript("start\r\n\n# note\n  key Down\r\n\nend-without-newline");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].number, 1);
  EXPECT_EQ(lines[0].text, "start");
  EXPECT_EQ(lines[1].number, 4);
  EXPECT_EQ(lines[1].text, "  key Down");
  EXPECT_EQ(lines[2].number, 6);
}

TEST(ReadScript, AnEmptyTextHasNoLines) { EXPECT_TRUE(ReadScript("").empty()); }

TEST(ReplaceRoot, ReplacesEveryOccurrence) {
  EXPECT_EQ(ReplaceRoot("$ROOT/a:$ROOT", "/tmp/x"), "/tmp/x/a:/tmp/x");
  EXPECT_EQ(ReplaceRoot("$ROO", "/tmp/x"), "$ROO");
  EXPECT_EQ(ReplaceRoot("", "/tmp/x"), "");
}

// The words must be split from the same text, since RestFrom relies on their positions. An index
// past the last word gives an empty text.
TEST(ScriptLine, RestFromStartsAtTheWordAsWritten) {
  ScriptLine line{1, R"(expect  Setting("A") = "$ROOT")", {}};
  line.words = SplitWords(line.text, "/r");
  EXPECT_EQ(line.RestFrom(1), R"(Setting("A") = "$ROOT")");
  EXPECT_EQ(line.RestFrom(9), "");
}

}  // namespace
}  // namespace pictavo::scenario
