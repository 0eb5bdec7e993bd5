#pragma once
// The platform's own style, except for the few standard pictures the windows
// show at the start (folders, the menu bar's overflow arrow). Qt reads those
// from its bundled PNG files through an image reader that first loads every
// image format plugin on the machine to ask whether one of them reads PNG;
// this style reads the same files as PNG straight away, once.
#include <QHash>
#include <QIcon>
#include <QProxyStyle>

namespace pictavo::qt {

class BundledIconStyle : public QProxyStyle {
 public:
  QIcon standardIcon(StandardPixmap picture, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;

 private:
  mutable QHash<int, QIcon> icons_;
};

}  // namespace pictavo::qt
