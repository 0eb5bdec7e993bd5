#include "platform/qt/peers/accessible_names.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QLabel>

#include "platform/qt/peers/form_window.h"
#include "platform/qt/peers/picture_box_peer.h"
#include "platform/runtime/control.h"

namespace pictavo::qt {
namespace {

bool ShowsCaption(const QWidget& widget) {
  if (auto* button = qobject_cast<const QAbstractButton*>(&widget)) return !button->text().isEmpty();
  if (auto* label = qobject_cast<const QLabel*>(&widget)) return !label->text().isEmpty();
  return false;
}

constexpr int kFixedDialog = 3;

// Without it Qt reports a window of a plain QWidget, and a picture box, as a
// filler, which a reader passes over.
QAccessibleInterface* RoleOf(const QString& /*className*/, QObject* object) {
  if (auto* window = dynamic_cast<FormWindow*>(object)) {
    const bool dialog = window->Model() && window->Model()->BorderStyle() == kFixedDialog;
    return new QAccessibleWidget(window, dialog ? QAccessible::Dialog : QAccessible::Window);
  }
  if (auto* picture = dynamic_cast<PictureBoxPeer*>(object)) return new QAccessibleWidget(picture, QAccessible::Graphic);
  return nullptr;
}

}  // namespace

QString AccessibleNameOf(const Control& control, const QWidget& widget) {
  if (!control.AccessibleName().empty()) return QString::fromStdString(control.AccessibleName());
  if (ShowsCaption(widget)) return {};  // Qt names it by its caption, without the accelerator's mark
  return QString::fromStdString(control.ToolTipText());
}

void InstallAccessibleRoles() { QAccessible::installFactory(RoleOf); }

void RemoveAccessibleRoles() { QAccessible::removeFactory(RoleOf); }

}  // namespace pictavo::qt
