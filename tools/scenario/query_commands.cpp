// print and expect: read the program and the world, never change them.
#include "tools/scenario/command_table.h"
#include "tools/scenario/expression_parser.h"
#include "tools/scenario/scenario_errors.h"
#include "tools/scenario/scenario_names.h"
#include "tools/scenario/scenario_world.h"
#include "tools/scenario/transcript.h"

namespace pictavo::scenario {

namespace {

void Print(ScenarioContext& context, const ScriptLine& line) {
  if (line.words.size() < 2) throw ScenarioError("usage: print EXPR ...");
  // The words include the command itself, hence the 1. Each row entry owns its text, which serves
  // as the label in the output.
  const std::vector<WrittenExpression> row = ParseExpressionRow(line.RestFrom(1), context.world.Root());
  ScenarioNames names(context.world, context.session);
  // Every value is read before any is printed, so that a bad name prints nothing.
  std::vector<std::string> shown;
  for (const WrittenExpression& written : row)
    shown.push_back(written.text + " = " + FormatQueryValue(Evaluate(*written.expression, names)));
  for (const std::string& text : shown) context.transcript.Line(text);
}

// A comparison that does not hold is no exception: it sets expectFailed, writes a FAIL line and
// returns normally. Errors in parsing, in a name or in ordering unlike kinds still go up as
// ScenarioError. Both sides are evaluated first, so a bad name on the right is reported whatever
// the left side gives.
void Expect(ScenarioContext& context, const ScriptLine& line) {
  if (line.words.size() < 2) throw ScenarioError("usage: expect EXPR OP EXPR");
  const WrittenComparison written = ParseComparison(line.RestFrom(1), context.world.Root());
  ScenarioNames names(context.world, context.session);
  const QueryValue actual = Evaluate(*written.left.expression, names);
  const QueryValue wanted = Evaluate(*written.right.expression, names);
  if (Holds(actual, written.comparison, wanted)) return;
  context.expectFailed = true;
  // Equality is left unsaid in the message: "Form1.Top = 10, expected 20", but "Form1.Top = 10,
  // expected > 20" for a greater-than. A window that is not loaded fails even with <> and shows as
  // "(not loaded)".
  const std::string op = written.comparison == Comparison::Equal ? "" : std::string(ComparisonText(written.comparison)) + " ";
  context.transcript.Line("FAIL " + context.fileName + ":" + std::to_string(line.number) + ": " + written.left.text +
                          " = " + FormatQueryValue(actual) + ", expected " + op + FormatQueryValue(wanted));
}

}  // namespace

void AddQueryCommands(CommandTable& table) {
  table["print"] = Print;
  table["expect"] = Expect;
}

}  // namespace pictavo::scenario
