"""Sets the key repeat of the X display in $DISPLAY for every keyboard of the display (the
test display's XTEST keyboard included): the delay before the first repeat and the
interval between repeats, in milliseconds. A held key then repeats as a user's keyboard
would. Prints the delay and interval that were in force before, to set them back with.

usage: key_repeat.py DELAY_MS INTERVAL_MS
exit status 0 on success; otherwise a message on stderr.
"""
import ctypes
import ctypes.util
import sys

XKB_USE_CORE_KBD = 0x0100


def main(argv):
    if len(argv) != 3:
        print("usage: key_repeat.py DELAY_MS INTERVAL_MS", file=sys.stderr)
        return 2
    delay, interval = int(argv[1]), int(argv[2])
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XkbGetAutoRepeatRate.argtypes = [
        ctypes.c_void_p, ctypes.c_uint, ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint)]
    x11.XkbSetAutoRepeatRate.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_uint, ctypes.c_uint]
    x11.XAutoRepeatOn.argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        print("key_repeat: cannot open the display", file=sys.stderr)
        return 1
    try:
        old_delay, old_interval = ctypes.c_uint(0), ctypes.c_uint(0)
        if not x11.XkbGetAutoRepeatRate(display, XKB_USE_CORE_KBD, ctypes.byref(old_delay), ctypes.byref(old_interval)):
            print("key_repeat: the display has no keyboard extension", file=sys.stderr)
            return 1
        x11.XAutoRepeatOn(display)
        if not x11.XkbSetAutoRepeatRate(display, XKB_USE_CORE_KBD, delay, interval):
            print("key_repeat: the display refused the repeat rate", file=sys.stderr)
            return 1
        x11.XSync(display, 0)
    finally:
        x11.XCloseDisplay(display)
    print(old_delay.value, old_interval.value)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
