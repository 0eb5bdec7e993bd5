#pragma once
// The commands of a scenario by name, and what every command needs: the
// world, the program's run, the transcript, and the words of its line.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "tools/scenario/script_line.h"

namespace pictavo::scenario {

class ProgramSession;
class ScenarioWorld;
class Transcript;

struct ScenarioContext {
  ScenarioWorld& world;
  ProgramSession& session;
  Transcript& transcript;
  std::string fileName;  // as given on the command line, for FAIL lines
  bool expectFailed = false;
};

using Command = std::function<void(ScenarioContext&, const ScriptLine&)>;
using CommandTable = std::map<std::string, Command>;

void AddWorldCommands(CommandTable& table);
void AddActionCommands(CommandTable& table);
void AddQueryCommands(CommandTable& table);
CommandTable AllCommands();

// Argument helpers; each raises ScenarioError with the command's usage.
// The line has exactly count words after the command.
void RequireArguments(const ScriptLine& line, size_t count, const char* usage);
// Between least and most words after the command.
void RequireArguments(const ScriptLine& line, size_t least, size_t most, const char* usage);
int64_t WholeNumber(const Word& word, int64_t least, int64_t most, const char* what);

}  // namespace pictavo::scenario
