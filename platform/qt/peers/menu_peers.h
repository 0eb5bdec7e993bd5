#pragma once
// A window's menus in its Qt menu bar, and pop-up menus. Captions keep their
// "&" access letters, which Qt reads the same way; "-" is a separator.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "platform/qt/peers/peer_context.h"
#include "platform/runtime/menu.h"

namespace pictavo::qt {

class MenuItemPeer : public ControlPeer {
 public:
  MenuItemPeer(Menu& menu, QAction* action, std::function<void()> barChanged);
  void ControlChanged(Control& control, Aspect aspect) override;
  void SyncAll();
  void Detach();

 private:
  Menu* menu_;
  QPointer<QAction> action_;
  std::function<void()> barChanged_;
};

// The menu bar of a window and the peers of its menus.
class FormMenus {
 public:
  // barChanged: a top-level menu appeared or went (the bar's height may change).
  FormMenus(Form& form, QMenuBar& bar, const PeerContext& context, std::function<void()> barChanged);
  // Tells the menus' models to drop their peers (they must still exist).
  void Detach();
  // Whether the bar has anything to show.
  bool HasVisibleMenus() const;

 private:
  void AddItems(Menu& parent, QMenu& into);
  Form* form_;
  const PeerContext& context_;
  std::function<void()> barChanged_;
  std::vector<std::unique_ptr<MenuItemPeer>> peers_;
};

// Opens the visible items of menu at the mouse and waits; the chosen item, if any.
Menu* RunPopupMenu(Menu& menu, const QPoint& at);

}  // namespace pictavo::qt
