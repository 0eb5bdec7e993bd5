#pragma once
// Twips of the model to pixels of the screen. Position and size round on
// their own, so a control keeps its pixel size wherever it is moved.
#include <QRect>
#include <cmath>

namespace pictavo::qt {

inline int PixelsOfTwips(float twips, float twipsPerPixel) {
  return static_cast<int>(std::floor(twips / twipsPerPixel + 0.5f));
}

inline QRect PixelRect(float left, float top, float width, float height, float twipsPerPixel) {
  return QRect(PixelsOfTwips(left, twipsPerPixel), PixelsOfTwips(top, twipsPerPixel),
               PixelsOfTwips(width, twipsPerPixel), PixelsOfTwips(height, twipsPerPixel));
}

inline float TwipsOfPixels(int pixels, float twipsPerPixel) { return pixels * twipsPerPixel; }

}  // namespace pictavo::qt
