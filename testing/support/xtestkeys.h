#pragma once
// Keys typed at an X server through XTest, as a person at its keyboard would type them. Include it
// after the other headers (Xlib's macros clash with their names) and link x11 and xtst.

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace testsupport {

// Key tapped twice while Ctrl is held (the capture hot key is Ctrl with C tapped twice), then the
// server synchronised so that the events have reached it.
inline void PressTwiceWithCtrl(Display* X, KeySym Key) {
  const KeyCode ctrl = XKeysymToKeycode(X, XK_Control_L);
  const KeyCode key = XKeysymToKeycode(X, Key);
  XTestFakeKeyEvent(X, ctrl, True, 0);
  for (int i = 0; i < 2; ++i) {
    XTestFakeKeyEvent(X, key, True, 0);
    XTestFakeKeyEvent(X, key, False, 0);
  }
  XTestFakeKeyEvent(X, ctrl, False, 0);
  XSync(X, False);
}

}  // namespace testsupport
