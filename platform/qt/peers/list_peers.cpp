/*
 * Shows the run time's file, folder and drive lists in Qt widgets and hands the user's choices
 * back to it. Data comes in through Update(): Entries reloads the rows and then reselects,
 * Selection only moves the highlight. In the file and folder lists a press or double-click is
 * turned into a run-time index and given to Mouse(), bypassing Qt's own handlers, so Qt does not
 * move the highlight itself. The drive list keeps Qt's drop-down and reports through its activated
 * signal.
 */
#include "platform/qt/peers/list_peers.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolTip>

#include "platform/runtime/user_input.h"

namespace pictavo::qt {

// ---- files ----

void FileNamesModel::Reset() {
  beginResetModel();
  rows_ = list_.ListCount();
  endResetModel();
}

QVariant FileNamesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_) return {};
  switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(list_.List(index.row()));
    case Qt::SizeHintRole: return QSize(0, kListRowPixels);
    default: return {};
  }
}

FileListPeer::FileListPeer(FileListBox& list, QWidget* parent, const PeerContext& context)
    : QListView(parent), ControlPeerBase(*this, list, context), list_(list), names_(list, this) {
  setModel(&names_);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void FileListPeer::Update(Aspect aspect) {
  const QSignalBlocker blocker(this);
  switch (aspect) {
    // A model reset drops the view's current row and selection, so new entries must run on into
    // the selection step.
    case Aspect::Entries:
      names_.Reset();
      [[fallthrough]];
    case Aspect::Selection: {
      const int index = list_.ListIndex();
      if (index < 0) {
        // Both calls are needed: clearing the selection leaves the current row in place.
        clearSelection();
        setCurrentIndex({});
      } else {
        const QModelIndex current = names_.index(index);
        setCurrentIndex(current);
        scrollTo(current);
      }
      break;
    }
    default: break;
  }
}

std::optional<int> FileListPeer::IndexAt(const QPoint& at) const {
  const int row = indexAt(at).row();
  return row >= 0 ? std::optional<int>(row) : std::nullopt;
}

void FileListPeer::mousePressEvent(QMouseEvent* event) {
  Mouse().PressEntry(event, IndexAt(event->position().toPoint()));
}

void FileListPeer::mouseReleaseEvent(QMouseEvent*) {}

void FileListPeer::mouseDoubleClickEvent(QMouseEvent* event) {
  Mouse().DoubleClickEntry(event, IndexAt(event->position().toPoint()));
}

bool FileListPeer::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QListView::viewportEvent(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  const QModelIndex index = indexAt(help->pos());
  const QString name = index.data(Qt::DisplayRole).toString();
  const QRect row = visualRect(index);
  // The room the style leaves the text: the row less its margin on each side.
  const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  // With a margin of 3, a row 100 pixels wide leaves 94 for the text, so a name of 95 gets a tip.
  // Passing the row's rectangle hides the tip once the mouse leaves that row.
  if (index.isValid() && fontMetrics().horizontalAdvance(name) > row.width() - 2 * margin)
    QToolTip::showText(help->globalPos(), name, viewport(), row);
  else
    QToolTip::hideText();
  return true;
}

// ---- folders ----

DirListPeer::DirListPeer(DirListBox& list, QWidget* parent, const PeerContext& context)
    : QTreeWidget(parent), ControlPeerBase(*this, list, context), list_(list) {
  setHeaderHidden(true);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setIndentation(8);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformRowHeights(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// A position in entries_ plus firstIndex_ is the run-time index: with firstIndex_ -3 and two
// subfolders, positions 0 to 4 hold indexes -3 to 1. IndexAt() and ShowSelection() rely on this
// order.
void DirListPeer::Fill() {
  clear();
  // clear() has deleted the items, so the old pointers must go with them.
  entries_.clear();
  const QStyle* style = QApplication::style();
  const QIcon open = style->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed = style->standardIcon(QStyle::SP_DirClosedIcon);
  // The run time numbers the folders above the open one -n .. -1.
  firstIndex_ = list_.FirstIndex();
  QTreeWidgetItem* parent = nullptr;
  for (int index = firstIndex_; index < 0; ++index) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, QString::fromStdString(list_.EntryText(index)));
    item->setIcon(0, open);
    item->setSizeHint(0, QSize(0, kListRowPixels));
    entries_.push_back(item);
    parent = item;
  }
  // From here parent stays at the open folder, so the subfolders become siblings; if the first
  // loop made nothing it is null and they go in at the top level.
  for (int index = 0; index < list_.ListCount(); ++index) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, QString::fromStdString(list_.EntryText(index)));
    item->setIcon(0, closed);
    item->setSizeHint(0, QSize(0, kListRowPixels));
    entries_.push_back(item);
  }
  // Items start folded and the user cannot unfold them, so this has to follow once the tree is
  // built.
  expandAll();
}

