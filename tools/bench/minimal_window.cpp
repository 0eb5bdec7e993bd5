// The reference for the start figure: the least a Qt Widgets program does to
// show one window, saying so as soon as it is drawn and leaving without
// tearing down, as the program's probe build does.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(640, 480);
  window.setWindowTitle(QStringLiteral("Pictavo"));
  window.show();
  QTimer::singleShot(0, [] {
    std::fputs("shown\n", stdout);  // the moment the benchmark times
    std::fflush(stdout);
    std::_Exit(0);
  });
  return application.exec();
}
