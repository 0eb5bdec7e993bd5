#include "platform/qt/peers/form_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QWindow>

#include "platform/pictures/picture_library.h"
#include "platform/qt/display/drawn_on_map.h"
#include "platform/qt/mapping/color_mapping.h"
#include "platform/qt/mapping/font_mapping.h"
#include "platform/qt/mapping/mouse_pointer.h"
#include "platform/qt/mapping/twips_geometry.h"
#include "platform/qt/mapping/window_flags.h"
#include "platform/qt/peers/file_drop.h"
#include "platform/qt/peers/mouse_report.h"
#include "platform/qt/peers/peer_factory.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/user_input.h"

namespace pictavo::qt {

// The window's own surface: its background colour, and the mouse on the
// window where no control is.
class ClientArea : public QWidget {
 public:
  ClientArea(QWidget* parent, const PeerContext& context) : QWidget(parent), mouse_(*this, context, {}) {
    setAutoFillBackground(true);
    mouse_.TakeWidgetsMouse();
  }
  void Attach(Form* form) { mouse_.SetTarget(form ? MouseReport::Target(form) : MouseReport::Target()); }

 private:
  MouseReport mouse_;
};

FormWindow::FormWindow(Form& form, const PeerContext& context, FormWindowHost& host, bool widgetsWhenShown)
    : QWidget(nullptr), form_(&form), context_(context), host_(host) {
  setWindowFlags(WindowFlagsOf({form.BorderStyle(), form.ControlBox(), form.MinButton(), form.MaxButton(),
                                form.ShowInTaskbar()}));
  setAttribute(Qt::WA_DeleteOnClose, false);
  setFocusPolicy(Qt::NoFocus);
  setAcceptDrops(true);
  setFont(QFontOf(form.GetFont()));
  client_ = new ClientArea(this, context_);
  client_->Attach(&form);
  form.SetPeer(this);
  if (!widgetsWhenShown) MakePeers();
  for (Aspect aspect : {Aspect::Caption, Aspect::AccessibleName, Aspect::Colors, Aspect::Pointer, Aspect::Geometry})
    FormChanged(aspect);
  ApplyIcon();
}

FormWindow::~FormWindow() {
  for (ControlPeerBase* peer : peers_) peer->Forget();
  client_->Attach(nullptr);
  form_ = nullptr;
}

QWidget* FormWindow::Client() const { return client_; }

void FormWindow::MakePeers() {
  if (peersMade_ || !form_) return;
  peersMade_ = true;
  menuBar_ = new QMenuBar(this);
  menuBar_->setNativeMenuBar(false);
  menus_ = std::make_unique<FormMenus>(*form_, *menuBar_, context_, [this] { ApplyGeometry(); });
  for (Control* control : form_->Controls())
    if (ControlPeerBase* peer = CreatePeer(*control, client_, context_)) peers_.push_back(peer);
  StackPeers(peers_);
  PlaceWidgets();
}

void FormWindow::Detach() {
  if (!form_) return;
  for (ControlPeerBase* peer : peers_) peer->Detach();
  if (menus_) menus_->Detach();
  client_->Attach(nullptr);
  if (form_->Peer() == this) form_->SetPeer(nullptr);
  form_ = nullptr;
}

void FormWindow::FormChanged(Aspect aspect) {
  if (!form_) return;
  switch (aspect) {
    case Aspect::Caption: setWindowTitle(QString::fromStdString(form_->Caption())); break;
    // Empty: Qt names the window by its title.
    case Aspect::AccessibleName: setAccessibleName(QString::fromStdString(form_->AccessibleName())); break;
    case Aspect::Geometry: ApplyGeometry(); break;
    case Aspect::Visibility: ApplyVisibility(); break;
    case Aspect::Colors: {
      QPalette palette = client_->palette();
      palette.setColor(QPalette::Window, QColorOf(form_->BackColor()));
      client_->setPalette(palette);
      break;
    }
    case Aspect::Pointer:
      if (const std::optional<QCursor> cursor = CursorOf(form_->MousePointer(), form_->MouseIcon()))
        client_->setCursor(*cursor);
      else
        client_->unsetCursor();
      break;
    case Aspect::Picture: ApplyIcon(); break;
    case Aspect::Selection:
      // The focus moved: the control losing it hears of it itself, the one gaining it from here.
      if (Control* focused = form_->ActiveControl())
        if (ControlPeer* peer = focused->Peer()) peer->ControlChanged(*focused, Aspect::Selection);
      break;
    default: break;
  }
}

void FormWindow::ApplyIcon() {
  const QImage& image = pictures::ImageOf(form_->Icon());
  if (image.isNull()) return;
  const QIcon icon(QPixmap::fromImage(image));
  setWindowIcon(icon);
  // The first window icon also stands for the program in its message boxes and dialogs.
  if (QApplication::windowIcon().isNull()) QApplication::setWindowIcon(icon);
}

void FormWindow::ApplyGeometry() {
  if (!form_) return;
  PlaceWidgets();
  ApplyVisibility();
}

void FormWindow::PlaceWidgets() {
  const float tpp = context_.twipsPerPixel;
  const int width = PixelsOfTwips(form_->ScaleWidth(), tpp);
  const int height = PixelsOfTwips(form_->ScaleHeight(), tpp);
  // Without its widgets yet the window has no bar either: it is hidden.
  const bool bar = menus_ && menus_->HasVisibleMenus();
  const int barHeight = bar ? host_.FrameSize().menuBar : 0;
  if (menuBar_) {
    menuBar_->setVisible(bar);
    menuBar_->setGeometry(0, 0, width, barHeight);
  }
  client_->setGeometry(0, barHeight, width, height);
  setFixedSize(width, barHeight + height);
  // The client's own place, the frame being known: Qt's frame-inclusive move
  // lands a window shown again by its client's corner.
  const QMargins frame = Frame();
  const QPoint at(PixelsOfTwips(form_->Left(), tpp) + frame.left(), PixelsOfTwips(form_->Top(), tpp) + frame.top());
  if (geometry().topLeft() == at) return;
  placing_ = at;
  placedAt_.start();
  setGeometry(QRect(at, size()));
}

QMargins FormWindow::Frame() const {
  return form_ && form_->BorderStyle() != 0 ? host_.FrameMargins() : QMargins();
}

void FormWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  const QPoint at = geometry().topLeft();
  if (placing_) {
    // A window manager answers a request at once; a move long after it is the user's.
    constexpr qint64 kAnswerMilliseconds = 250;
    const bool answered = at == *placing_;
    if (!answered && placedAt_.elapsed() < kAnswerMilliseconds) return;
    placing_.reset();
    if (answered) return;
  }
  if (!form_ || !isVisible() || ParkedOffScreen()) return;
  // A Wayland compositor tells no window where it is: Qt's position there is no move.
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
  if (form_->BorderStyle() != 0)
    if (const QWindow* window = windowHandle(); window && !window->frameMargins().isNull())
      host_.FrameSeen(window->frameMargins());
  const QMargins frame = Frame();
  const float tpp = context_.twipsPerPixel;
  context_.input.WindowMoved(*form_, TwipsOfPixels(at.x() - frame.left(), tpp),
                             TwipsOfPixels(at.y() - frame.top(), tpp));
}

