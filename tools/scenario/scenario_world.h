#pragma once
// The world a scenario sets up around the program: its folder, the drives,
// the settings store and the headless backend with its screen, clock and
// dialog answers. It exists from the first line on; the program starts later.
#include <memory>
#include <string>

#include "platform/headless/headless_backend.h"
#include "platform/store/ini_settings_store.h"
#include "tools/scenario/scenario_program.h"

namespace pictavo::scenario {

class ScenarioWorld {
 public:
  // root: $ROOT; baseFolder: the scenario file's own folder (for `copy`).
  ScenarioWorld(std::string root, std::string baseFolder, PictureFiles& pictures);

  const std::string& Root() const { return root_; }
  const std::string& BaseFolder() const { return baseFolder_; }
  // A path of the script: relative ones are relative to $ROOT.
  std::string Resolve(const std::string& path) const;
  // The same for a path the script changes: it must lie in $ROOT (the real
  // user's files are never touched); raises ScenarioError otherwise.
  std::string ResolveInside(const std::string& path) const;
  // The root of the drive a script names ("" and "$ROOT" name $ROOT itself),
  // with its closing separator, as the file system keeps volume roots.
  std::string DriveRoot(const std::string& path) const;

  HeadlessBackend& Backend() { return *backend_; }
  SettingsStore& Settings() { return settings_; }
  PictureFiles& Pictures() { return pictures_; }

  static constexpr const char* kApplication = "Pictavo";
  static constexpr const char* kSection = "Startup";

 private:
  std::string root_;
  std::string baseFolder_;
  PictureFiles& pictures_;
  std::unique_ptr<PictureStore> pictureStore_;
  IniSettingsStore settings_;
  std::unique_ptr<HeadlessBackend> backend_;
};

}  // namespace pictavo::scenario
