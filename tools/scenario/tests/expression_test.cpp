/*
 * Checks how expressions are split, parsed and evaluated, using a table of names in place of a
 * running program. EvaluateText takes one expression through ParseExpressionRow and Evaluate, and
 * the value tests build on it. The row and comparison tests stop at the parser and look at the
 * pieces of text it returns. Throughout, $ROOT stands for "/r".
 */
#include <gtest/gtest.h>

#include <map>

#include "tools/scenario/expression_evaluator.h"
#include "tools/scenario/expression_parser.h"
#include "tools/scenario/scenario_errors.h"

namespace pictavo::scenario {
namespace {

// Names from a table; Form2 is not loaded; calls are echoed back.
class TableNames : public NameSource {
 public:
  // Builds one flat key for the table: the parts Form1, File1, List with index 0 become
  // "Form1.File1.List(0)".
  QueryValue Name(const std::vector<std::string>& parts, std::optional<int> index) override {
    std::string name;
    for (const std::string& part : parts) name += (name.empty() ? "" : ".") + part;
    if (index) name += "(" + std::to_string(*index) + ")";
    // Answered before the lookup, so every property of Form2 counts as not loaded instead of
    // raising an unknown name.
    if (parts[0] == "Form2") return QueryValue::NotLoaded();
    const auto found = values.find(name);
    if (found == values.end()) throw ScenarioError("unknown name " + name);
    return found->second;
  }
  QueryValue Loaded(const std::string& form) override { return Value(form == "Form1"); }
  // Joins the function and its text arguments with bars, which lets a test see what the evaluator
  // passed on: Setting("Timer") gives "Setting|Timer". Arguments that are not text show as "?".
  QueryValue Call(const std::string& function, const std::vector<Value>& arguments) override {
    std::string echo = function;
    for (const Value& argument : arguments) echo += "|" + (argument.IsText() ? argument.AsText() : "?");
    return Value(echo);
  }

