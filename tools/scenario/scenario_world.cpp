/*
 * Lays out a scenario's folder, starts the headless backend in it and maps script paths to real
 * ones. Resolve only joins a path to the root, ResolveInside also normalizes it and checks that it
 * stays within, and DriveRoot builds on that check.
 */
#include "tools/scenario/scenario_world.h"

#include <filesystem>
#include <system_error>

#include "platform/runtime/file_system.h"
#include "tools/scenario/scenario_errors.h"

namespace pictavo::scenario {

namespace fs = std::filesystem;

namespace {

std::string SettingsFileUnder(const std::string& root) {
  return root + "/home/.config/Pictavo/Pictavo.ini";
}

void MakeFolder(const std::string& path) {
  // The error_code form does not throw for a failed creation, so it can be reported as a
  // ScenarioError. A folder that already exists is no error.
  std::error_code error;
  fs::create_directories(path, error);
  if (error) throw ScenarioError("cannot make the folder " + path + ": " + error.message());
}

}  // namespace

// The backend is given the picture store and the settings, so both are set up before it and, by
// member order, outlive it.
ScenarioWorld::ScenarioWorld(std::string root, std::string baseFolder, PictureFiles& pictures)
    : root_(std::move(root)), baseFolder_(std::move(baseFolder)), pictures_(pictures),
      pictureStore_(pictures.MakeStore()), settings_(SettingsFileUnder(root_)) {
  MakeFolder(root_ + "/app");
  MakeFolder(fs::path(SettingsFileUnder(root_)).parent_path().string());
  backend_ = std::make_unique<HeadlessBackend>(root_ + "/app", *pictureStore_, settings_);
  backend_->AddVolume(root_ + kPathSeparator);
  // The scenario starts with every drive at its root, $ROOT's drive current
  // (the backend alone would start in the program's folder).
  backend_->Files().ChangeDirectory(root_ + kPathSeparator);
}

std::string ScenarioWorld::Resolve(const std::string& path) const {
  if (!path.empty() && path[0] == kPathSeparator) return path;
  if (path.empty()) return root_;
  return root_ + kPathSeparator + path;
}

std::string ScenarioWorld::ResolveInside(const std::string& path) const {
  const std::string normal = NormalizePath(Resolve(path));
  // The separator belongs to the prefix: with root /r, /r/a passes but /r2/a does not.
  if (normal != root_ && normal.rfind(root_ + kPathSeparator, 0) != 0)
    throw ScenarioError(path + " lies outside the scenario's folder");
  return normal;
}

std::string ScenarioWorld::DriveRoot(const std::string& path) const {
  std::string root = ResolveInside(path);
  if (!EndsWithSeparator(root)) root += kPathSeparator;
  return root;
}

}  // namespace pictavo::scenario
