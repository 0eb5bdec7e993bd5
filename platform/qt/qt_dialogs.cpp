/*
 * Runs three modal dialogs on Qt's widgets: a message box, a colour chooser and a save-file
 * chooser. Each one blocks in exec() until the user answers. The two choosers take their start
 * value from an in/out argument and write it back only after an accepted, usable answer, so on
 * false the caller's value is unchanged.
 */
#include "platform/qt/qt_dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "platform/qt/color_mapping.h"
#include "platform/qt/file_dialog_filter.h"
#include "platform/runtime/backend.h"

namespace pictavo::qt {

void ShowMessageBox(QWidget* parent, const std::string& text, int style, const std::string& title) {
  QMessageBox box(parent);
  box.setWindowTitle(QString::fromStdString(title));
  // The program breaks its lines with CR LF.
  box.setText(QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  box.setTextFormat(Qt::PlainText);
  // Only bits 4 to 6 of style are compared, so bits set elsewhere do not affect the icon.
  box.setIcon((style & 0x70) == static_cast<int>(MessageStyle::Exclamation) ? QMessageBox::Warning
                                                                              : QMessageBox::NoIcon);
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}

bool ChooseColor(QWidget* parent, int32_t& color, int flags) {
  // Without the preselect flag the incoming value of color is ignored and the dialog starts at
  // black.
  const QColor initial = (flags & kColorFlagPreselect) ? QColorOf(color) : QColor(Qt::black);
  QColorDialog dialog(initial, parent);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QColor chosen = dialog.selectedColor();
  if (!chosen.isValid()) return false;
  color = RgbColor(chosen.red(), chosen.green(), chosen.blue());
  return true;
}

bool ChooseSaveFile(QWidget* parent, std::string& fileName, const std::string& filter, int flags) {
  QFileDialog dialog(parent);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (!(flags & kSaveFlagConfirmOverwrite)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!filter.empty()) dialog.setNameFilters(NameFiltersOf(filter));
  const QString suggestion = QString::fromStdString(fileName);
  if (!suggestion.isEmpty()) {
    const QFileInfo info(suggestion);
    // A bare name leaves the dialog's folder alone; "/a/b.bmp" opens /a with b.bmp filled in.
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
