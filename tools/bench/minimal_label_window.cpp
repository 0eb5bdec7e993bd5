// A second reference for the start figure: one window with one line of
// Japanese text in the font the program's windows land on, leaving as soon
// as it is drawn. Against it the start shows what the program adds beyond
// setting up the fonts, which any window with text pays.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QLabel window(QString::fromUtf8("画像ファイルを選んでください"));
  window.setFont(QFont(QStringLiteral("IPAGothic"), 9));
  window.setWindowTitle(QStringLiteral("Pictavo"));
  window.show();
  QTimer::singleShot(0, [] {
    std::fputs("shown\n", stdout);  // the moment the benchmark times
    std::fflush(stdout);
    std::_Exit(0);
  });
  return application.exec();
}
