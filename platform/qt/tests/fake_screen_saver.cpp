// A stand-in for the desktop's screen saver on a private D-Bus: it answers
// Inhibit and UnInhibit and prints each call, so a test can see them.
// With --answer-when-told it holds back its answer to Inhibit until a line
// arrives on its input, as a hung service would.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QSocketNotifier>
#include <cstdio>
#include <optional>
#include <unistd.h>

class FakeScreenSaver : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

 public:
  explicit FakeScreenSaver(bool holdBack) : holdBack_(holdBack) {}

  void AnswerHeldBack() {
    if (!heldBack_) return;
    QDBusConnection::sessionBus().send(heldBack_->createReply(next_++));
    heldBack_.reset();
  }

 public slots:
  uint Inhibit(const QString& application, const QString& reason) {
    std::printf("Inhibit %s %u %s\n", qPrintable(application), next_, reason.isEmpty() ? "-" : "+");
    std::fflush(stdout);
    if (holdBack_) {
      setDelayedReply(true);
      heldBack_ = message();
      return 0;
    }
    return next_++;
  }
  void UnInhibit(uint cookie) {
    std::printf("UnInhibit %u\n", cookie);
    std::fflush(stdout);
  }

 private:
  bool holdBack_;
  std::optional<QDBusMessage> heldBack_;
  uint next_ = 7;
};

int main(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  QDBusConnection bus = QDBusConnection::sessionBus();
  FakeScreenSaver saver(application.arguments().contains("--answer-when-told"));
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char line[64];
    if (read(STDIN_FILENO, line, sizeof line) <= 0) input.setEnabled(false);
    saver.AnswerHeldBack();
  });
  if (!bus.registerObject("/org/freedesktop/ScreenSaver", &saver, QDBusConnection::ExportAllSlots) ||
      !bus.registerService("org.freedesktop.ScreenSaver"))
    return 1;
  std::printf("ready\n");
  std::fflush(stdout);
  return application.exec();
}

#include "fake_screen_saver.moc"
