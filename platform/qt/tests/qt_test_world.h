/*
 * Builds a complete run time for one test inside a throwaway folder and leads from a control to
 * the real Qt widget behind it. QtWorld owns the folder, the backend and the runtime, joins the
 * last two, and offers both forms through slots whose factories pass them that runtime. A test
 * changes a control through the model, then uses WidgetOf to follow the control's peer to its
 * widget and check the effect there.
 */
#pragma once
// A run time on the Qt backend (offscreen) with a settings file and a lock
// of its own, and a test window holding one control of each kind.
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/peers/control_peer_base.h"
#include "platform/qt/qt_backend.h"
#include "platform/runtime/controls/check_box.h"
#include "platform/runtime/controls/command_button.h"
#include "platform/runtime/controls/list_controls.h"
#include "platform/runtime/controls/picture_box.h"
#include "platform/runtime/controls/scroll_bar.h"
#include "platform/runtime/controls/static_controls.h"
#include "platform/runtime/controls/text_box.h"
#include "platform/runtime/form_slot.h"
#include "platform/runtime/menu.h"
#include "platform/runtime/runtime.h"

namespace pictavo::qt::testing {

class KindsForm : public Form {
 public:
  explicit KindsForm(Runtime& runtime) : Form(runtime, "Kinds") {
    SetCaption("種類");
    SetBorderStyle(1);
    SetMaxButton(false);
    // In twips: at 15 to a pixel the client area is 6510 / 15 = 434 by 4335 / 15 = 289 pixels,
    // which a test expects exactly.
    SetClientSize(6510, 4335);
    SetBackColor(kLightGrey);
    Files.Move(420, 480, 2715, 2430);
    Files.SetTabIndex(0);
    Folders.Move(3300, 480, 2715, 2115);
    Folders.SetTabIndex(1);
    Drives.Move(3300, 2580, 2715, 315);
    Drives.SetTabIndex(2);
    Start.Move(2460, 3360, 1215, 495);
    Start.SetCaption("スタート");
    Start.SetToolTipText("スライドショー");
    Start.SetTabIndex(3);
    Check.Move(450, 3180, 1875, 375);
    Check.SetCaption("ﾏｳｽｶｰｿﾙ非表示");
    Check.SetTabIndex(4);
    Text.Move(450, 3660, 1200, 300);
    Text.SetTabIndex(5);
    // 4080 + 255 = 4335, so the bar ends on the lower edge of the client area.
    Bar.Move(0, 4080, 4000, 255);
    Bar.SetTabIndex(6);
    Caption.Move(3780, 3360, 1095, 255);
    Caption.SetCaption("画像枠の色");
    Swatch.Move(4200, 3600, 315, 255);
    Swatch.SetBackStyle(1);
    Box.Move(5000, 3000, 600, 600);
    Box.SetTabIndex(7);
    FileMenu.SetCaption("ﾌｧｲﾙ(&F)");
    ExitItem.SetCaption("終了(&X)");
    Separator.SetCaption("-");
    OtherItem.SetCaption("他(&O)");
    Pop.SetCaption("Pop");
    Pop.SetVisible(false);
    PopNext.SetCaption("次を表示");
  }
  // These members are built before the constructor's body runs, which is why it can already set
  // them up, and are destroyed before the Form base.
  FileListBox Files{*this, "Files"};
  DirListBox Folders{*this, "Folders"};
  DriveListBox Drives{*this, "Drives"};
  CommandButton Start{*this, "Start"};
  CheckBox Check{*this, "Check"};
  TextBox Text{*this, "Text"};
  HScrollBar Bar{*this, "Bar"};
  Label Caption{*this, "Caption"};
  Shape Swatch{*this, "Swatch"};
  PictureBox Box{*this, "Box"};
  Menu FileMenu{*this, "FileMenu"};
  Menu ExitItem{*this, "ExitItem", &FileMenu};
  Menu Separator{*this, "Separator", &FileMenu};
  Menu OtherItem{*this, "OtherItem", &FileMenu};
  Menu Pop{*this, "Pop"};
  Menu PopNext{*this, "PopNext", &Pop};
};

// A borderless window over the whole screen, like the viewer.
class CoverForm : public Form {
 public:
  // Sets no size for the window itself: a test widens it to the screen's width and height when it
  // has to cover everything.
  explicit CoverForm(Runtime& runtime) : Form(runtime, "Cover") {
    SetBorderStyle(0);
    SetShowInTaskbar(false);
    SetControlBox(false);
    Picture.Move(0, 0, 1500, 1500);
  }
  PictureBox Picture{*this, "Picture"};
};

struct QtWorld {
  // widgetsWhenShown: as the program runs, windows make their widgets when first shown.
  explicit QtWorld(bool widgetsWhenShown = false) : backend(Options(widgetsWhenShown)), runtime(backend) {
    // The runtime takes the backend when it is built, so the backend can be told of the runtime
    // only afterwards, here.
    backend.Attach(runtime);
  }
  // Runs while backend is being initialised, when folder is the one member already built; the
  // members declared after it cannot be read here.
  QtBackendOptions Options(bool widgetsWhenShown) {
    QtBackendOptions options;
    options.widgetsWhenShown = widgetsWhenShown;
    options.settingsPath = QDir(folder.path()).filePath("settings.ini").toStdString();
    options.instanceFolder = folder.path();
    return options;
  }
  std::string Folder() const { return folder.path().toStdString(); }

  // The order of these members counts: backend needs the folder's path, and runtime needs backend.
  // Destruction goes the other way, so the slots, runtime and backend are gone before the folder
  // is deleted.
  QTemporaryDir folder;
  QtBackend backend;
  Runtime runtime;
  FormSlot<KindsForm> kinds{runtime, "Kinds", [this] { return std::make_unique<KindsForm>(runtime); }};
  FormSlot<CoverForm> cover{runtime, "Cover", [this] { return std::make_unique<CoverForm>(runtime); }};
};

// The widget a control's peer shows, as the Qt class the test expects.
template <typename W>
W& WidgetOf(Control& control) {
  // Null for a control without a peer too, as before the first show with widgetsWhenShown, so the
  // failure names the control.
  auto* peer = dynamic_cast<ControlPeerBase*>(control.Peer());
  EXPECT_NE(peer, nullptr) << control.Name();
  auto* widget = peer ? dynamic_cast<W*>(&peer->Widget()) : nullptr;
  EXPECT_NE(widget, nullptr) << control.Name();
  return *widget;
}

}  // namespace pictavo::qt::testing
