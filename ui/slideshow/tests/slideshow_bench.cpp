// A slideshow over 20 large JPEGs (6000 x 4000, camera-like noise) at a
// 1-second interval, on the headless backend with the real picture library.
// Each tick's presentation (load, layout, show) must end well within the
// interval, so that every picture is on screen on time:
//   figure slideshow-24mp-jpeg slowest=S unit=ms median=M interval=1000
// Exit status 1 when a presentation took the whole interval or a picture was
// not the one the show should present at that tick.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ui/shared/module1.h"
#include "platform/headless/headless_backend.h"
#include "platform/pictures/picture_library.h"
#include "platform/pictures/samples/sample_pictures.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/settings_store.h"
#include "platform/runtime/user_input.h"
#include "ui/file_selection/form1.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

class FixedSettings : public pictavo::SettingsStore {
 public:
  explicit FixedSettings(std::map<std::string, std::string> values) : values_(std::move(values)) {}
  std::string GetSetting(const std::string&, const std::string&, const std::string& key,
                         const std::string& defaultValue) override {
    const auto found = values_.find(key);
    return found == values_.end() ? defaultValue : found->second;
  }
  void SaveSetting(const std::string&, const std::string&, const std::string&, const std::string&) override {}

 private:
  std::map<std::string, std::string> values_;
};

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::max(2, std::atoi(argv[1])) : 20;
  constexpr int kIntervalMs = 1000;

  char pattern[] = "/tmp/pictavo-slideshow-bench-XXXXXX";
  const std::string root = mkdtemp(pattern);
  fs::create_directories(root + "/app");
  fs::create_directories(root + "/pics");
  // One camera-like file, copied: every copy is a file of its own to load.
  const std::string first = root + "/pics/photo01.jpg";
  pictavo::pictures::WriteSamplePicture(first, "jpeg", 6000, 4000);
  std::vector<std::string> paths = {first};
  for (int i = 2; i <= count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/pics/photo%02d.jpg", i);
    paths.push_back(root + name);
    fs::copy_file(first, paths.back());
  }

  pictavo::pictures::FilePictureStore pictures;
  FixedSettings settings({{"Directory", root + "/pics"}, {"Timer", "1"}});
  pictavo::HeadlessBackend backend(root + "/app", pictures, settings);
  backend.AddVolume(root + "/");
  pictavo::Runtime runtime(backend);
  backend.AttachRuntime(&runtime);
  pictavo::UserInput input(runtime);
  pictavo::app::Module1 shared(runtime);
  runtime.Dispatch([&] { shared.Main(); });
  pictavo::app::Form1& form1 = shared.GetForm1();

  std::vector<double> times;
  bool onTime = true;
  const auto check = [&](int index, double ms) {
    times.push_back(ms);
    const bool shown = form1.Label1.Caption() == paths[index] && backend.Messages().empty();
    if (!shown || ms >= kIntervalMs) {
      onTime = false;
      std::printf("picture %d: %.1f ms, shows \"%s\"\n", index + 1, ms, form1.Label1.Caption().c_str());
    }
  };

  // Start presents the first picture; each tick the next one.
  auto start = Clock::now();
  input.Click(form1.Command1);
  check(0, MillisecondsSince(start));
  for (int i = 1; i < count; ++i) {
    start = Clock::now();
    backend.AdvanceClock(kIntervalMs);
    check(i, MillisecondsSince(start));
  }

  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  std::printf("figure slideshow-24mp-jpeg slowest=%.1f unit=ms median=%.1f interval=%d pictures=%d\n",
              sorted.back(), sorted[sorted.size() / 2], kIntervalMs, count);
  fs::remove_all(root);
  return onTime ? 0 : 1;
}
