#include "platform/qt/mapping/window_flags.h"

namespace pictavo::qt {

Qt::WindowFlags WindowFlagsOf(const FrameDesign& design) {
  if (design.borderStyle == 0) {
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
    if (!design.showInTaskbar) flags |= Qt::Tool;
    return flags;
  }
  const bool dialog = design.borderStyle == 3;
  const bool tool = design.borderStyle >= 4;
  Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  // A dialog stays out of the task bar by its kind; another window by being a tool window.
  if (dialog)
    flags |= Qt::Dialog;
  else if (tool || !design.showInTaskbar)
    flags |= Qt::Tool;
  else
    flags |= Qt::Window;
  if (design.controlBox) {
    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // A dialog's frame and a tool window's have no minimise or maximise box.
    if (!dialog && !tool) {
      if (design.minButton) flags |= Qt::WindowMinimizeButtonHint;
      if (design.maxButton) flags |= Qt::WindowMaximizeButtonHint;
    }
  }
  return flags;
}

}  // namespace pictavo::qt
