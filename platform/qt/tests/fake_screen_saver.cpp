// A stand-in for the desktop's screen saver on a private D-Bus: it answers
// Inhibit and UnInhibit and prints each call, so a test can see them.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>
#include <cstdio>

class FakeScreenSaver : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

 public slots:
  uint Inhibit(const QString& application, const QString& reason) {
    std::printf("Inhibit %s %u %s\n", qPrintable(application), next_, reason.isEmpty() ? "-" : "+");
    std::fflush(stdout);
    return next_++;
  }
  void UnInhibit(uint cookie) {
    std::printf("UnInhibit %u\n", cookie);
    std::fflush(stdout);
  }

 private:
  uint next_ = 7;
};

int main(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  QDBusConnection bus = QDBusConnection::sessionBus();
  FakeScreenSaver saver;
  if (!bus.registerObject("/org/freedesktop/ScreenSaver", &saver, QDBusConnection::ExportAllSlots) ||
      !bus.registerService("org.freedesktop.ScreenSaver"))
    return 1;
  std::printf("ready\n");
  std::fflush(stdout);
  return application.exec();
}

#include "fake_screen_saver.moc"
