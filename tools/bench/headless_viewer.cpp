/*
 * Runs the program without a display: the constructor fills the settings, joins backend and
 * runtime and dispatches Main, and the other methods then turn a figure's steps into clicks, keys
 * and clock time.
 */
#include "tools/bench/headless_viewer.h"

#include <filesystem>

#include "ui/shared/module1.h"
#include "ui/file_selection/form1.h"

namespace pictavo::bench {

HeadlessViewer::HeadlessViewer(const std::string& root, const std::string& folder, PictureStore& pictures)
    : settings_(), backend_((std::filesystem::create_directories(root + "/app"), root + "/app"), pictures,
                            settings_),
      runtime_(backend_), input_(runtime_), program_(runtime_) {
  // Filled before Main is dispatched below, so that the program finds them when it starts.
  settings_.values = {{"Directory", folder}, {"Timer", "1"}, {"Loop", "1"}, {"Frame", "0"}, {"Cursor", "0"}};
  backend_.AddVolume(root);
  backend_.AttachRuntime(&runtime_);
  runtime_.Dispatch([this] { program_.Main(); });
}

HeadlessViewer::~HeadlessViewer() {
  if (!runtime_.Ended()) input_.ChooseMenu(MainWindow().MnuExit);
}

app::Form1& HeadlessViewer::MainWindow() { return *program_.Shared().Form1Slot().Loaded(); }

void HeadlessViewer::Select(int index) { input_.ClickEntry(MainWindow().File1, index); }

void HeadlessViewer::Key(int keyCode) { input_.Key(keyCode); }

void HeadlessViewer::StartShow() { input_.Click(MainWindow().Command1); }

// 1000 ms, one interval at the Timer setting of 1 second.
void HeadlessViewer::Tick() { backend_.AdvanceClock(1000); }

}  // namespace pictavo::bench
