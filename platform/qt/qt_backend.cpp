#include "platform/qt/qt_backend.h"

#include <malloc.h>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QEventLoop>
#include <QFontMetrics>
#include <QScreen>

#include "platform/qt/display/bundled_icon_style.h"
#include "platform/qt/display/display_flush.h"
#include "platform/qt/display/display_profile.h"
#include "platform/qt/display/window_manager_frame.h"
#include "platform/qt/mapping/font_mapping.h"
#include "platform/qt/mapping/mouse_pointer.h"
#include "platform/qt/mapping/twips_geometry.h"
#include "platform/qt/peers/accessible_names.h"
#include "platform/qt/services/disk_wait.h"
#include "platform/qt/services/help_window.h"
#include "platform/qt/services/mount_table_watch.h"
#include "platform/qt/services/qt_dialogs.h"
#include "platform/qt/services/window_activation.h"
#include "platform/runtime/form.h"
#include "platform/runtime/menu.h"
#include "platform/runtime/runtime.h"
#include "platform/store/default_settings_path.h"
#include "platform/store/ini_settings_store.h"

namespace pictavo::qt {
namespace {

// What the store holds beside the picture on show (which the viewer holds
// anyway): a byte budget, so that several small pictures are held ahead but
// one photograph of 24 megapixels (96 MB); never a share of the machine's
// memory.
pictures::PrefetchBudget ViewerBudget() {
  pictures::PrefetchBudget budget;
  budget.pictures = 6;
  budget.bytes = 100ull << 20;
  return budget;
}

ScreenMetrics MeasureScreen() {
  ScreenMetrics metrics;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect geometry = screen->geometry();
    metrics.widthPixels = geometry.width();
    metrics.heightPixels = geometry.height();
    const qreal dpi = screen->logicalDotsPerInch();
    if (dpi > 0) metrics.twipsPerPixel = static_cast<float>(1440.0 / dpi);
  }
  return metrics;
}

// Device pixels per layout pixel (2 on a screen scaled to 200 %).
double MeasurePixelRatio() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen && screen->devicePixelRatio() > 0 ? screen->devicePixelRatio() : 1.0;
}

// The menu bar's height with the windows' font and the window manager's
// frame, so that the model's outer sizes match the real window.
FrameMetrics MeasureFrame(const std::optional<QMargins>& frame) {
  FrameMetrics metrics;
  const QFontMetrics font(QFontOf(Font{}));
  metrics.menuBar = std::max(metrics.menuBar, font.height() + 6);
  if (frame) {
    metrics.border = frame->left();
    metrics.caption = std::max(0, frame->top() - frame->left());
  }
  return metrics;
}

std::string StartFolder() { return QDir::currentPath().toStdString(); }

// A disk call of the windows' thread that has not answered after this long
// fails as a drive that is not ready, the call left behind on its thread.
constexpr std::chrono::seconds kDiskCallLimit{5};

}  // namespace

QtBackend::QtBackend(QtBackendOptions options)
    : screen_(MeasureScreen()),
      files_(MountTableWatch(), StartFolder(), true),
      pictures_(screen_.twipsPerPixel, MeasurePixelRatio(), &decodes_),
      prefetching_(pictures_, decodes_, ViewerBudget()),
      diskCalls_(kDiskCallLimit, DiskWait(timer_)),
      pictureLoads_(prefetching_, diskCalls_),
      settings_(std::make_unique<IniSettingsStore>(options.settingsPath.empty() ? DefaultSettingsPath()
                                                                                : options.settingsPath)),
      instance_(options.instanceFolder, std::move(options.activation),
                [this](const Activation& activation) { ComeToFront(activation); }),
      inhibitor_(std::move(options.screenSaverBus)),
      widgetsWhenShown_(options.widgetsWhenShown),
      windowsHeld_(options.windowsWhenRunning) {
  // Picture files and the parts decoded first are megabytes each, made and
  // freed on several threads: with glibc's sliding threshold they would
  // stay in its arenas after use. From a mebibyte on, memory goes back to
  // the system when freed.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  files_.SetDiskCalls(diskCalls_);
  // A large picture opens on its centre: that part is decoded first.
  const double ratio = MeasurePixelRatio();  // the picture is in device pixels
  decodes_.SetVisibleSize(QSize(int(screen_.widthPixels * ratio), int(screen_.heightPixels * ratio)));
  // Pictures with a colour profile are shown in the display's colours.
  pictures_.ShowIn(pictures::DisplayColours(DisplayProfile()));
  // Before any window asks for a font or a standard picture.
  InstallFontSubstitutes();
  // Qt's own message boxes and dialogs in the windows' Japanese font, every
  // one alike: else the first, before any window, falls back to another.
  QApplication::setFont(QFontOf(Font{}));
  QApplication::setStyle(new BundledIconStyle);
  clock_.start();
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    if (runtime_) runtime_->RunDueTimers(NowMilliseconds());
  });
  // The model decides when the program ends, not the last window closing.
  QApplication::setQuitOnLastWindowClosed(false);
  InstallAccessibleRoles();
}

