#include "platform/qt/services/font_configuration.h"

#include <fontconfig/fontconfig.h>

namespace pictavo::qt {
namespace {

// A configuration without a cache folder would rescan every font folder;
// fontconfig's own start knows the fall-back folders for that case.
bool HasCacheFolder(FcConfig* configuration) {
  FcStrList* folders = FcConfigGetCacheDirs(configuration);
  if (folders == nullptr) return false;
  const bool any = FcStrListNext(folders) != nullptr;
  FcStrListDone(folders);
  return any;
}

}  // namespace

void LoadFontConfiguration() {
  FcConfig* configuration = FcConfigCreate();
  if (configuration == nullptr) return;
  // The same files in the same order as fontconfig's start: FONTCONFIG_FILE
  // or fonts.conf with everything it includes. A configuration it cannot
  // read is reported by fontconfig's own start, once.
  if (FcConfigParseAndLoad(configuration, nullptr, FcFalse) && HasCacheFolder(configuration) &&
      FcConfigBuildFonts(configuration))
    FcConfigSetCurrent(configuration);  // which keeps a reference of its own
  FcConfigDestroy(configuration);
}

}  // namespace pictavo::qt
