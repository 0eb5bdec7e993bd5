#include "platform/qt/font_configuration_loader.h"

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <thread>

namespace pictavo::qt {
namespace {

std::mutex guard;
std::thread loader;

}  // namespace

FontLoading::FontLoading() {
  std::lock_guard<std::mutex> lock(guard);
  // fontconfig keeps what it loads as its current configuration; Qt's own
  // FcInit finds it there.
  if (!loader.joinable()) loader = std::thread([] { FcInit(); });
}

FontLoading::~FontLoading() { WaitForFontConfiguration(); }

void WaitForFontConfiguration() {
  std::lock_guard<std::mutex> lock(guard);
  if (loader.joinable()) loader.join();
}

}  // namespace pictavo::qt
