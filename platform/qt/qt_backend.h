#pragma once
// The run time's machine with Qt 6 Widgets: real windows for the model's
// forms, Qt's dialogs, a QTimer for the timers, the screen, the drives of
// this machine, the picture library and the INI settings store.
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <map>
#include <memory>
#include <optional>

#include "platform/pictures/picture_library.h"
#include "platform/pictures/decode_queue.h"
#include "platform/pictures/prefetching_picture_store.h"
#include "platform/posix/disk_call_picture_store.h"
#include "platform/posix/volume_file_system.h"
#include "platform/qt/peers/form_window.h"
#include "platform/qt/peers/key_router.h"
#include "platform/qt/peers/no_toolkit_menus.h"
#include "platform/qt/peers/peer_context.h"
#include "platform/qt/services/program_instance.h"
#include "platform/qt/services/screen_saver_inhibitor.h"
#include "platform/qt/services/session_end.h"
#include "platform/runtime/backend.h"
#include "platform/runtime/user_input.h"

namespace pictavo {
class IniSettingsStore;
}

namespace pictavo::qt {

class HelpWindow;

struct QtBackendOptions {
  std::string settingsPath;  // empty: the user's configuration folder
  QString instanceFolder;    // the lock's and socket's; empty: the user's private run-time folder
  Activation activation;     // this start's, read before Qt takes it from the environment
  ScreenSaverInhibitor::BusProvider screenSaverBus;  // empty: the session bus
  // A window makes its controls' widgets when it first shows, not when it
  // loads: the windows loaded hidden at the start then cost nothing there.
  bool widgetsWhenShown = false;
  // No window is mapped until ShowWindows (the program's event loop starts,
  // or a message or dialog waits for the user): a start on a picture then
  // maps the viewer alone, not first the main window it parks at once.
  bool windowsWhenRunning = false;
};

class QtBackend : public Backend, public FormWindowHost {
 public:
  // Needs the QApplication already made.
  explicit QtBackend(QtBackendOptions options = {});
  ~QtBackend() override;

  // The run time this backend renders; feeds its input from now on.
  void Attach(Runtime& runtime);
  UserInput& Input() { return *input_; }
  // The window of a loaded form (null when it has none).
  FormWindow* WindowOf(const Form& form) const;
  bool ScreenSaverHeldOff() const { return inhibitor_.Inhibited(); }
  // Maps the windows the model shows, held until now (windowsWhenRunning).
  void ShowWindows();

  // Backend.
  ScreenMetrics Screen() override;
  FrameMetrics Frame() override;
  std::string ProgramFolder() override;
  FileSystem& Files() override { return files_; }
  PictureStore& Pictures() override { return pictureLoads_; }
  SettingsStore& Settings() override;
  QtProgramInstance& Instance() override { return instance_; }
  void MessageBox(const std::string& text, MessageStyle style, const std::string& title) override;
  bool ColorDialog(int32_t& color, int flags) override;
  bool SaveDialog(std::string& fileName, const std::string& filter, int flags) override;
  void ShowHelp(const std::string& helpFile, int command) override;
  void ShowPopup(Form& form, Menu& menu, std::optional<PopupPlace> at) override;
  void WaitUntil(const std::function<bool()>& done) override;
  int64_t NowMilliseconds() override { return clock_.elapsed(); }
  void ScheduleTimers(int64_t nextDue) override;
  void FormLoaded(Form& form) override;
  void FormUnloaded(Form& form) override;
  void ScreenPointerChanged(int pointer) override;
  void ActiveFormChanged(Form* form) override;
  void ProgramEnded() override;

  // FormWindowHost.
  FrameMetrics FrameSize() override { return Frame(); }
  QMargins FrameMargins() override;
  void FrameSeen(const QMargins& frame) override;
  void WindowsChanged() override;
  void RaiseActiveWindow() override;
  bool WindowsHeld() const override { return windowsHeld_; }

 private:
  QWidget* DialogParent() const;
  // After a later start's files: the window in front, for that start's launcher.
  void ComeToFront(const Activation& activation);
  bool IsFormWindow(QWidget* widget) const;

  Runtime* runtime_ = nullptr;
  std::unique_ptr<UserInput> input_;
  std::unique_ptr<PeerContext> context_;
  ScreenMetrics screen_;
  std::optional<FrameMetrics> frame_;  // measured when first asked: it needs the fonts
  bool frameMeasured_ = false;         // the frame is the window manager's, not a guess
  VolumeFileSystem files_;
  pictures::DecodeQueue decodes_;  // pixels after the load, reads ahead, frees
  pictures::FilePictureStore pictures_;
  pictures::PrefetchingPictureStore prefetching_;  // the list's neighbours, loaded ahead
  QTimer timer_;
  DiskCalls diskCalls_;                // the windows' thread's calls to the disk, bounded in time
  DiskCallPictureStore pictureLoads_;  // the loads and saves of the windows' thread, as disk calls
  std::unique_ptr<IniSettingsStore> settings_;
  QtProgramInstance instance_;
  QElapsedTimer clock_;
  std::unique_ptr<KeyRouter> router_;
  NoToolkitMenus noToolkitMenus_;
  std::map<const Form*, QPointer<FormWindow>> windows_;
  std::unique_ptr<HelpWindow> help_;
  ScreenSaverInhibitor inhibitor_;
  bool overridden_ = false;  // a screen pointer other than the default is set
  bool widgetsWhenShown_;
  bool windowsHeld_;
  std::unique_ptr<SessionEnd> sessionEnd_;  // a logout or a kill ends as the main window's close
};

}  // namespace pictavo::qt
