/*
 * Mirrors the run time's menus in Qt in two ways. For the menu bar, FormMenus makes an action and
 * a MenuItemPeer for each item; the peers carry later changes across through ApplyToAction(), and
 * a choice goes to ChooseMenu(). A pop-up is instead built for a single run, without peers, and
 * RunPopupMenu() returns the chosen item to its caller. After FormMenus::Detach() neither changes
 * nor choices pass between the bar and the model.
 */
#include "platform/qt/peers/menu_peers.h"

#include <QTimer>

#include "platform/runtime/form.h"
#include "platform/runtime/user_input.h"

namespace pictavo::qt {
namespace {

void ApplyToAction(const Menu& menu, QAction& action) {
  action.setSeparator(menu.IsSeparator());
  // A separator's caption "-" is only its mark: Qt's styles would draw it as
  // text. A hidden item's caption is no one's to read, and a screen reader
  // would: a pop-up's holder in the menu bar is captioned for the program only.
  action.setText(menu.IsSeparator() || !menu.Visible() ? QString() : QString::fromStdString(menu.Caption()));
  action.setVisible(menu.Visible());
  action.setEnabled(menu.Enabled());
  action.setCheckable(menu.Checked());
  action.setChecked(menu.Checked());
}

void AddPopupItems(const Menu& menu, QMenu& into) {
  for (Menu* item : menu.VisibleItems()) {
    if (item->IsSeparator()) {
      into.addSeparator();
    } else if (!item->Items().empty()) {
      QMenu* sub = into.addMenu(QString::fromStdString(item->Caption()));
      sub->setEnabled(item->Enabled());
      AddPopupItems(*item, *sub);
    } else {
      QAction* action = into.addAction(QString::fromStdString(item->Caption()));
      ApplyToAction(*item, *action);
      // Stored as void* from a Menu*, so RunPopupMenu() must cast it back to that same type.
      action->setData(QVariant::fromValue(static_cast<void*>(item)));
    }
  }
}

}  // namespace

MenuItemPeer::MenuItemPeer(Menu& menu, QAction* action, std::function<void()> barChanged)
    : menu_(&menu), action_(action), barChanged_(std::move(barChanged)) {
  menu.SetPeer(this);
}

void MenuItemPeer::Detach() {
  // Another peer may have been set since; only a link to this one is cleared.
  if (menu_ && menu_->Peer() == this) menu_->SetPeer(nullptr);
  menu_ = nullptr;
}

void MenuItemPeer::SyncAll() {
  if (menu_ && action_) ApplyToAction(*menu_, *action_);
}

void MenuItemPeer::ControlChanged(Control& control, Aspect aspect) {
  if (&control != menu_ || !action_) return;
  ApplyToAction(*menu_, *action_);
  // Only a top-level menu can make the bar appear or vanish, which calls for a new layout.
  if (aspect == Aspect::Visibility && !menu_->ParentMenu() && barChanged_) barChanged_();
}

FormMenus::FormMenus(Form& form, QMenuBar& bar, const PeerContext& context, std::function<void()> barChanged)
    : form_(&form), context_(context), barChanged_(std::move(barChanged)) {
  for (Menu* top : form.TopMenus()) {
    QMenu* menu = bar.addMenu(QString::fromStdString(top->Caption()));
    peers_.push_back(std::make_unique<MenuItemPeer>(*top, menu->menuAction(), barChanged_));
    peers_.back()->SyncAll();
    AddItems(*top, *menu);
  }
}

void FormMenus::Detach() {
  for (auto& peer : peers_) peer->Detach();
  form_ = nullptr;
}

bool FormMenus::HasVisibleMenus() const {
  if (!form_) return false;
  for (Menu* top : form_->TopMenus())
    if (top->Visible()) return true;
  return false;
}

void FormMenus::AddItems(Menu& parent, QMenu& into) {
  // Hidden items get an action too, since a later change of visibility can only show one that
  // exists.
  for (Menu* item : parent.Items()) {
    QAction* action = nullptr;
    if (!item->Items().empty()) {
      QMenu* sub = into.addMenu(QString::fromStdString(item->Caption()));
      action = sub->menuAction();
      AddItems(*item, *sub);
    } else {
      action = into.addAction(QString::fromStdString(item->Caption()));
      // Queued: the handler runs once the menu has closed, so it may open
      // dialogs or end the program.
      QObject::connect(action, &QAction::triggered, action, [this, item] {
        // The call is queued, so Detach() may have come between the click and this test.
        if (form_) context_.input.ChooseMenu(*item);
      }, Qt::QueuedConnection);
    }
    // Added after the recursion, so back() is this item's peer and not one of its children's.
    peers_.push_back(std::make_unique<MenuItemPeer>(*item, action, nullptr));
    peers_.back()->SyncAll();
  }
}

Menu* RunPopupMenu(Menu& menu, const QPoint& at) {
  QMenu popup;
  AddPopupItems(menu, popup);
  if (popup.isEmpty()) return nullptr;
  // Blocks until the pop-up closes. The actions die with popup, so the item is read out before
  // returning.
  QAction* chosen = popup.exec(at);
  if (!chosen) return nullptr;
  return static_cast<Menu*>(chosen->data().value<void*>());
}

}  // namespace pictavo::qt
