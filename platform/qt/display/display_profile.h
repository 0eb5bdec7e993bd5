#pragma once
// The colour profile the X screen publishes for its display (the root
// window's _ICC_PROFILE, as colour daemons set it): the bytes of an ICC
// file, empty on an X server without one and on other platforms.
#include <QByteArray>

namespace pictavo::qt {

QByteArray DisplayProfile();

}  // namespace pictavo::qt