  std::map<std::string, Value> values = {
      {"Form1.Height", Value(7365.5f)}, {"Form1.Top", Value(-7365.5f)},   {"Form1.File1.List(0)", Value("a.jpg")},
      {"Form1.File1.List(2)", Value("c.jpg")}, {"Form1.Picture1.Picture.Type", Value(1)},
      {"Screen.Width", Value(15360.0f)},        {"Ended", Value(false)},
  };
};

QueryValue EvaluateText(const std::string& text) {
  TableNames names;
  std::vector<WrittenExpression> row = ParseExpressionRow(text, "/r");
  // This check does not stop the test; at(0) then throws if the row is empty.
  EXPECT_EQ(row.size(), 1u) << text;
  return Evaluate(*row.at(0).expression, names);
}

struct ValueCase {
  const char* text;
  const char* shown;  // as a print shows the result
};

TEST(Expressions, EvaluateToWhatAPrintShows) {
  // Text results are quoted and escaped again by the formatter, so they look like the literals
  // that made them. The Form2 rows show that "not loaded" passes through a sum and a minus sign
  // without raising an error.
  const ValueCase cases[] = {
      {"1 + 2 * 3", "7"},
      {"(1 + 2) * 3", "9"},
      {"10 - 4 - 3", "3"},  // left to right
      {"-4 - -2", "-2"},
      {"+5", "5"},
      {"7 / 2", "3.5"},
      {"1.5e3", "1500"},
      {".25", "0.25"},
      {"0.1 + 0.2", "0.30000000000000004"},
      {R"("a\"b\\c")", R"("a\"b\\c")"},
      {R"("$ROOT/pics")", R"("/r/pics")"},
      {"True", "True"},
      {"False", "False"},
      {"Nothing", "Nothing"},
      {"Ended", "False"},
      {"Form1.Height", "7365.5"},
      {"-Form1.Height", "-7365.5"},
      {"Form1.File1.List(0)", R"("a.jpg")"},
      {"Form1.File1.List(1 + 1)", R"("c.jpg")"},
      {"Form1.Picture1.Picture.Type", "1"},
      {"Form2.Top", "(not loaded)"},
      {"Form2.Top + 1", "(not loaded)"},
      {"-Form2.Height", "(not loaded)"},
      {"Loaded(Form1)", "True"},
      {"Loaded(Form2)", "False"},
      {R"(Setting("Timer"))", R"("Setting|Timer")"},
      {R"(FileKind("$ROOT/a.gif"))", R"("FileKind|/r/a.gif")"},
  };
  for (const ValueCase& c : cases) EXPECT_EQ(FormatQueryValue(EvaluateText(c.text)), c.shown) << c.text;
}

// A single combined with a whole number stays single, while a written fraction such as 0.1 is a
// double and makes the result one. Singles hold whole numbers without gaps only up to 16777216 (2
// to the 24th), so 16777217 rounds to that even neighbour.
TEST(Expressions, SinglePrecisionMeetsWholeNumbersAsTheRunTimeComputesTwips) {
  EXPECT_TRUE(EvaluateText("Form1.Height + 60").Get().IsSingle());
  EXPECT_TRUE(EvaluateText("Screen.Width / 2").Get().IsSingle());
  EXPECT_TRUE(EvaluateText("-Form1.Height").Get().IsSingle());
  EXPECT_FALSE(EvaluateText("Form1.Height + 0.1").Get().IsSingle());
  EXPECT_FALSE(EvaluateText("2 * 3").Get().IsSingle());
  // 16777217 is no single: the sum is computed in single precision.
  EXPECT_EQ(FormatQueryValue(EvaluateText("Screen.Width * 0 + 16777217")), "16777216");
}

TEST(Expressions, RejectArithmeticOnWhatIsNoNumber) {
  // Unknown.Name fails in the table, the others in the parser or evaluator. Division by zero
  // raises instead of giving infinity, an index must be a whole number, and Loaded takes a bare
  // form name, neither quoted nor dotted.
  const char* bad[] = {R"("a" + 1)", "True * 2", "Nothing - 1", "-\"a\"", "1 / 0", "Unknown.Name",
                       "Form1.File1.List(\"x\")", "Form1.File1.List(0.5)", "Loaded(\"Form1\")", "Loaded(Form1.X)"};
  for (const char* text : bad) EXPECT_THROW(EvaluateText(text), ScenarioError) << text;
}

TEST(ExpressionRow, ANewExpressionStartsWhereThePreviousCannotGoOn) {
  // Blanks alone do not separate expressions: "Form1.Height + 1" stays whole because the plus
  // continues it, while "x" cannot follow 1 and so starts the next one.
  const std::vector<WrittenExpression> row =
      ParseExpressionRow(R"(Form1.Top   Form1.Height + 1 "x" (2) FileExists("$ROOT/a"))", "/r");
  // Stops the test on a wrong count, because the lines below index up to row[4].
  ASSERT_EQ(row.size(), 5u);
  EXPECT_EQ(row[0].text, "Form1.Top");
  EXPECT_EQ(row[1].text, "Form1.Height + 1");
  EXPECT_EQ(row[2].text, R"("x")");
  EXPECT_EQ(row[3].text, "(2)");
  EXPECT_EQ(row[4].text, R"(FileExists("$ROOT/a"))");  // as written, $ROOT and all
}

// The blank before the minus does not make it a sign, so the row holds one expression, not two.
TEST(ExpressionRow, AMinusBetweenTwoNamesIsASubtraction) {
  EXPECT_EQ(ParseExpressionRow("Form1.Top -Form1.Height", "/r").size(), 1u);
}

TEST(Comparisons, ReadBothSidesAndTheOperator) {
  const std::pair<const char*, Comparison> cases[] = {
      {"A = B", Comparison::Equal},       {"A <> B", Comparison::NotEqual},      {"A < B", Comparison::Less},
      {"A > B", Comparison::Greater},     {"A <= B", Comparison::LessOrEqual},   {"A >= B", Comparison::GreaterOrEqual},
      {"A=B", Comparison::Equal},         {"A<>B", Comparison::NotEqual},
  };
  for (const auto& [text, comparison] : cases) {
    const WrittenComparison written = ParseComparison(text, "/r");
    EXPECT_EQ(written.comparison, comparison) << text;
    // The stored sides carry no surrounding blanks, whether or not the operator had any around it.
    EXPECT_EQ(written.left.text, "A") << text;
    EXPECT_EQ(written.right.text, "B") << text;
  }
  // Directly after the operator a minus can only be a sign, so it belongs to the right side.
  const WrittenComparison example = ParseComparison("Form1.Top = -Form1.Height", "/r");
  EXPECT_EQ(example.left.text, "Form1.Top");
  EXPECT_EQ(example.right.text, "-Form1.Height");
}

TEST(Comparisons, RejectMalformedText) {
  // Missing sides, second operators, leftover words, unbalanced brackets and broken numbers such
  // as 1..2 or 1e are refused during parsing, before any name is looked up.
  const char* bad[] = {"",       "A",         "A =",          "= B",      "A = B C", "A == B", "A = = B",
                       "(1 = 1", "1 + = 2",   "A. = 1",       "A.1 = 2",  "1x = 1",  "A = @",  "A = \"open",
                       "A = B)", "A(1,) = 2", "A = B = C",    "1..2 = 3", "A = 1e"};
  for (const char* text : bad) EXPECT_THROW(ParseComparison(text, "/r"), ScenarioError) << text;
}

TEST(ExpressionRow, RejectsAnEmptyRowAndStrayTokens) {
  // A comparison sign has no place in a row, and the last text holds the escape \t, which
  // DecodeEscape does not accept.
  const char* bad[] = {"", "   ", ")", "1 +", "A =", "A ,", "(", "\"a\\t\""};
  for (const char* text : bad) EXPECT_THROW(ParseExpressionRow(text, "/r"), ScenarioError) << text;
}

}  // namespace
}  // namespace pictavo::scenario
