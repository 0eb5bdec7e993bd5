/*
 * Builds the table of commands from its three groups, and checks the words of a command's line:
 * how many there are, and whether one is a whole number within bounds. A failed check raises
 * ScenarioError, so code after it can use the words without looking again.
 */
#include "tools/scenario/command_table.h"

#include <charconv>

#include "tools/scenario/scenario_errors.h"

namespace pictavo::scenario {

CommandTable AllCommands() {
  CommandTable table;
  AddWorldCommands(table);
  AddActionCommands(table);
  AddQueryCommands(table);
  return table;
}

void RequireArguments(const ScriptLine& line, size_t count, const char* usage) {
  RequireArguments(line, count, count, usage);
}

void RequireArguments(const ScriptLine& line, size_t least, size_t most, const char* usage) {
  // The command itself is words[0], so the line must not be empty: size() - 1 would wrap round.
  const size_t given = line.words.size() - 1;
  if (given < least || given > most) throw ScenarioError(std::string("usage: ") + usage);
}

int64_t WholeNumber(const Word& word, int64_t least, int64_t most, const char* what) {
  int64_t value = 0;
  const char* first = word.text.data();
  const char* last = first + word.text.size();
  const auto [ptr, error] = std::from_chars(first, last, value);
  // "12x" stops short of last and is refused; so are "+5" and numbers beyond 64 bits.
  if (word.text.empty() || error != std::errc() || ptr != last)
    throw ScenarioError(std::string(what) + " must be a whole number, not \"" + word.text + "\"");
  if (value < least || value > most)
    throw ScenarioError(std::string(what) + " must lie between " + std::to_string(least) + " and " +
                        std::to_string(most));
  return value;
}

}  // namespace pictavo::scenario
