#pragma once
// One row of a window's design table: where a control stands, its size in
// twips and its place in the tab order.
#include <optional>

#include "platform/runtime/control.h"
#include "platform/runtime/conversions.h"

namespace pictavo::app {

inline void Place(Control& control, float left, float top, float width, float height,
                  std::optional<int> tabIndex = std::nullopt) {
  control.Move(left, top, width, height);
  if (tabIndex) control.SetTabIndex(*tabIndex);
}

}  // namespace pictavo::app
