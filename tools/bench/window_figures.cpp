/*
 * Starts a throwaway X server, runs the given program once for each of the three groups and copies
 * its standard output line by line to our own. The server object lives in RelayWindowFigures until
 * the loop is over, so its display outlasts the children that draw on it. A child that cannot
 * start or ends badly raises an exception, which skips the remaining groups and still takes the
 * server down.
 */
#include "tools/bench/window_figures.h"

#include <QProcess>
#include <QStandardPaths>
#include <cstdio>
#include <stdexcept>

namespace pictavo::bench {
namespace {

constexpr int kScreenWidth = 1920, kScreenHeight = 1080;

// An X server of our own, gone with the object.
class Xvfb {
 public:
  Xvfb() {
    if (QStandardPaths::findExecutable("Xvfb").isEmpty()) return;
    // Xvfb picks a free display and names it on its output (-displayfd 1).
    server_.start("Xvfb", {"-displayfd", "1", "-screen", "0",
                           QString("%1x%2x24").arg(kScreenWidth).arg(kScreenHeight), "-nolisten", "tcp"});
    if (!server_.waitForStarted()) return;
    // A return from here or above leaves display_ empty, which is how the caller learns that there
    // is no server.
    while (!server_.canReadLine())
      if (!server_.waitForReadyRead(10000)) return;
    // The line holds just the number and a newline: "99" becomes ":99".
    display_ = ":" + QString::fromUtf8(server_.readLine()).trimmed();
  }
  ~Xvfb() {
    server_.kill();
    server_.waitForFinished();
  }
  const QString& Display() const { return display_; }

 private:
  QProcess server_;
  QString display_;
};

// One group of figures, in a process of its own: the program's end quits
// the application, after which no event loop runs.
void RunGroup(const std::string& program, const QString& group, const BenchOptions& options,
              const QProcessEnvironment& environment) {
  QProcess figures;
  figures.setProcessEnvironment(environment);
  figures.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QStringList arguments{group};
  if (options.quick) arguments.prepend("--quick");
  figures.start(QString::fromStdString(program), arguments);
  if (!figures.waitForStarted()) throw std::runtime_error(program + ": cannot start");
  for (;;) {
    while (figures.canReadLine()) {
      std::fputs(figures.readLine().constData(), stdout);
      std::fflush(stdout);
    }
    if (figures.state() == QProcess::NotRunning) break;
    figures.waitForReadyRead(1000);
  }
  // Picks up what arrived after the last drain, and a last line without a newline, which
  // canReadLine does not report.
  std::fputs(figures.readAll().constData(), stdout);
  if (figures.exitStatus() != QProcess::NormalExit || figures.exitCode() != 0)
    throw std::runtime_error(program + " " + group.toStdString() + ": failed");
}

}  // namespace

void RelayWindowFigures(const std::string& program, const BenchOptions& options) {
  Xvfb server;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  if (server.Display().isEmpty()) {
    std::fprintf(stderr, "window figures: no Xvfb, measured offscreen\n");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
  } else {
    environment.insert("DISPLAY", server.Display());
    environment.insert("QT_QPA_PLATFORM", "xcb");
  }
  for (const char* group : {"folders", "painted", "stepping"}) RunGroup(program, group, options, environment);
}

}  // namespace pictavo::bench
