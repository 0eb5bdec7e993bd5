#pragma once
// The whole program on the headless backend, in a temporary folder that is a
// drive of its own, with a picture stand-in: a file whose text is
// "picture W H" loads as a bitmap of W x H pixels, "error N" fails with
// run-time error N, anything else is no picture.
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "ui/shared/module1.h"
#include "platform/headless/headless_backend.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/settings_store.h"
#include "platform/runtime/user_input.h"
#include "ui/file_selection/form1.h"
#include "ui/viewer/form2.h"

namespace pictavo::app::testing {

class StandInPictures : public PictureStore {
 public:
  Picture Load(const std::string& path) override {
    std::ifstream in(path);
    if (!in) Raise(std::filesystem::exists(std::filesystem::path(path).parent_path()) ? ErrorNumber::FileNotFound
                                                                                        : ErrorNumber::PathNotFound);
    std::string word;
    int w = 0, h = 0;
    if (in >> word >> w && word == "error") throw RuntimeError(static_cast<ErrorNumber>(w));
    if (word != "picture" || !(in >> h)) Raise(ErrorNumber::InvalidPicture);
    return Picture(PictureType::Bitmap, w, h, w * 15.0f, h * 15.0f, nullptr);
  }
  void Save(const Picture&, const std::string&) override { Raise(ErrorNumber::PermissionDenied); }
  Picture LoadFromMemory(const unsigned char*, size_t) override {
    return Picture(PictureType::Icon, 32, 32, 480, 480, nullptr);
  }
};

// The display options stored off, so that each test turns on what it needs.
class StoredOptionsOff : public SettingsStore {
 public:
  std::string GetSetting(const std::string&, const std::string&, const std::string& key,
                         const std::string& def) override {
    return key == "Frame" || key == "Cursor" ? "0" : def;
  }
  void SaveSetting(const std::string&, const std::string&, const std::string&, const std::string&) override {}
};

class ProgramWorld {
 public:
  // `pictures` stands in for the stand-in pictures when given (the real
  // picture library, say); it must outlive the world.
  explicit ProgramWorld(PictureStore* pictures = nullptr)
      : root_(MakeRoot()), backend_(root_ + "/app", pictures ? *pictures : pictures_, settings_), runtime_(backend_),
                   input_(runtime_), shared_(runtime_) {
    backend_.AddVolume(root_);
    backend_.AttachRuntime(&runtime_);
  }
  ~ProgramWorld() { std::filesystem::remove_all(root_); }

  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }
  void WriteText(const std::string& relative, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(Path(relative)).parent_path());
    std::ofstream(Path(relative)) << text;
  }
  void WritePicture(const std::string& relative, int w, int h) {
    WriteText(relative, "picture " + std::to_string(w) + " " + std::to_string(h));
  }

  void Start() { runtime_.Dispatch([this] { shared_.Main(); }); }

  Module1& M() { return shared_; }
  Form1& F1() { return *M().Form1Slot().Loaded(); }
  // As the run time holds it: null while the viewer is not loaded.
  Form2* F2() { return static_cast<Form2*>(runtime_.FindSlot("Form2")->Peek()); }
  HeadlessBackend& Backend() { return backend_; }
  Runtime& Rt() { return runtime_; }
  UserInput& Input() { return input_; }
  const std::vector<MessageRecord>& Messages() const { return backend_.Messages(); }

 private:
  static std::string MakeRoot() {
    char pattern[] = "/tmp/pictavo-ui-XXXXXX";
    const std::string root = mkdtemp(pattern);
    std::filesystem::create_directories(root + "/app");
    return root;
  }

  std::string root_;
  StandInPictures pictures_;
  StoredOptionsOff settings_;
  HeadlessBackend backend_;
  Runtime runtime_;
  UserInput input_;
  Module1 shared_;
};

}  // namespace pictavo::app::testing
