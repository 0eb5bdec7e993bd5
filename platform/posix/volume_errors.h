#pragma once
// The failures that say a volume itself is gone or cannot be read, whatever
// the operation that met them (listing a folder, reading or writing a file):
// a medium taken out, a device error, a network or FUSE mount that went
// away. Every file operation of the program gives them the one run-time
// number 68, "device unavailable".
#include <cerrno>

namespace pictavo {

inline bool IsVolumeUnavailable(int error) {
  switch (error) {
    case EIO:        // the device fails to read
    case ENXIO:      // the device is gone
    case ENODEV:
    case ENOMEDIUM:  // a drive without its medium
    case ESTALE:     // a network file system's handle outlived the mount
    case EHOSTDOWN:  // a network mount's server cannot be reached
    case ETIMEDOUT:
    case ENOTCONN:   // a FUSE mount whose file system has ended
      return true;
    default:
      return false;
  }
}

}  // namespace pictavo