bool FormWindow::TakesFiles() const { return form_ && !form_->IsModal() && context_.filesDropped; }

// The drag's files are read once, as it enters: on X every read asks the
// source again, and at the drop that answer was seen to come back empty.
void FormWindow::dragEnterEvent(QDragEnterEvent* event) {
  dragged_ = event->mimeData() ? DroppedPaths(*event->mimeData()) : std::vector<std::string>();
  AnswerDrag(*event, TakesFiles() && !dragged_.empty());
}

void FormWindow::dragMoveEvent(QDragMoveEvent* event) { AnswerDrag(*event, TakesFiles() && !dragged_.empty()); }

void FormWindow::dragLeaveEvent(QDragLeaveEvent*) { dragged_.clear(); }

void FormWindow::dropEvent(QDropEvent* event) {
  const std::vector<std::string> paths = std::move(dragged_);
  dragged_.clear();
  if (AnswerDrag(*event, TakesFiles() && !paths.empty())) context_.filesDropped(paths);
}

void FormWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !form_ || form_->ShowInTaskbar() || !isMinimized()) return;
  // Nothing brings back a minimised window without a task-bar button: the
  // full-screen viewer would leave an empty screen. It stays as it was.
  const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState() & ~Qt::WindowMinimized;
  QTimer::singleShot(0, this, [this, before] {
    if (!form_ || !isMinimized()) return;
    setWindowState(before);
    show();
    if (form_->Rt().ActiveForm() == form_) Activated();
  });
}

bool FormWindow::ParkedOffScreen() const {
  if (!form_) return false;
  const float screenWidth = form_->Rt().ScreenWidth();
  const float screenHeight = form_->Rt().ScreenHeight();
  return form_->Left() + form_->Width() <= 0 || form_->Top() + form_->Height() <= 0 ||
         form_->Left() >= screenWidth || form_->Top() >= screenHeight;
}

bool FormWindow::FramelessOverTheScreen() const {
  return form_ && form_->BorderStyle() == 0 && form_->Left() <= 0 && form_->Top() <= 0 &&
         form_->Left() + form_->Width() >= form_->Rt().ScreenWidth() &&
         form_->Top() + form_->Height() >= form_->Rt().ScreenHeight();
}

bool FormWindow::CoversScreenFrameless() const { return isVisible() && FramelessOverTheScreen(); }

void FormWindow::ApplyVisibility() {
  if (!form_) return;
  const bool shown = form_->Visible() && form_->IsLoaded() && !ParkedOffScreen();
  if (shown && host_.WindowsHeld()) return;
  if (shown) {
    // A borderless window over the whole screen goes over the desktop's panels too.
    setWindowState(FramelessOverTheScreen() ? Qt::WindowFullScreen : Qt::WindowNoState);
    // A modal Show blocks the other windows for Qt (and the window manager)
    // as well; Qt takes a change of modality only on a hidden window.
    const Qt::WindowModality modality = form_->IsModal() ? Qt::ApplicationModal : Qt::NonModal;
    if (windowModality() != modality) {
      hide();
      setWindowModality(modality);
    }
    if (!isVisible()) {
      MakePeers();
      // Not the full-screen viewer: a snapshot of all its pixels would cost
      // the first frame of the picture it shows, which paints as it decodes.
      if (!FramelessOverTheScreen()) DrawBeforeMapping(*this);
      show();
      if (form_->Rt().ActiveForm() == form_)
        Activated();
      else if (!form_->Rt().TakesInput(*form_))
        host_.RaiseActiveWindow();
    }
  } else if (isVisible()) {
    hide();
  }
  host_.WindowsChanged();
}

void FormWindow::Activated() {
  if (!form_) return;
  if (isVisible()) {
    raise();
    activateWindow();
  }
  if (Control* focused = form_->ActiveControl())
    if (ControlPeer* peer = focused->Peer()) peer->ControlChanged(*focused, Aspect::Selection);
}

void FormWindow::closeEvent(QCloseEvent* event) {
  // The model decides: its QueryUnload may refuse, its Unload hides the window.
  event->ignore();
  if (form_) context_.input.CloseBox(*form_);
}

}  // namespace pictavo::qt
