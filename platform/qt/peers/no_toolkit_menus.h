#pragma once
// The program's windows open no menu of the toolkit's own: a right press on a
// scroll bar, a text box or a list does what the program says (mostly
// nothing), never Qt's "scroll here" or "copy" menu. Qt's own dialogs (the
// save dialog's file list) keep theirs.
#include <QObject>

namespace pictavo::qt {

class NoToolkitMenus : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace pictavo::qt
