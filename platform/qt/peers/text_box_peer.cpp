#include "platform/qt/peers/text_box_peer.h"

#include <QMouseEvent>
#include <QSignalBlocker>

#include "platform/runtime/user_input.h"

namespace pictavo::qt {

TextBoxPeer::TextBoxPeer(TextBox& box, QWidget* parent, const PeerContext& context)
    : QLineEdit(parent), ControlPeerBase(*this, box, context), box_(box) {
  // A click places the caret; the run time hears of it as a click too.
  setFocusPolicy(Qt::ClickFocus);
  // A dropped file's URI is no text to type: the drop goes to the window.
  setAcceptDrops(false);
  connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!Model()) return;
    Context().input.EditText(box_, text.toStdString());
    if (Model()) Update(Aspect::Text);
  });
}

void TextBoxPeer::Update(Aspect aspect) {
  switch (aspect) {
    case Aspect::Text: {
      const QString text = QString::fromStdString(box_.Text());
      if (text == this->text()) break;  // keeps the caret where the user types
      const QSignalBlocker blocker(this);
      // Reached only when the texts differ; setText moves the caret to the end and clears the undo
      // history.
      setText(text);
      break;
    }
    case Aspect::Style:
    case Aspect::Geometry: {
      const int alignment = box_.Alignment();
      setAlignment((alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft) |
                   Qt::AlignVCenter);
      break;
    }
    default: break;
  }
}

void TextBoxPeer::mousePressEvent(QMouseEvent* event) {
  // Qt goes first, so the caret is already placed when the run time handles the click.
  QLineEdit::mousePressEvent(event);
  if (Model() && event->button() == Qt::LeftButton) Context().input.Click(box_);
}

}  // namespace pictavo::qt
