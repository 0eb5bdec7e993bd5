#pragma once
// The frame the X window manager puts around a window of the main window's
// kind, asked before any window is shown, so that the model's outer sizes are
// the real ones from the first placing on: no frame at all on an X server
// without a window manager; none known (nullopt) on other platforms or with a
// window manager that does not answer the question.
#include <QMargins>
#include <optional>

namespace pictavo::qt {

std::optional<QMargins> WindowManagerFrame();

}  // namespace pictavo::qt
