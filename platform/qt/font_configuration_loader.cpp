#include "platform/qt/font_configuration_loader.h"

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <thread>

namespace pictavo::qt {
namespace {

std::mutex guard;
std::thread loader;

}  // namespace

void StartLoadingFontConfiguration() {
  std::lock_guard<std::mutex> lock(guard);
  if (loader.joinable()) return;
  // fontconfig keeps the configuration it loads as the current one; Qt's
  // later FcInit finds it there.
  loader = std::thread([] { FcInit(); });
}

void WaitForFontConfiguration() {
  std::lock_guard<std::mutex> lock(guard);
  if (loader.joinable()) loader.join();
}

}  // namespace pictavo::qt
