// The reference for the start figure: the least a Qt Widgets program does to
// show one window, leaving as soon as it is drawn (without tearing down),
// as pictavo does when told.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(640, 480);
  window.setWindowTitle(QStringLiteral("Pictavo"));
  window.show();
  QTimer::singleShot(0, [] { std::_Exit(0); });
  return application.exec();
}
