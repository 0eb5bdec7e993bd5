/*
 * Shows a help file, or a message in its place, in one reusable top-level window. Open falls back
 * to Tell when the file cannot be opened; both end in ShowInFront, which places the window only
 * while it is hidden, so one already on screen keeps its position and size.
 */
#include "platform/qt/services/help_window.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>

namespace pictavo::qt {

QString MissingHelpFileText(const QString& helpFile) {
  return QStringLiteral("ヘルプ ファイル「%1」が見つかりません。").arg(helpFile);
}

QString UnreadableDriveHelpText(const QString& helpFile) {
  return QStringLiteral("ヘルプ ファイル「%1」のドライブが準備出来ていません。").arg(helpFile);
}

HelpWindow::HelpWindow() : QWidget(nullptr, Qt::Window), browser_(new QTextBrowser(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  browser_->setOpenExternalLinks(true);
  // Esc closes it, as it closes a desktop's other help and document windows.
  new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::hide);
}

// The frame counts while the size is capped and centred, then comes off, because setGeometry takes
// the area inside it. In a 1920x1080 area at 0,0 with margins left 4, top 24, right 4 and bottom
// 4, outer is 648x548 at 636,266 and the result 640x520 at 640,290.
QRect HelpWindowPlace(const QRect& area, const QMargins& frame) {
  const QSize wanted(640 + frame.left() + frame.right(), 520 + frame.top() + frame.bottom());
  const QSize outer = wanted.boundedTo(area.size());
  const QPoint corner = area.topLeft() + QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2);
  return QRect(corner, outer).marginsRemoved(frame);
}

void HelpWindow::Open(const QString& helpFile, const QMargins& frame) {
  QFile file(helpFile);
  if (helpFile.isEmpty() || !QFileInfo(helpFile).isFile() || !file.open(QIODevice::ReadOnly))
    return Tell(MissingHelpFileText(helpFile), frame);
  // The extension says nothing of the contents: read it as HTML ourselves.
  browser_->setSearchPaths({QFileInfo(helpFile).absolutePath()});
  browser_->setHtml(QString::fromUtf8(file.readAll()));
  // Read only after setHtml, which fills it from the page's title element.
  const QString title = browser_->documentTitle();
  setWindowTitle(title.isEmpty() ? QStringLiteral("Pictavo ヘルプ") : title);
  ShowInFront(frame);
}

void HelpWindow::Tell(const QString& text, const QMargins& frame) {
  browser_->setPlainText(text);
  setWindowTitle(QStringLiteral("Pictavo ヘルプ"));
  ShowInFront(frame);
}

void HelpWindow::ShowInFront(const QMargins& frame) {
  if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && !isVisible())
    setGeometry(HelpWindowPlace(screen->availableGeometry(), frame));
  show();
  raise();
  activateWindow();
}

}  // namespace pictavo::qt
