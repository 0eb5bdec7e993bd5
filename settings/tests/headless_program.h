#pragma once
// The whole program on the headless backend, in a temporary folder that is a
// drive of its own ($ROOT/app is the program's folder), over a settings store
// held in memory. Pictures are not needed here: only the program's icons load.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ui/shared/module1.h"
#include "platform/headless/headless_backend.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/settings_store.h"
#include "platform/runtime/user_input.h"
#include "ui/file_selection/form1.h"
#include "ui/slideshow/form4.h"

namespace pictavo::app::testing {

class IconsOnly : public PictureStore {
 public:
  Picture Load(const std::string&) override { Raise(ErrorNumber::InvalidPicture); }
  void Save(const Picture&, const std::string&) override { Raise(ErrorNumber::PermissionDenied); }
  Picture LoadFromMemory(const unsigned char*, size_t) override {
    return Picture(PictureType::Icon, 32, 32, 480, 480, nullptr);
  }
};

class MemoryStore : public SettingsStore {
 public:
  std::string GetSetting(const std::string& application, const std::string& section, const std::string& key,
                         const std::string& defaultValue) override {
    const auto found = values.find(application + "/" + section + "/" + key);
    return found == values.end() ? defaultValue : found->second;
  }
  void SaveSetting(const std::string& application, const std::string& section, const std::string& key,
                   const std::string& value) override {
    if (readFailed) Raise(ErrorNumber::PermissionDenied);
    if (refused.count(key)) Raise(refused.at(key));
    values[application + "/" + section + "/" + key] = value;
  }
  // Keys under "Pictavo/Startup/".
  void Set(const std::string& key, const std::string& value) { values["Pictavo/Startup/" + key] = value; }
  std::optional<std::string> Get(const std::string& key) const {
    const auto found = values.find("Pictavo/Startup/" + key);
    return found == values.end() ? std::nullopt : std::optional(found->second);
  }
  std::map<std::string, std::string> values;
  bool ReadFailed() const override { return readFailed; }
  std::string Location() const override { return location; }
  // Keys whose save fails with that error, as a full or read-only disk does.
  std::map<std::string, ErrorNumber> refused;
  // As a store whose file the user may not read says; it then refuses every save.
  bool readFailed = false;
  std::string location;
};

inline std::string MakeRoot() {
  char pattern[] = "/tmp/pictavo-settings-XXXXXX";
  const std::string root = mkdtemp(pattern);
  std::filesystem::create_directories(root + "/app");
  return root;
}

// The whole program over a store and in a root of the caller's, which it
// leaves as it is: a child process may run it, or a second start follow it.
class ProgramOver {
 public:
  ProgramOver(const std::string& root, SettingsStore& store)
      : backend(root + "/app", pictures, store), runtime(backend), input(runtime), shared(runtime) {
    backend.AddVolume(root + "/");
    backend.AttachRuntime(&runtime);
  }

  void Start() {
    runtime.Dispatch([this] { shared.Main(); });
  }
  void Exit() { input.ChooseMenu(Shared().GetForm1().MnuExit); }
  Module1& Shared() { return shared; }
  Form1& Form1Window() { return *Shared().Form1Slot().Loaded(); }
  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const MessageRecord& message : backend.Messages()) texts.push_back(message.text);
    return texts;
  }

  IconsOnly pictures;
  HeadlessBackend backend;
  Runtime runtime;
  UserInput input;
  Module1 shared;
};

// A fresh root, removed at the end, and the store in memory; made before the
// program that uses them and gone after it.
struct RootWithMemoryStore {
  RootWithMemoryStore() : root(MakeRoot()) {}
  ~RootWithMemoryStore() { std::filesystem::remove_all(root); }
  std::string root;
  MemoryStore store;
};

class HeadlessProgram : public RootWithMemoryStore, public ProgramOver {
 public:
  HeadlessProgram() : ProgramOver(root, store) {}
  std::string Path(const std::string& relative) const { return root + "/" + relative; }
};

}  // namespace pictavo::app::testing
