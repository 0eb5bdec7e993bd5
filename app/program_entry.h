#pragma once
// The program's entry: the command line read, the desktop started, Main,
// then the files given on the command line opened, or handed to a running
// copy; files later starts hand over opened as they come.
#include <string>
#include <vector>

#include "app/desktop.h"

namespace pictavo::app {

// arguments: the command line's words after the program's name. The exit status.
int RunProgram(const std::vector<std::string>& arguments, Desktop& desktop);

}  // namespace pictavo::app
