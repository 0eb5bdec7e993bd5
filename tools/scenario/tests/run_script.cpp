/*
 * Runs a script text through a ScenarioRunner with the test program and fake pictures, returning
 * its status and captured output.
 */
#include "tools/scenario/tests/run_script.h"

#include <sstream>

#include "tools/scenario/tests/fake_picture_files.h"
#include "tools/scenario/tests/test_program.h"

namespace pictavo::scenario::testing {

ScenarioSetup TestSetup() {
  // Static because the setup holds only its address, so it must outlive the call.
  static FakePictureFiles pictures;  // stateless
  return ScenarioSetup{MakeTestProgram, &pictures};
}

ScriptResult RunScript(const std::string& text, const std::string& baseFolder) {
  std::ostringstream out;
  ScenarioRunner runner(TestSetup(), out);
  const ScenarioStatus status = runner.RunText("t.scn", text, baseFolder);
  return {status, out.str()};
}

}  // namespace pictavo::scenario::testing
