#include "platform/qt/services/qt_dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QScreen>
#include <QShowEvent>
#include <QTreeView>

#include "platform/qt/mapping/color_mapping.h"
#include "platform/qt/services/file_dialog_filter.h"
#include "platform/runtime/backend.h"

namespace pictavo::qt {

void ShowMessageBox(QWidget* parent, const std::string& text, MessageStyle style, const std::string& title) {
  QMessageBox box(parent);
  box.setWindowTitle(QString::fromStdString(title));
  // The program breaks its lines with CR LF.
  box.setText(QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  box.setTextFormat(Qt::PlainText);
  // Any style other than Exclamation shows no icon.
  box.setIcon(style == MessageStyle::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon);
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}

bool ChooseColor(QWidget* parent, int32_t& color, int flags) {
  // Without the preselect flag the value passed in is not looked at, and black is the start
  // colour.
  const QColor initial = (flags & kColorFlagPreselect) ? QColorOf(color) : QColor(Qt::black);
  QColorDialog dialog(initial, parent);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QColor chosen = dialog.selectedColor();
  if (!chosen.isValid()) return false;
  // Red 255, green 128, blue 0 comes back as 128 * 256 + 255 = 33023.
  color = RgbColor(chosen.red(), chosen.green(), chosen.blue());
  return true;
}

namespace {

// Qt's file dialog opens at a size of its own, which cuts its columns'
// texts ("48....KiB"): it opens wide enough for a size, a type and a date.
// Qt centres it for the size it had before its layout grew it (measured 40 px
// above the middle and 10 px left of it): it is centred again at its real size.
class SaveDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

 protected:
  void showEvent(QShowEvent* event) override {
    QFileDialog::showEvent(event);
    if (event->spontaneous()) return;
    Widen();
    Centre();
  }

 private:
  void Widen() {
    auto* view = findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) return;
    const QFontMetrics metrics(view->font());
    const QLocale locale;
    const QString type = QMimeDatabase().mimeTypeForName(QStringLiteral("image/bmp")).comment();
    const QString date = locale.toString(QDateTime(QDate(2026, 12, 28), QTime(23, 59)), QLocale::ShortFormat);
    const QString size = locale.formattedDataSize(999LL * 1024 * 1024 * 1024);
    constexpr int kPadding = 24;
    QHeaderView* header = view->header();
    const QString samples[] = {QString(), size, type, date};
    for (int column = 1; column < 4 && column < header->count(); ++column)
      header->resizeSection(column, std::max(header->sectionSize(column),
                                             metrics.horizontalAdvance(samples[column]) + kPadding));
    const int missing = header->length() - view->viewport()->width();
    if (missing <= 0) return;
    setGeometry(geometry().adjusted(-missing / 2, 0, missing - missing / 2, 0));
  }

  // In the middle of the window it opens over, else of the screen's free area.
  void Centre() {
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = over && over->isVisible() ? over->frameGeometry() : screen()->availableGeometry();
    QRect frame = frameGeometry();
    frame.moveCenter(area.center());
    move(frame.topLeft());
  }
};

}  // namespace

bool ChooseSaveFile(QWidget* parent, std::string& fileName, const std::string& filter, int flags) {
  SaveDialog dialog(parent);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The detail view is the one with the columns that SaveDialog sizes.
  dialog.setViewMode(QFileDialog::Detail);
  // Qt asks before overwriting by default, so the question is switched off when the flag is
  // absent.
  if (!(flags & kSaveFlagConfirmOverwrite)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!filter.empty()) dialog.setNameFilters(NameFiltersOf(filter));
  const QString suggestion = QString::fromStdString(fileName);
  if (!suggestion.isEmpty()) {
    const QFileInfo info(suggestion);
    // "/a/b.bmp" opens /a with b.bmp filled in; a name without a slash leaves the dialog in its
    // own starting folder.
    if (suggestion.contains(u'/')) dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
  }
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  fileName = chosen.front().toStdString();
  return true;
}

}  // namespace pictavo::qt
