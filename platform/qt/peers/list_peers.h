#pragma once
// The file, folder and drive lists. The run time owns their entries and the
// selection; a press on an entry is reported (the selection moves as the
// button goes down), a double-click on a folder opens it, a drive is picked
// from the drop-down list.
#include <QAbstractListModel>
#include <QComboBox>
#include <QListView>
#include <QTreeWidget>
#include <vector>

#include "platform/qt/peers/control_peer_base.h"
#include "platform/runtime/controls/list_controls.h"

namespace pictavo::qt {

// The height of one entry in pixels, as the run time counts a page.
constexpr int kListRowPixels = 16;

// The file list's names as the view asks for them: read from the run time's
// list, row by row, only for the rows on show. A folder of 100,000 files
// costs no item per name.
class FileNamesModel : public QAbstractListModel {
 public:
  explicit FileNamesModel(const FileListBox& list, QObject* parent) : QAbstractListModel(parent), list_(list) {}
  // The run time's list has new names.
  void Reset();
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  const FileListBox& list_;
  int rows_ = 0;  // as of the last reset: the view must see the count change only through one
};

class FileListPeer : public QListView, public ControlPeerBase {
 public:
  FileListPeer(FileListBox& list, QWidget* parent, const PeerContext& context);
  const FileNamesModel& Names() const { return names_; }

 protected:
  void Update(Aspect aspect) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent*) override {}
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // A name cut short with "…" shows whole in a tool tip.
  bool viewportEvent(QEvent* event) override;

 private:
  std::optional<int> IndexAt(const QPoint& at) const;
  FileListBox& list_;
  FileNamesModel names_;
};

// The folders from the root down to the open one, each a level deeper, and
// the open folder's subfolders one more level in.
class DirListPeer : public QTreeWidget, public ControlPeerBase {
 public:
  DirListPeer(DirListBox& list, QWidget* parent, const PeerContext& context);

 protected:
  void Update(Aspect aspect) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent*) override {}
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // Nothing to fold: every level is always open.
  void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}

 private:
  void Fill();
  void ShowSelection();
  std::optional<int> IndexAt(const QPoint& at) const;
  DirListBox& list_;
  std::vector<QTreeWidgetItem*> entries_;  // in index order, from the root
  int firstIndex_ = 0;
};

class DriveListPeer : public QComboBox, public ControlPeerBase {
 public:
  DriveListPeer(DriveListBox& drives, QWidget* parent, const PeerContext& context);
  // The model reads the mounted volumes again before the list drops down.
  void showPopup() override;

 protected:
  void Update(Aspect aspect) override;

 private:
  DriveListBox& drives_;
};

// What a drive list shows for a volume: its designation and its label.
QString DriveText(const Volume& volume);

}  // namespace pictavo::qt
