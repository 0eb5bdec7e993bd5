/*
 * Shows command buttons and check boxes as Qt widgets and sends their clicks to the run time.
 * Model changes come in through Update, one aspect at a time; clicks go out through the context's
 * input, and only while the peer still has its model.
 */
#include "platform/qt/peers/button_peers.h"

#include <QMouseEvent>
#include <QSignalBlocker>

#include "platform/pictures/picture_library.h"
#include "platform/runtime/user_input.h"

namespace pictavo::qt {

CommandButtonPeer::CommandButtonPeer(CommandButton& button, QWidget* parent, const PeerContext& context)
    : QPushButton(parent), ControlPeerBase(*this, button, context), button_(button) {
  connect(this, &QPushButton::clicked, this, [this] {
    if (Model()) Context().input.Click(button_);
  });
}

void CommandButtonPeer::Update(Aspect aspect) {
  switch (aspect) {
    case Aspect::Caption: setText(QString::fromStdString(button_.Caption())); break;
    case Aspect::Picture: {
      // Only a graphical button shows its picture.
      const QImage& image = pictures::ImageOf(button_.GetPicture());
      if (button_.Style() == 1 && !image.isNull()) {
        setIcon(QIcon(QPixmap::fromImage(image)));
        setIconSize(image.size());
      } else {
        // An empty icon clears the earlier picture when the model's picture or style no longer
        // calls for one.
        setIcon(QIcon());
      }
      break;
    }
    default: break;
  }
}

void CommandButtonPeer::mousePressEvent(QMouseEvent* event) {
  // Other buttons than the left press the control; the left one clicks.
  if (event->button() != Qt::LeftButton) {
    // The press goes to the mouse report alone; Qt's button does not see it.
    Mouse().Press(event);
    return;
  }
  QPushButton::mousePressEvent(event);
}

CheckBoxPeer::CheckBoxPeer(CheckBox& box, QWidget* parent, const PeerContext& context)
    : QCheckBox(parent), ControlPeerBase(*this, box, context), box_(box) {
  // Value 2 needs the third, partially checked state. Clicks do not cycle through the states,
  // because nextCheckState is empty.
  setTristate(true);
  setAutoFillBackground(true);
  connect(this, &QCheckBox::clicked, this, [this] {
    if (!Model()) return;
    // The click may end with this peer detached, so the model is asked for again before the value
    // is read back.
    Context().input.Click(box_);
    // A click the run time did not take (another window is modal) changes nothing.
    if (Model()) Update(Aspect::Value);
  });
}

void CheckBoxPeer::Update(Aspect aspect) {
  switch (aspect) {
    case Aspect::Caption: setText(QString::fromStdString(box_.Caption())); break;
    case Aspect::Value: {
      // Setting the state from the model would otherwise send out the box's own change signals, as
      // if the user had changed it.
      const QSignalBlocker blocker(this);
      const int16_t value = box_.GetValue();
      setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
      break;
    }
    default: break;
  }
}

}  // namespace pictavo::qt
