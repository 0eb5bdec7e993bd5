#pragma once
// The help viewer: a window of its own showing the help file, an HTML
// document whatever its extension. A missing file is reported in the window.
// It opens centred on the screen's free area and never larger than it.
#include <QMargins>
#include <QTextBrowser>
#include <QWidget>

namespace pictavo::qt {

class HelpWindow : public QWidget {
 public:
  HelpWindow();
  // Loads the file afresh and brings the window to the front; a window not
  // on the screen opens centred, inside the frame the window manager adds.
  void Open(const QString& helpFile, const QMargins& frame);
  // Shows why there is no help to show, the same way.
  void Tell(const QString& text, const QMargins& frame);
  QTextBrowser& Browser() { return *browser_; }

 private:
  void ShowInFront(const QMargins& frame);
  QTextBrowser* browser_;
};

// The help command that closes the help window; all others open it.
constexpr int kHelpQuit = 2;

// The help window's client rectangle on a screen whose free area is area:
// centred, its frame included, and no larger than the area.
QRect HelpWindowPlace(const QRect& area, const QMargins& frame);

// The text shown for a help file that cannot be read.
QString MissingHelpFileText(const QString& helpFile);
// The text shown for a help file on a drive that cannot be read.
QString UnreadableDriveHelpText(const QString& helpFile);

}  // namespace pictavo::qt
