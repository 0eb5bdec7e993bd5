// The reference for the start figure: the least a Qt Widgets program does to
// show one window, leaving as soon as it is drawn, as pictavo does when told.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(640, 480);
  window.setWindowTitle(QStringLiteral("Pictavo"));
  window.show();
  QTimer::singleShot(0, &application, &QApplication::quit);
  return application.exec();
}
