#pragma once
// A window's frame as its design asks for it: BorderStyle 0 none, 1 fixed
// single, 2 sizable, 3 fixed dialog, 4 and 5 tool windows; the boxes of the
// caption; kept out of the task bar when ShowInTaskbar is False.
#include <Qt>

namespace pictavo::qt {

struct FrameDesign {
  int borderStyle = 2;
  bool controlBox = true;
  bool minButton = true;
  bool maxButton = true;
  bool showInTaskbar = true;
};

Qt::WindowFlags WindowFlagsOf(const FrameDesign& design);

}  // namespace pictavo::qt
