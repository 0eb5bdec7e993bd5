#pragma once
// The real program as the runner starts it.
#include "tools/scenario/scenario_program.h"

namespace pictavo::scenario {

std::unique_ptr<ScenarioProgram> MakeAppProgram(Runtime& runtime);

}  // namespace pictavo::scenario