QtBackend::~QtBackend() {
  RemoveAccessibleRoles();
  if (router_) qApp->removeEventFilter(router_.get());
  qApp->removeEventFilter(&noToolkitMenus_);
  // The run time's windows are gone by now (the backend is made first):
  // their Qt windows go without a word to them.
  for (auto& [form, window] : windows_) delete window.data();
}

void QtBackend::Attach(Runtime& runtime) {
  runtime_ = &runtime;
  instance_.AttachRuntime(runtime);
  input_ = std::make_unique<UserInput>(runtime);
  context_ = std::make_unique<PeerContext>(PeerContext{
      *input_, screen_.twipsPerPixel, [this](const std::vector<std::string>& paths) { instance_.FilesDropped(paths); }});
  router_ = std::make_unique<KeyRouter>(*input_, [this](QWidget* widget) { return IsFormWindow(widget); });
  qApp->installEventFilter(router_.get());
  qApp->installEventFilter(&noToolkitMenus_);
  sessionEnd_ = std::make_unique<SessionEnd>(runtime, *input_);
}

bool QtBackend::IsFormWindow(QWidget* widget) const {
  for (const auto& [form, window] : windows_)
    if (window && window.data() == widget) return true;
  return false;
}

FormWindow* QtBackend::WindowOf(const Form& form) const {
  const auto found = windows_.find(&form);
  return found == windows_.end() ? nullptr : found->second.data();
}

ScreenMetrics QtBackend::Screen() {
  // The screen may change size while the program runs; the scale stays the
  // one every window was laid out with.
  ScreenMetrics now = MeasureScreen();
  now.twipsPerPixel = screen_.twipsPerPixel;
  return now;
}

FrameMetrics QtBackend::Frame() {
  if (!frame_) {
    const std::optional<QMargins> frame = WindowManagerFrame();
    frameMeasured_ = frame.has_value();
    frame_ = MeasureFrame(frame);
  }
  return *frame_;
}

QMargins QtBackend::FrameMargins() {
  const FrameMetrics frame = Frame();
  return QMargins(frame.border, frame.border + frame.caption, frame.border, frame.border);
}

void QtBackend::FrameSeen(const QMargins& frame) {
  // Only where the window manager could not be asked before: a frame asked
  // for a window of the main window's kind stays the model's one measure.
  if (frameMeasured_) return;
  frameMeasured_ = true;
  frame_ = MeasureFrame(frame);
}

std::string QtBackend::ProgramFolder() { return QCoreApplication::applicationDirPath().toStdString(); }

SettingsStore& QtBackend::Settings() { return *settings_; }

QWidget* QtBackend::DialogParent() const {
  // Over the model's active window when it is on the screen; else (the main
  // window parked above it) over the window that is, so that a message does
  // not open behind the full-screen viewer.
  if (runtime_ && runtime_->ActiveForm())
    if (FormWindow* window = WindowOf(*runtime_->ActiveForm()); window && window->isVisible()) return window;
  if (auto* active = dynamic_cast<FormWindow*>(QApplication::activeWindow())) return active;
  for (const auto& [form, window] : windows_)
    if (window && window->isVisible()) return window.data();
  return nullptr;
}

void QtBackend::ShowWindows() {
  if (!windowsHeld_) return;
  windowsHeld_ = false;
  for (const auto& [form, window] : windows_)
    if (window) window->FormChanged(Aspect::Visibility);
  // The keyboard's window may be parked (a start on a picture): the one on the screen takes it.
  if (QWidget* front = DialogParent()) {
    front->raise();
    front->activateWindow();
  }
}

void QtBackend::ComeToFront(const Activation& activation) {
  ShowWindows();
  if (QWidget* front = DialogParent()) BringToFront(*front, activation);
}

