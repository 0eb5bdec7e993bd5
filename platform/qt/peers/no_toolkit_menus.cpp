#include "platform/qt/peers/no_toolkit_menus.h"

#include <QDialog>
#include <QEvent>
#include <QWidget>

namespace pictavo::qt {

bool NoToolkitMenus::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ContextMenu || !watched->isWidgetType()) return false;
  // Eaten before the widget sees it; the pop-up menus of the program open on
  // the press itself, through the run time, and are not touched.
  return !qobject_cast<QDialog*>(static_cast<QWidget*>(watched)->window());
}

}  // namespace pictavo::qt
