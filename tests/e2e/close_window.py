#!/usr/bin/env python3
"""Starts the program, closes its window the way a window manager does (WM_DELETE_WINDOW), and checks
that the program then ends with exit status 0. Needs an X display (run under xvfb-run)."""

import ctypes
import os
import shutil
import subprocess
import sys
import tempfile
import time

x11 = ctypes.CDLL("libX11.so.6")
Display = ctypes.c_void_p
Window = ctypes.c_ulong


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", Display), ("window", Window), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]


x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XOpenDisplay.restype = Display
x11.XDefaultRootWindow.argtypes = [Display]
x11.XDefaultRootWindow.restype = Window
x11.XQueryTree.argtypes = [Display, Window, ctypes.POINTER(Window), ctypes.POINTER(Window),
                           ctypes.POINTER(ctypes.POINTER(Window)), ctypes.POINTER(ctypes.c_uint)]
x11.XFetchName.argtypes = [Display, Window, ctypes.POINTER(ctypes.c_char_p)]
x11.XInternAtom.argtypes = [Display, ctypes.c_char_p, ctypes.c_int]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XSendEvent.argtypes = [Display, Window, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
x11.XFlush.argtypes = [Display]


def windows_named(display, name):
    root, parent = Window(), Window()
    children, count = ctypes.POINTER(Window)(), ctypes.c_uint()
    x11.XQueryTree(display, x11.XDefaultRootWindow(display), ctypes.byref(root), ctypes.byref(parent),
                   ctypes.byref(children), ctypes.byref(count))
    found = []
    for i in range(count.value):
        title = ctypes.c_char_p()
        if x11.XFetchName(display, children[i], ctypes.byref(title)) and title.value == name:
            found.append(children[i])
    return found


def ask_to_close(display, window):
    event = Event()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.l[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XFlush(display)


def main(program, home):
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("no X display")
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=f"{home}/data", XDG_CONFIG_HOME=f"{home}/config",
               XDG_CACHE_HOME=f"{home}/cache")
    child = subprocess.Popen([program], stdin=subprocess.DEVNULL, env=env)
    deadline = time.monotonic() + 30
    while not (windows := windows_named(display, b"Driftwork")):
        if time.monotonic() > deadline or child.poll() is not None:
            child.kill()
            sys.exit("the window never appeared")
        time.sleep(0.1)
    time.sleep(1)  # let the page start loading, as a user would
    for window in windows:
        ask_to_close(display, window)
    try:
        status = child.wait(timeout=20)
    except subprocess.TimeoutExpired:
        child.kill()
        sys.exit("the program did not end when its window closed")
    if status != 0:
        sys.exit(f"the program ended with status {status}")
    print("closed with status 0")


if __name__ == "__main__":
    home = tempfile.mkdtemp(prefix="dw-close-")  # the program's storage stays out of the user's home
    try:
        main(sys.argv[1], home)
    finally:
        shutil.rmtree(home, ignore_errors=True)
