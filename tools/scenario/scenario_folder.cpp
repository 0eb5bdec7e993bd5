/*
 * Creates a uniquely named folder when the object is made and deletes it with its contents when
 * the object goes.
 */
#include "tools/scenario/scenario_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "tools/scenario/scenario_errors.h"

namespace pictavo::scenario {

namespace fs = std::filesystem;

ScenarioFolder::ScenarioFolder() {
  std::error_code error;
  fs::path base = fs::temp_directory_path(error);
  if (error) base = "/tmp";
  std::string pattern = (base / "pictavo-scenario-XXXXXX").string();
  // mkdtemp writes the final name over the X characters, so it needs a writable, null-terminated
  // buffer.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!::mkdtemp(buffer.data())) throw ScenarioError("cannot make a temporary folder under " + base.string());
  // The canonical form, so that paths the program builds match $ROOT exactly.
  path_ = fs::canonical(buffer.data(), error).string();
  if (error) path_ = buffer.data();
}

ScenarioFolder::~ScenarioFolder() {
  // With an error code the removal reports failure without throwing out of the destructor.
  std::error_code error;
  fs::remove_all(path_, error);
}

}  // namespace pictavo::scenario
