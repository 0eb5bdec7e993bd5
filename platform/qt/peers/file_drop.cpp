/*
 * Reads a drag's local files as file-system paths and answers drag events, either taking them as a
 * copy or ignoring them.
 */
#include "platform/qt/peers/file_drop.h"

#include <QFile>
#include <QMimeData>
#include <QUrl>

namespace pictavo::qt {

std::vector<std::string> DroppedPaths(const QMimeData& data) {
  std::vector<std::string> paths;
  if (!data.hasUrls()) return paths;
  for (const QUrl& url : data.urls())
    if (url.isLocalFile() && !url.toLocalFile().isEmpty())
      paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  return paths;
}

bool AnswerDrag(QDropEvent& event, bool take) {
  if (!take) {
    event.ignore();
    return false;
  }
  // Set outright, since the source may propose a move.
  event.setDropAction(Qt::CopyAction);
  event.accept();
  return true;
}

}  // namespace pictavo::qt
