#pragma once
// The help viewer: a window of its own showing the help file, an HTML
// document whatever its extension. A missing file is reported in the window.
#include <QTextBrowser>
#include <QWidget>

namespace pictavo::qt {

class HelpWindow : public QWidget {
 public:
  HelpWindow();
  // Loads the file afresh and brings the window to the front.
  void Open(const QString& helpFile);
  QTextBrowser& Browser() { return *browser_; }

 private:
  QTextBrowser* browser_;
};

// The help command that closes the help window; all others open it.
constexpr int kHelpQuit = 2;

// The text shown for a help file that cannot be read.
QString MissingHelpFileText(const QString& helpFile);

}  // namespace pictavo::qt
