// The backend's services on the offscreen platform: timers, nested waiting,
// the screen pointer, the blank cursor, the instance lock, the help window.
#include <QApplication>
#include <QFile>
#include <algorithm>
#include <QKeyEvent>
#include <QLockFile>
#include <QScreen>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/pictures/picture_library.h"
#include "platform/qt/mapping/mouse_pointer.h"
#include "platform/qt/services/help_window.h"
#include "platform/qt/services/instance_lock.h"
#include "platform/qt/tests/qt_test_world.h"
#include "platform/runtime/controls/timer.h"
#include "tests/support/child_process.h"

namespace pictavo::qt {
namespace {

using testing::QtWorld;

// Drives the services through QtWorld's runtime and backend, or builds InstanceLock and HelpWindow
// directly where no world is needed, and reads the outcome back from Qt's own state, such as the
// override cursor, a window's modality or the top-level widgets. WaitUntil and a modal Show block
// while the event loop runs, so the cases that use them first queue a single-shot timer that
// changes the awaited state or hides the form. TimerForm supplies the timer for the tick test.
class TimerForm : public Form {
 public:
  explicit TimerForm(Runtime& runtime) : Form(runtime, "Timed") {}
  Timer Ticker{*this, "Ticker"};
};

TEST(BackendServicesTest, TimersTickOnTheirIntervalThroughQTimer) {
  QtWorld world;
  FormSlot<TimerForm> slot(world.runtime, "Timed", [&] { return std::make_unique<TimerForm>(world.runtime); });
  std::vector<int64_t> ticks;
  slot().Ticker.Tick.Connect([&] { ticks.push_back(world.backend.NowMilliseconds()); });
  // Taken before the interval is set, so the measured gaps can only come out longer than the real
  // ones and the lower bounds below hold on a slow machine.
  const int64_t enabled = world.backend.NowMilliseconds();
  slot().Ticker.SetInterval(40);
  // The wait looks again after every event; the deadline is one.
  bool late = false;
  QTimer::singleShot(5000, [&] { late = true; });
  world.runtime.WaitUntil([&] { return ticks.size() >= 3 || late; });
  // Stops the test if the deadline ended the wait early, because ticks[2] is read below.
  ASSERT_EQ(ticks.size(), 3u);
  EXPECT_GE(ticks[0] - enabled, 40) << "the first tick a full interval after enabling";
  // Three intervals of 40 ms put the third tick at 120 ms or later.
  EXPECT_GE(ticks[2] - enabled, 120);
  slot().Ticker.SetEnabled(false);
  const size_t stopped = ticks.size();
  bool paused = false;
  // 150 ms spans more than three intervals, so a timer still running would have added ticks by
  // then.
  QTimer::singleShot(150, [&] { paused = true; });
  world.runtime.WaitUntil([&] { return paused; });
  EXPECT_EQ(ticks.size(), stopped) << "a disabled timer is silent";
}

TEST(BackendServicesTest, AModalShowWaitsInANestedLoopUntilTheWindowIsHidden) {
  QtWorld world;
  auto& form = world.kinds();
  bool hidden = false;
  // Queued before the modal Show, which does not return until the form is hidden; only its nested
  // loop can fire this timer. If Show returned without waiting, `hidden` would still be false.
  QTimer::singleShot(30, [&] {
    hidden = true;
    world.runtime.Dispatch([&] { form.Hide(); });
  });
  world.runtime.Dispatch([&] { form.Show(ShowMode::Modal); });
  EXPECT_TRUE(hidden);
  EXPECT_FALSE(form.Visible());
}

TEST(BackendServicesTest, AModalWindowIsModalForQtAndStillTakesTheKeys) {
  QtWorld world;
  auto& form = world.kinds();
  FormWindow* window = world.backend.WindowOf(form);
  int keys = 0;
  form.Files.KeyDown.Connect([&](int, int) { ++keys; });
  Qt::WindowModality modality = Qt::NonModal;
  // Fires inside the modal loop, the only time the modality can be seen, since the window is
  // hidden again once Show returns.
  QTimer::singleShot(0, [&] {
    modality = window->windowModality();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // sendEvent delivers synchronously, so the key has been handled before the Hide below ends the
    // loop.
    QApplication::sendEvent(window->Client(), &down);
    world.runtime.Dispatch([&] { form.Hide(); });
  });
  world.runtime.Dispatch([&] { form.Show(ShowMode::Modal); });
  EXPECT_EQ(modality, Qt::ApplicationModal);
  EXPECT_EQ(keys, 1);
  // The same window is reused, so the modality of the earlier show has to be cleared.
  world.runtime.Dispatch([&] { form.Show(); });
  EXPECT_EQ(window->windowModality(), Qt::NonModal) << "shown modeless again";
  EXPECT_TRUE(window->isVisible());
}

TEST(BackendServicesTest, TheScreenPointerShowsTheHourglassOverEveryWindow) {
  QtWorld world;
  // The override cursor belongs to the whole application, so one left over from another test would
  // show up here.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  world.runtime.SetScreenMousePointer(MousePointer::Hourglass);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  world.runtime.SetScreenMousePointer(MousePointer::Default);
  // Null means the override was removed; an arrow set in its place would still hide the cursors of
  // the single widgets.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(BackendServicesTest, TheTransparentIconMakesACursorWithoutAVisiblePixel) {
  const Picture blank = pictures::LoadPictureFile(PICTAVO_SOURCE_DIR "/resources/blank.ico");
  const std::optional<QCursor> cursor = CursorOf(MousePointer::Custom, blank);
  ASSERT_TRUE(cursor);
  // A fixed format with an alpha channel, whatever the pixmap's own, so that qAlpha reads real
  // transparency.
  const QImage image = cursor->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(image.size(), QSize(32, 32));
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
  // The icon counts only with Custom: Default yields no cursor and Hourglass the wait cursor, even
  // with an icon given.
  EXPECT_FALSE(CursorOf(MousePointer::Default, blank));
  EXPECT_EQ(CursorOf(MousePointer::Hourglass, blank)->shape(), Qt::WaitCursor);
  EXPECT_FALSE(CursorOf(MousePointer::Custom, Picture())) << "no icon: the default pointer";
}

TEST(BackendServicesTest, TheInstanceLockRefusesASecondCopyButNotACrashedOne) {
  QTemporaryDir folder;
  // The "run" folder does not exist in the fresh temporary folder, so it has to be made before a
  // lock file can be created in it.
  const QString path = folder.filePath("run/pictavo.lock");
  {
    // Both locks go out of scope before the fork, which frees the path for the child to lock.
    InstanceLock first(path);
    InstanceLock second(path);
    EXPECT_FALSE(first.AnotherCopyRuns());
    EXPECT_FALSE(first.AnotherCopyRuns()) << "asking again changes nothing";
    EXPECT_TRUE(second.AnotherCopyRuns());
  }
  // A copy that dies holding the lock leaves its file behind.
  const pid_t child = fork();
  if (child == 0) {
    QLockFile lock(path);
    lock.tryLock(0);
    // _exit skips destructors, so the QLockFile neither unlocks nor removes its file, just as in a
    // crash.
    _exit(0);
  }
  ASSERT_GT(child, 0);
  ASSERT_TRUE(test_support::WaitStatusWithin(child));
  // The child exits with 0 even if tryLock failed; the file left behind shows that it did take the
  // lock.
  ASSERT_TRUE(QFile::exists(path));
  // QLockFile stores its owner's process id and treats the lock as stale once that process is
  // gone, so the child has to have ended before this.
  InstanceLock after(path);
  EXPECT_FALSE(after.AnotherCopyRuns());
}

TEST(BackendServicesTest, TheHelpWindowShowsTheFileOrSaysItIsMissing) {
  HelpWindow help;
  help.Open(PICTAVO_SOURCE_DIR "/resources/Pictavo.hlp", QMargins());
  EXPECT_TRUE(help.isVisible());
  EXPECT_EQ(help.windowTitle(), QString("Pictavo ヘルプ"));
  EXPECT_TRUE(help.Browser().toPlainText().contains(QString("目次")));
  // Menu names as the menus show them, without the access key's "&".
  EXPECT_TRUE(help.Browser().toPlainText().contains(QString("ﾀｲﾏｰ設定(T)")));
  EXPECT_FALSE(help.Browser().toPlainText().contains(QString("(&")));
  help.Open("/no/such/Pictavo.hlp", QMargins());
  EXPECT_EQ(help.Browser().toPlainText(), MissingHelpFileText("/no/such/Pictavo.hlp"));
}

TEST(BackendServicesTest, TheHelpWindowOpensCentredInsideTheScreensFreeArea) {
  const QMargins frame(4, 24, 4, 4);
  struct Case {
    QRect area;
    QRect client;
  };
  // The frame adds 8 to the width and 28 to the height, so a 640 x 520 client takes 648 x 548. On
  // 1920 x 1080 the frame starts at (1920 - 648) / 2 = 636 and (1080 - 548) / 2 = 266, and the
  // client 4 and 24 further in, at 640, 290. On 500 x 400 the client shrinks to 492 x 372.
  for (const Case& c : {
           Case{{0, 0, 1920, 1080}, {640, 290, 640, 520}},
           Case{{0, 32, 1366, 736}, {363, 150, 640, 520}},  // a panel at the top
           Case{{0, 0, 500, 400}, {4, 24, 492, 372}},       // too small: the whole area, frame and all
       }) {
    EXPECT_EQ(HelpWindowPlace(c.area, frame), c.client) << c.area.width() << "x" << c.area.height();
    EXPECT_TRUE(c.area.contains(HelpWindowPlace(c.area, frame).marginsAdded(frame)));
  }
}

TEST(BackendServicesTest, HelpCommandsOpenTheHelpWindowAndQuitClosesIt) {
  QtWorld world;
  world.backend.ShowHelp(PICTAVO_SOURCE_DIR "/resources/Pictavo.hlp", 11);
  // The help window is found among the application's top-level widgets; hidden ones are passed
  // over.
  const QWidgetList windows = QApplication::topLevelWidgets();
  const auto shown = std::find_if(windows.begin(), windows.end(), [](QWidget* w) {
    return dynamic_cast<HelpWindow*>(w) && w->isVisible();
  });
  ASSERT_NE(shown, windows.end());
  QWidget* help = *shown;
  world.backend.ShowHelp("", kHelpQuit);
  // Reads the widget after the quit, so quitting has to hide the window and not delete it at once.
  EXPECT_FALSE(help->isVisible());
}

TEST(BackendServicesTest, AHelpFileOnADriveThatCannotBeReadIsToldInTheHelpWindow) {
  QtWorld world;
  auto& files = dynamic_cast<VolumeFileSystem&>(world.backend.Files());
  const std::string helpFile = PICTAVO_SOURCE_DIR "/resources/Pictavo.hlp";
  const std::optional<Volume> volume = files.VolumeOf(helpFile);
  ASSERT_TRUE(volume);
  // Looks the window up afresh on each call and gives an empty string when no help window is
  // visible, which fails both checks below.
  auto shownText = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* help = dynamic_cast<HelpWindow*>(w); help && help->isVisible()) return help->Browser().toPlainText();
    return QString();
  };
  files.SetNotReady(volume->root, true);
  world.backend.ShowHelp(helpFile, 11);
  EXPECT_EQ(shownText(), UnreadableDriveHelpText(QString::fromStdString(helpFile)));
  // With the drive ready again, the same request has to read the file anew and replace the
  // message.
  files.SetNotReady(volume->root, false);
  world.backend.ShowHelp(helpFile, 11);
  EXPECT_TRUE(shownText().contains(QString("目次")));
}

TEST(BackendServicesTest, TheScreenAndTheProgramFolder) {
  QtWorld world;
  const ScreenMetrics screen = world.backend.Screen();
  EXPECT_GT(screen.widthPixels, 0);
  EXPECT_GT(screen.heightPixels, 0);
  // A twip is 1/1440 inch, so at 96 dots per inch a pixel is 15 twips.
  EXPECT_FLOAT_EQ(screen.twipsPerPixel, 1440.0f / QGuiApplication::primaryScreen()->logicalDotsPerInch());
  EXPECT_EQ(world.backend.ProgramFolder(), QCoreApplication::applicationDirPath().toStdString());
  EXPECT_FALSE(world.backend.Instance().AnotherCopyRuns());
}

}  // namespace
}  // namespace pictavo::qt