void DirListPeer::ShowSelection() {
  // With nothing highlighted the open folder shows as current.
  const int index = list_.ListIndex();
  // With firstIndex_ -3, index 1 gives position 4, while -4 counts as none and becomes -1, the
  // open folder at position 2. With firstIndex_ 0 there is no such folder, and a negative index
  // clears the selection.
  const int position = (index < firstIndex_ ? -1 : index) - firstIndex_;
  if (position >= 0 && position < static_cast<int>(entries_.size())) {
    setCurrentItem(entries_[position]);
    scrollToItem(entries_[position]);
  } else {
    clearSelection();
  }
}

void DirListPeer::Update(Aspect aspect) {
  const QSignalBlocker blocker(this);
  switch (aspect) {
    case Aspect::Entries: Fill(); ShowSelection(); break;
    case Aspect::Selection: ShowSelection(); break;
    // The hidden header is still read out: as the list's name, not Qt's "1".
    case Aspect::AccessibleName: setHeaderLabel(QString::fromStdString(list_.AccessibleName())); break;
    default: break;
  }
}

std::optional<int> DirListPeer::IndexAt(const QPoint& at) const {
  QTreeWidgetItem* hit = itemAt(at);
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i] == hit) return firstIndex_ + static_cast<int>(i);
  return std::nullopt;
}

void DirListPeer::mousePressEvent(QMouseEvent* event) {
  Mouse().PressEntry(event, IndexAt(event->position().toPoint()));
}

void DirListPeer::mouseReleaseEvent(QMouseEvent*) {}

void DirListPeer::mouseDoubleClickEvent(QMouseEvent* event) {
  Mouse().DoubleClickEntry(event, IndexAt(event->position().toPoint()));
}

// ---- drives ----

QString DriveText(const Volume& volume) {
  const QString designation = QString::fromStdString(volume.Designation());
  // A label that only repeats the designation is left out; otherwise "D:" labelled "DATA" reads
  // "D: [DATA]".
  if (volume.label.empty() || volume.label == volume.Designation()) return designation;
  return designation + QStringLiteral(" [") + QString::fromStdString(volume.label) + u']';
}

DriveListPeer::DriveListPeer(DriveListBox& drives, QWidget* parent, const PeerContext& context)
    : QComboBox(parent), ControlPeerBase(*this, drives, context), drives_(drives) {
  // activated comes only from the user's choice, not from setCurrentIndex(), so Update() cannot
  // pick a drive by itself.
  connect(this, &QComboBox::activated, this, [this](int index) {
    if (!Model()) return;
    Context().input.PickDrive(drives_, index);
    // A drive that cannot be read leaves the list on the previous one.
    if (Model()) Update(Aspect::Selection);
  });
}

void DriveListPeer::showPopup() {
  if (!Model() || Context().input.OpenDriveList(drives_) == InputResult::Ignored || !Model()) return;
  QComboBox::showPopup();
}

void DriveListPeer::Update(Aspect aspect) {
  const QSignalBlocker blocker(this);
  switch (aspect) {
    // Adding to an empty combo box makes its first entry current, so the fall-through must set the
    // real index afterwards.
    case Aspect::Entries:
      clear();
      for (int i = 0; i < drives_.ListCount(); ++i) addItem(DriveText(drives_.VolumeAt(i)));
      [[fallthrough]];
    case Aspect::Selection: setCurrentIndex(drives_.ListIndex()); break;
    default: break;
  }
}

}  // namespace pictavo::qt
