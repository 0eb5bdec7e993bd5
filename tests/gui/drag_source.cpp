// A window that drags the files named on its command line as a file manager
// does (file URIs, a copy or a move offered, the move preferred), for the
// tests of a drop. It says on its output, a line each: "shown" once its
// window is drawn, "dragging" as a press starts the drag, "accepted ACTION"
// whenever the window under the pointer answers anew, "ended ACTION" when
// the drag is over (ACTION: copy, move or none).
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

const char* NameOf(Qt::DropAction action) {
  switch (action) {
    case Qt::CopyAction: return "copy";
    case Qt::MoveAction: return "move";
    default: return "none";
  }
}

void Say(const char* what, const char* action = nullptr) {
  std::printf(action ? "%s %s\n" : "%s\n", what, action);
  std::fflush(stdout);
}

class DragSource : public QWidget {
 public:
  explicit DragSource(QList<QUrl> urls) : urls_(std::move(urls)) {
    setWindowTitle(QStringLiteral("drag source"));
    setStyleSheet(QStringLiteral("background: #804000"));
  }

 protected:
  void mousePressEvent(QMouseEvent*) override {
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setUrls(urls_);
    drag->setMimeData(data);
    QObject::connect(drag, &QDrag::actionChanged, [](Qt::DropAction action) { Say("accepted", NameOf(action)); });
    Say("dragging");
    Say("ended", NameOf(drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction)));
  }

 private:
  QList<QUrl> urls_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QList<QUrl> urls;
  for (int i = 1; i < argc; ++i) urls << QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i]));
  DragSource source(urls);
  source.setGeometry(0, 0, 160, 160);
  source.show();
  QTimer::singleShot(0, [] { Say("shown"); });
  return application.exec();
}
