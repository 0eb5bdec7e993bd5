#pragma once
// A loaded window of the model as a Qt top-level window: the menu bar, and
// under it a client area of exactly ScaleWidth x ScaleHeight holding the
// controls' widgets. The window's Left and Top place its frame, and follow
// it when the user or the window manager moves the window. A window
// whose model rectangle lies wholly off the screen (the main window parked
// above it during a presentation) is hidden here while the model keeps it
// shown and active.
#include <QElapsedTimer>
#include <QMenuBar>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/peers/control_peer_base.h"
#include "platform/qt/peers/menu_peers.h"
#include "platform/qt/peers/peer_context.h"
#include "platform/runtime/backend.h"
#include "platform/runtime/form.h"

namespace pictavo::qt {

class FormWindowHost {
 public:
  virtual ~FormWindowHost() = default;
  virtual FrameMetrics FrameSize() = 0;
  // The window manager's frame around a framed window, side by side.
  virtual QMargins FrameMargins() = 0;
  // The frame Qt found around a shown window, for a host that could not ask before.
  virtual void FrameSeen(const QMargins& frame) = 0;
  // A window was shown, hidden, moved or resized.
  virtual void WindowsChanged() = 0;
  // A window came up behind a modal one (a tick under a dialog): the active one goes back in front.
  virtual void RaiseActiveWindow() = 0;
  // No window is mapped yet (the program's start has not finished).
  virtual bool WindowsHeld() const = 0;
};

class ClientArea;

class FormWindow : public QWidget, public FormPeer {
 public:
  // With widgetsWhenShown the controls' widgets wait until the window first shows.
  FormWindow(Form& form, const PeerContext& context, FormWindowHost& host, bool widgetsWhenShown = false);

  void FormChanged(Aspect aspect) override;
  // The model made this window active: bring it to the front when it is on
  // the screen, and give the keyboard's widget its focus.
  void Activated();
  // The window unloads: no more reports; the widgets go with deleteLater.
  void Detach();
  // Destroying the window never touches the model, which may be gone first
  // (the program's windows are destroyed before the backend).
  ~FormWindow() override;

  // Makes the menu bar and the controls' widgets, once (each reads its model's whole state).
  void MakePeers();
  Form* Model() const { return form_; }
  QWidget* Client() const;
  // True when the window lies on the screen and covers all of it without a frame.
  bool CoversScreenFrameless() const;
  // The model's rectangle is wholly off the screen.
  bool ParkedOffScreen() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  // A picture or folder dropped here opens as a later start's files do.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void ApplyGeometry();
  // The bar, the client area and the window's own place and size.
  void PlaceWidgets();
  void ApplyVisibility();
  void ApplyIcon();
  // The main window and the viewer do; a window shown modal (a dialog) does not.
  bool TakesFiles() const;
  // The model's rectangle, without a frame, covers the whole screen.
  bool FramelessOverTheScreen() const;
  // The window manager's frame around this window (none without a border).
  QMargins Frame() const;

  Form* form_;
  const PeerContext& context_;
  FormWindowHost& host_;
  QMenuBar* menuBar_ = nullptr;  // made with the controls' widgets
  ClientArea* client_;
  std::unique_ptr<FormMenus> menus_;
  std::vector<ControlPeerBase*> peers_;  // widgets owned by the client area
  bool peersMade_ = false;
  // The client area's place last asked for, until the window is there: the
  // moves before it are the window manager's answers to older requests.
  std::optional<QPoint> placing_;
  std::vector<std::string> dragged_;  // the files of the drag over the window
  QElapsedTimer placedAt_;
};

}  // namespace pictavo::qt
