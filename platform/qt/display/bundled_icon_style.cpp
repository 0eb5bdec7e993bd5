#include "platform/qt/display/bundled_icon_style.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QStyleOption>
#include <vector>

namespace pictavo::qt {
namespace {

// The files the platform style makes these pictures of, by name and sizes.
struct Bundled {
  QString name;
  std::vector<int> sizes;
};

Bundled BundledFiles(QStyle::StandardPixmap picture, bool rightToLeft) {
  switch (picture) {
    case QStyle::SP_DirOpenIcon: return {QStringLiteral("diropen"), {16}};
    case QStyle::SP_DirClosedIcon: return {QStringLiteral("dirclosed"), {16}};
    case QStyle::SP_ToolBarHorizontalExtensionButton:
      return {rightToLeft ? QStringLiteral("toolbar-ext-h-rtl") : QStringLiteral("toolbar-ext-h"), {8, 16, 32}};
    case QStyle::SP_ToolBarVerticalExtensionButton: return {QStringLiteral("toolbar-ext-v"), {5, 10, 20}};
    default: return {};
  }
}

// One bundled picture ("diropen" and 16 for
// :/qt-project.org/styles/commonstyle/images/diropen-16.png) in the given
// sizes, read as PNG; an empty icon when Qt bundles none of them.
QIcon BundledIcon(const QString& name, const std::vector<int>& sizes) {
  QIcon icon;
  for (const int size : sizes) {
    const QString path = QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png").arg(name).arg(size);
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

}  // namespace

QIcon BundledIconStyle::standardIcon(StandardPixmap picture, const QStyleOption* option, const QWidget* widget) const {
  const bool rightToLeft = option ? option->direction == Qt::RightToLeft : QGuiApplication::isRightToLeft();
  const Bundled files = BundledFiles(picture, rightToLeft);
  if (files.name.isEmpty()) return QProxyStyle::standardIcon(picture, option, widget);
  const int key = static_cast<int>(picture) * 2 + (rightToLeft ? 1 : 0);
  auto found = icons_.constFind(key);
  if (found == icons_.cend()) {
    QIcon icon = BundledIcon(files.name, files.sizes);
    // A later Qt may bundle other files: the style's own way then.
    if (icon.isNull()) icon = QProxyStyle::standardIcon(picture, option, widget);
    found = icons_.insert(key, icon);
  }
  return *found;
}

}  // namespace pictavo::qt
