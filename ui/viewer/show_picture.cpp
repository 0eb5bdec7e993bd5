// ShowPicture and ReturnToFileSelection: into the viewer and back.
#include "app/module1.h"

namespace pictavo::app {

void Module1::ShowPicture() {}
void Module1::ReturnToFileSelection() {}

}  // namespace pictavo::app
