#pragma once
// What the run time needs from the machine it runs on: the screen, message
// boxes, the common dialogs, the help viewer, the clock, nested waiting, and
// the services (files, pictures, settings, the one running copy). The headless and the Qt backends
// implement it; the run time knows nothing else of them.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace pictavo {

class FileSystem;
class Form;
class Menu;
class PictureStore;
class ProgramInstance;
class SettingsStore;

struct ScreenMetrics {
  int widthPixels = 1024;
  int heightPixels = 768;
  float twipsPerPixel = 15.0f;
};

// Sizes of a window's frame in pixels, by the window's border style.
struct FrameMetrics {
  int border = 3;
  int caption = 22;
  int menuBar = 20;
};

// Where a pop-up menu opens when not at the mouse: twips from the top-left
// corner of its form's client area.
struct PopupPlace {
  float x = 0;
  float y = 0;
};

enum class MessageStyle : int { OkOnly = 0, Exclamation = 48 };

class Backend {
 public:
  virtual ~Backend() = default;

  virtual ScreenMetrics Screen() = 0;
  virtual FrameMetrics Frame() { return {}; }
  virtual std::string ProgramFolder() = 0;
  virtual FileSystem& Files() = 0;
  virtual PictureStore& Pictures() = 0;
  virtual SettingsStore& Settings() = 0;
  virtual ProgramInstance& Instance() = 0;

  // Modal for the user; returns when closed with OK.
  virtual void MessageBox(const std::string& text, MessageStyle style, const std::string& title) = 0;
  // false when cancelled. color holds the preselection going in, the choice coming out.
  virtual bool ColorDialog(int32_t& color, int flags) = 0;
  // false when cancelled. fileName holds the suggestion going in, the choice coming out.
  virtual bool SaveDialog(std::string& fileName, const std::string& filter, int flags) = 0;
  virtual void ShowHelp(const std::string& helpFile, int command) = 0;

  // Opens a pop-up menu at the mouse, or at a place in twips in the form's
  // client area. A backend may wait for the choice and run the chosen item's
  // Click itself, or return at once and deliver the choice later.
  virtual void ShowPopup(Form& form, Menu& menu, std::optional<PopupPlace> at) = 0;

  // Handles events until done() holds (or the program has ended).
  virtual void WaitUntil(const std::function<bool()>& done) = 0;

  virtual int64_t NowMilliseconds() = 0;
  // The next timer tick is due at this time (or no tick is due: -1).
  virtual void ScheduleTimers(int64_t nextDue) = 0;

  virtual void FormLoaded(Form& form) = 0;
  virtual void FormUnloaded(Form& form) = 0;
  virtual void PictureLoading(const std::string& /*path*/, int /*screenPointer*/) {}
  virtual void ScreenPointerChanged(int /*pointer*/) {}
  virtual void ActiveFormChanged(Form* /*form*/) {}
  virtual void ProgramEnded() = 0;
};

}  // namespace pictavo
