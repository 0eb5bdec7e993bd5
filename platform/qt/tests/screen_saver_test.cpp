// The screen saver is held off while a borderless window covers the screen,
// through a private D-Bus whose service is our stand-in; without the service
// nothing happens; a bus or a service that hangs holds up nothing.
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>

#include "platform/qt/services/screen_saver_inhibitor.h"
#include "platform/qt/tests/qt_test_world.h"

namespace pictavo::qt {
namespace {

// Reads one line from a process, waiting at most timeoutMs.
QString ReadLine(QProcess& process, int timeoutMs = 5000) {
  while (!process.canReadLine())
    if (!process.waitForReadyRead(timeoutMs)) return {};
  return QString::fromUtf8(process.readLine()).trimmed();
}

// The bus calls run on a thread of their own: a test polls for their outcome.
template <typename Condition>
bool Eventually(Condition condition) {
  const QDeadlineTimer deadline(5000);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    std::this_thread::yield();
  }
  return true;
}

class PrivateBus : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty()) GTEST_SKIP() << "no dbus-daemon";
    daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    ASSERT_TRUE(daemon_.waitForStarted());
    address_ = ReadLine(daemon_);
    ASSERT_FALSE(address_.isEmpty());
  }
  void TearDown() override {
    if (daemon_.state() == QProcess::Running) ::kill(pid_t(daemon_.processId()), SIGCONT);
    for (QProcess* process : {&service_, &daemon_}) {
      process->kill();
      process->waitForFinished();
    }
    QDBusConnection::disconnectFromBus(kName);
  }
  void StartService(const QStringList& arguments = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", address_);
    service_.setProcessEnvironment(environment);
    service_.start(FAKE_SCREEN_SAVER, arguments);
    ASSERT_EQ(ReadLine(service_), QString("ready"));
  }
  ScreenSaverInhibitor::BusProvider Bus() {
    return [address = address_] { return QDBusConnection::connectToBus(address, kName); };
  }

  static constexpr const char* kName = "pictavo-test-bus";
  QProcess daemon_, service_;
  QString address_;
};

TEST_F(PrivateBus, InhibitsAndReleasesThroughTheService) {
  StartService();
  ScreenSaverInhibitor inhibitor(Bus());
  inhibitor.SetInhibited(true);
  EXPECT_EQ(ReadLine(service_), QString("Inhibit Pictavo 7 +"));
  EXPECT_TRUE(Eventually([&] { return inhibitor.Inhibited(); }));
  inhibitor.SetInhibited(true);
  inhibitor.SetInhibited(false);
  EXPECT_EQ(ReadLine(service_), QString("UnInhibit 7")) << "one inhibit, released once";
  EXPECT_TRUE(Eventually([&] { return !inhibitor.Inhibited(); }));
}

TEST_F(PrivateBus, AServiceSlowToAnswerHoldsUpNothingAndItsAnswerCounts) {
  StartService({"--answer-when-told"});
  ScreenSaverInhibitor inhibitor(Bus());
  // Had this call waited for the service, it would still be waiting: the
  // answer comes only when told below.
  inhibitor.SetInhibited(true);
  EXPECT_EQ(ReadLine(service_), QString("Inhibit Pictavo 7 +"));
  EXPECT_FALSE(inhibitor.Inhibited());
  service_.write("answer\n");
  service_.waitForBytesWritten();
  EXPECT_TRUE(Eventually([&] { return inhibitor.Inhibited(); }));
  inhibitor.SetInhibited(false);
  EXPECT_EQ(ReadLine(service_), QString("UnInhibit 7"));
}

TEST_F(PrivateBus, ABusThatHangsMidCallHoldsUpNeitherTheWishNorTheEnd) {
  StartService({"--answer-when-told"});
  {
    ScreenSaverInhibitor inhibitor(Bus());
    inhibitor.SetInhibited(true);
    EXPECT_EQ(ReadLine(service_), QString("Inhibit Pictavo 7 +")) << "the bus thread now waits for the answer";
    ::kill(pid_t(daemon_.processId()), SIGSTOP);
    service_.write("answer\n");  // held up in the stopped bus
    service_.waitForBytesWritten();
    inhibitor.SetInhibited(false);
    inhibitor.SetInhibited(true);
    EXPECT_FALSE(inhibitor.Inhibited());
  }  // gone while its thread still waits for the bus
  ::kill(pid_t(daemon_.processId()), SIGCONT);
}

TEST_F(PrivateBus, WithoutTheServiceNothingFails) {
  ScreenSaverInhibitor inhibitor(Bus());
  inhibitor.SetInhibited(true);
  EXPECT_FALSE(inhibitor.Inhibited());
  inhibitor.SetInhibited(false);
  EXPECT_FALSE(inhibitor.Inhibited());
}

TEST_F(PrivateBus, ABorderlessWindowOverTheScreenHoldsItOffWhileShown) {
  StartService();
  QTemporaryDir folder;
  QtBackendOptions options;
  options.settingsPath = QDir(folder.path()).filePath("settings.ini").toStdString();
  options.instanceFolder = folder.path();
  options.screenSaverBus = Bus();
  QtBackend backend(options);
  Runtime runtime(backend);
  backend.Attach(runtime);
  FormSlot<testing::CoverForm> cover(runtime, "Cover", [&] { return std::make_unique<testing::CoverForm>(runtime); });
  cover().SetWidth(runtime.ScreenWidth() / 2);
  cover().SetHeight(runtime.ScreenHeight());
  cover().Show();
  EXPECT_FALSE(backend.ScreenSaverHeldOff()) << "half the screen is not all of it";
  cover().SetWidth(runtime.ScreenWidth());
  EXPECT_EQ(ReadLine(service_), QString("Inhibit Pictavo 7 +"));
  EXPECT_TRUE(Eventually([&] { return backend.ScreenSaverHeldOff(); }));
  runtime.Unload(cover());
  EXPECT_EQ(ReadLine(service_), QString("UnInhibit 7"));
  EXPECT_TRUE(Eventually([&] { return !backend.ScreenSaverHeldOff(); }));
}

}  // namespace
}  // namespace pictavo::qt
