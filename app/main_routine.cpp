// Main: the program's start.
#include "app/module1.h"

namespace pictavo::app {

void Module1::Main() {}

}  // namespace pictavo::app
