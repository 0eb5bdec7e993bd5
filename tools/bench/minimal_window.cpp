// The reference for the start figures: the least a Qt Widgets program does to
// show one window, saying so as soon as it is drawn and leaving without
// tearing down, as the program's probe build does; with --close it closes
// the window instead and ends as such a program does, torn down.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char* argv[]) {
  const bool close = argc > 1 && std::strcmp(argv[1], "--close") == 0;
  QApplication application(argc, argv);
  QWidget window;
  window.resize(640, 480);
  window.setWindowTitle(QStringLiteral("Pictavo"));
  window.show();
  QTimer::singleShot(0, [&] {
    std::fputs("shown\n", stdout);  // the moment the benchmark times
    std::fflush(stdout);
    if (!close) std::_Exit(0);
    window.close();
  });
  return application.exec();
}
