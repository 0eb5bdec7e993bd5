// pictavo-scenario FILE...: runs each scenario and prints its transcript.
#include <iostream>
#include <string>
#include <vector>

#include "tools/scenario/app_scenario_program.h"
#include "tools/scenario/library_picture_files.h"
#include "tools/scenario/scenario_runner.h"

// Without a file it prints the usage to the error stream and returns 2; otherwise the runner's
// result becomes the exit status.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: pictavo-scenario FILE...\n";
    return 2;
  }
  const std::vector<std::string> files(argv + 1, argv + argc);
  pictavo::scenario::LibraryPictureFiles pictures;
  // The setup holds a plain pointer to pictures, which therefore has to live until the run is
  // over.
  pictavo::scenario::ScenarioSetup setup{pictavo::scenario::MakeAppProgram, &pictures};
  return pictavo::scenario::RunScenarioFiles(files, setup, std::cout);
}
