#pragma once
// The tests that need a real desktop: one private Xvfb for the whole test executable, Qt on
// its xcb platform, and a user at the server's keyboard and mouse (XTest) and window manager.

#include <sys/types.h>

#include <memory>
#include <string>

#include "testing/support/missingpackage.h"
#include "testing/support/xvfbserver.h"

class QPoint;
class QWidget;

namespace testsupport {

// The private server's display (":N"); empty when Xvfb is not installed or did not come up,
// and while the tests are only being listed.
const std::string& DesktopDisplay();

// Before the first connection to the server: Xlib then serves several threads, as a test's
// user on a thread of its own beside the program's windows needs.
void InitDesktopThreads();

// A point of Qt's global coordinates on Widget's screen as the X server counts it: the same
// at scale 1, times the scale otherwise.
QPoint ToScreenPixels(const QWidget* Widget, const QPoint& Global);

// Key presses and clicks sent through the X server, as a person's would come: keys go to the
// window with the input focus.
class TDesktopUser {
public:
  TDesktopUser();
  ~TDesktopUser();
  TDesktopUser(const TDesktopUser&) = delete;
  TDesktopUser& operator=(const TDesktopUser&) = delete;

  bool Opened() const { return FDisplay != nullptr; }
  // Printable ASCII, each character with Shift where the keyboard map needs it.
  void Type(const std::string& Text);
  // One key by its X key symbol (XK_Return, XK_Tab, XK_F6, XK_f ...), with modifiers held.
  void Press(unsigned long KeySym, bool Ctrl = false, bool Shift = false, bool Alt = false);
  // The key tapped twice while Ctrl is held (the capture hot key is Ctrl with C tapped twice).
  void PressTwiceWithCtrl(unsigned long KeySym);
  // A click at a point of the screen: Button 1 the left button, 3 the right one.
  void Click(int ScreenX, int ScreenY, unsigned Button = 1);
  // Two left clicks at one point, quickly enough to count as a double click.
  void DoubleClick(int ScreenX, int ScreenY);
  // A left click on a point of a widget (its centre when At is null), made once the program
  // itself finds the enabled widget at that point of the screen: its layout has settled and
  // its window is mapped where Qt thinks. False, with no click, when that never happens within
  // DeadlineMs.
  bool ClickOn(QWidget* Widget, const QPoint* At = nullptr, int DeadlineMs = 30000);
  // The window manager asked to move a top-level window's frame to a point of the screen, as a
  // pager or the manager's own move command asks it: the program learns of it only afterwards.
  void MoveWindow(unsigned long WindowId, int FrameX, int FrameY);
  // The window manager's close request (the title bar's close button) to a top-level window.
  void CloseWindow(unsigned long WindowId);
  // Where the X server has a window's inside on the screen, in the screen's pixels, and its
  // size: what a person sees, whatever the program has yet learned of the frame around it.
  // False when the server knows no such window.
  bool WindowInside(unsigned long WindowId, int& ScreenX, int& ScreenY, int& Width, int& Height);

private:
  void* FDisplay = nullptr;
};

// A system tray on the private server, as a desktop's panel has one (the freedesktop system
// tray protocol): it owns the screen's tray selection, takes in the icons programs dock into
// it, in a small window of its own at the bottom right corner of the screen, and tells where
// an icon stands, so that the test's user can click it. It serves on a thread of its own with
// a connection of its own, and goes when the object goes. Running() is false when it could not
// take the selection.
class TSystemTray {
public:
  TSystemTray();
  ~TSystemTray();
  TSystemTray(const TSystemTray&) = delete;
  TSystemTray& operator=(const TSystemTray&) = delete;

  bool Running() const { return FRunning; }
  // The screen point in the middle of the icon docked last; false when none is docked within
  // DeadlineMs.
  bool IconCentre(int& ScreenX, int& ScreenY, int DeadlineMs = 30000);

private:
  struct TState;
  void Serve();
  std::unique_ptr<TState> FState;
  bool FRunning = false;
};

// A window manager on the private server (openbox), for the tests of what windows do where
// one frames, places and focuses them. The manager goes when the object goes. Running() is
// false when none is installed or it did not take the display within the deadline.
class TWindowManager {
public:
  explicit TWindowManager(int DeadlineMs = 30000);
  ~TWindowManager();
  TWindowManager(const TWindowManager&) = delete;
  TWindowManager& operator=(const TWindowManager&) = delete;

  static bool Installed();
  bool Running() const { return FRunning; }

private:
  pid_t FPid = -1;
  bool FRunning = false;
};

}  // namespace testsupport

// Ends the current test (its SetUp, body or a void helper) when the private server is not
// there: where Xvfb is not installed a skip, or under CI a failure naming the package; where it
// is installed but did not come up, a failure.
#define VELMORA_NEED_DESKTOP_DISPLAY(Why)                                                   \
  do {                                                                                      \
    if (::testsupport::DesktopDisplay().empty()) {                                          \
      if (!::testsupport::TXvfbServer::Installed()) VELMORA_SKIP_WITHOUT_PACKAGE("xvfb", Why); \
      FAIL() << "Xvfb is installed but did not come up: " << (Why);                         \
    }                                                                                       \
  } while (false)
