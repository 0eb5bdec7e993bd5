#!/usr/bin/env python3
"""The X server's startup-notification messages, as a launcher sees them.

Run as a script on $DISPLAY it says "ready" once it listens on the root
window, then prints every whole message ("remove: ID=...") on a line of its
own. server_time() gives the X server's time now, as a launcher stamps a
startup id with it. Through libX11 with ctypes: nothing to install."""
import ctypes
import sys

PROPERTY_CHANGE_MASK = 1 << 22
PROPERTY_NOTIFY, CLIENT_MESSAGE = 28, 33


class _Header(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong)]


class _Property(ctypes.Structure):
    _fields_ = _Header._fields_ + [("atom", ctypes.c_ulong), ("time", ctypes.c_ulong), ("state", ctypes.c_int)]


class _Message(ctypes.Structure):
    _fields_ = _Header._fields_ + [("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                                   ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xproperty", _Property), ("xclient", _Message),
                ("pad", ctypes.c_long * 24)]


def _xlib():
    x = ctypes.cdll.LoadLibrary("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XCreateSimpleWindow.restype = ctypes.c_ulong
    x.XCreateSimpleWindow.argtypes = ([ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 4 +
                                      [ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong])
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                  ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
    x.XWindowEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long, ctypes.POINTER(_Event)]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Event)]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x


def server_time():
    """The X server's time now: that of a property change on a window of our own."""
    x = _xlib()
    display = x.XOpenDisplay(None)
    window = x.XCreateSimpleWindow(display, x.XDefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)
    x.XSelectInput(display, window, PROPERTY_CHANGE_MASK)
    x.XChangeProperty(display, window, x.XInternAtom(display, b"PICTAVO_TEST_TIME", 0), 31, 8, 0, b"x", 1)
    event = _Event()
    x.XWindowEvent(display, window, PROPERTY_CHANGE_MASK, ctypes.byref(event))
    x.XCloseDisplay(display)
    return event.xproperty.time


def listen():
    x = _xlib()
    display = x.XOpenDisplay(None)
    x.XSelectInput(display, x.XDefaultRootWindow(display), PROPERTY_CHANGE_MASK)
    begin = x.XInternAtom(display, b"_NET_STARTUP_INFO_BEGIN", 0)
    more = x.XInternAtom(display, b"_NET_STARTUP_INFO", 0)
    x.XFlush(display)
    print("ready", flush=True)
    texts = {}  # by the sending window, until its NUL
    event = _Event()
    while True:
        x.XNextEvent(display, ctypes.byref(event))
        message = event.xclient
        if event.type != CLIENT_MESSAGE or message.format != 8 or message.message_type not in (begin, more):
            continue
        if message.message_type == begin:
            texts[message.window] = b""
        text = texts.get(message.window, b"") + bytes(message.data)[:20]
        if b"\0" in text:
            print(text.split(b"\0")[0].decode("utf-8", "replace"), flush=True)
            texts.pop(message.window, None)
        else:
            texts[message.window] = text


if __name__ == "__main__":
    sys.exit(listen())