void QtBackend::MessageBox(const std::string& text, MessageStyle style, const std::string& title) {
  ShowWindows();  // the user answers over the windows the model shows
  ShowMessageBox(DialogParent(), text, style, title);
}

bool QtBackend::ColorDialog(int32_t& color, int flags) {
  ShowWindows();
  return ChooseColor(DialogParent(), color, flags);
}

bool QtBackend::SaveDialog(std::string& fileName, const std::string& filter, int flags) {
  ShowWindows();
  return ChooseSaveFile(DialogParent(), fileName, filter, flags);
}

void QtBackend::ShowHelp(const std::string& helpFile, int command) {
  ShowWindows();
  if (command == kHelpQuit) {
    if (help_) help_->hide();
    return;
  }
  // Every other command opens the contents: the help file is one page.
  if (!help_) help_ = std::make_unique<HelpWindow>();
  // The help file's drive is asked as every file's is; one that cannot be
  // read is the help window's to tell, as a missing file is.
  if (!files_.VolumeReadable(helpFile))
    help_->Tell(UnreadableDriveHelpText(QString::fromStdString(helpFile)), FrameMargins());
  else
    help_->Open(QString::fromStdString(helpFile), FrameMargins());
}

void QtBackend::ShowPopup(Form& form, Menu& menu, std::optional<PopupPlace> at) {
  ShowWindows();
  QPoint place = QCursor::pos();
  FormWindow* window = WindowOf(form);
  if (at && window) {
    const float scale = context_->twipsPerPixel;
    place = window->Client()->mapToGlobal(QPoint(PixelsOfTwips(at->x, scale), PixelsOfTwips(at->y, scale)));
  }
  if (Menu* chosen = RunPopupMenu(menu, place)) input_->ChooseMenu(*chosen);
}

void QtBackend::WaitUntil(const std::function<bool()>& done) {
  ShowWindows();
  QEventLoop loop;
  while (!done()) loop.processEvents(QEventLoop::WaitForMoreEvents);
}

void QtBackend::ScheduleTimers(int64_t nextDue) {
  if (nextDue < 0) {
    timer_.stop();
    return;
  }
  const int64_t wait = std::max<int64_t>(0, nextDue - NowMilliseconds());
  timer_.start(static_cast<int>(std::min<int64_t>(wait, std::numeric_limits<int>::max())));
}

void QtBackend::FormLoaded(Form& form) {
  windows_[&form] = new FormWindow(form, *context_, *this, widgetsWhenShown_);
}

void QtBackend::FormUnloaded(Form& form) {
  const auto found = windows_.find(&form);
  if (found == windows_.end()) return;
  if (FormWindow* window = found->second.data()) {
    window->Detach();
    window->hide();
    // Its own event handler may be what unloads it.
    window->deleteLater();
  }
  windows_.erase(found);
  WindowsChanged();
}

void QtBackend::ScreenPointerChanged(int pointer) {
  // Screen.MousePointer stands over every window of the program.
  const std::optional<QCursor> cursor = CursorOf(pointer, Picture());
  if (cursor && overridden_)
    QGuiApplication::changeOverrideCursor(*cursor);
  else if (cursor)
    QGuiApplication::setOverrideCursor(*cursor);
  else if (overridden_)
    QGuiApplication::restoreOverrideCursor();
  overridden_ = cursor.has_value();
  // The step that follows usually blocks the event loop (a picture loading).
  FlushDisplay();
}

void QtBackend::ActiveFormChanged(Form* form) {
  if (!form) return;
  if (FormWindow* window = WindowOf(*form)) window->Activated();
}

void QtBackend::RaiseActiveWindow() {
  if (runtime_ && runtime_->ActiveForm()) ActiveFormChanged(runtime_->ActiveForm());
}

void QtBackend::WindowsChanged() {
  bool covered = false;
  for (const auto& [form, window] : windows_)
    if (window && window->CoversScreenFrameless()) covered = true;
  inhibitor_.SetInhibited(covered);
}

void QtBackend::ProgramEnded() {
  inhibitor_.SetInhibited(false);
  if (overridden_) QGuiApplication::restoreOverrideCursor();
  overridden_ = false;
  if (help_) help_->hide();
  // Queued as well: quit does nothing before the main loop runs.
  QCoreApplication::exit(0);
  QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

}  // namespace pictavo::qt
