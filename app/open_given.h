#pragma once
// The pictures or folders named at the start or by a later start: the first
// one's folder opened in the file selection, and a picture presented.
#include <string>
#include <vector>

namespace pictavo::app {

class Module1;

void OpenGiven(Module1& shared, const std::vector<std::string>& paths);

}  // namespace pictavo::app
