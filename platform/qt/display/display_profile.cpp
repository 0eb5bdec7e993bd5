/*
 * Two blocking round trips to the X server, first for the atom and then for the root window's
 * property, yield the bytes; any step that fails ends in an empty array.
 */
#include "platform/qt/display/display_profile.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

namespace pictavo::qt {
namespace {

// Real display profiles are a few KiB to a few hundred; a property beyond
// this is not read.
constexpr uint32_t kLongestProfile = 16u << 20;

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};

}  // namespace

QByteArray DisplayProfile() {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return {};
  const char name[] = "_ICC_PROFILE";
  // The 1 asks only for an existing atom, so the query creates none on the server.
  const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> atom(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, std::strlen(name), name), nullptr));
  if (!atom || atom->atom == XCB_ATOM_NONE) return {};  // nobody ever set it
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  // The length counts 32-bit units: 16 MiB / 4 = 4194304.
  const std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, root, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, kLongestProfile / 4),
      nullptr));
  // A missing property has format 0; leftover bytes mean a truncated profile, dropped whole.
  if (!reply || reply->format != 8 || reply->bytes_after != 0) return {};
  // Copies the bytes, since the reply is freed on return.
  return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                    xcb_get_property_value_length(reply.get()));
}

}  // namespace pictavo::qt
