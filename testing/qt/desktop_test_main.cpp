// The main of the test executables that need a real desktop: the same start-up steps as the
// programs, one private Xvfb and one QApplication on it for all tests, then the tests. Without
// Xvfb the widgets go offscreen and the tests skip.
#include <QApplication>
#include <QByteArray>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "components/base/process/kvrStartup.h"
#include "testing/qt/desktopTestSupport.h"
#include "testing/scratchRegistry.h"
#include "testing/tsanCloneShim.h"
#include "testing/support/xvfbserver.h"

namespace {
std::unique_ptr<testsupport::TXvfbServer> DesktopServer;
std::string DesktopDisplayName;
}  // namespace

namespace testsupport {
const std::string& DesktopDisplay() { return DesktopDisplayName; }
}  // namespace testsupport

int main(int argc, char** argv) {
  KeepTsanCloneShim();
  testsupport::InitDesktopThreads();
  TScratchRegistry registry;
  InitFoundation();
  bool listing = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--gtest_list_tests") == 0) listing = true;
  ::testing::InitGoogleTest(&argc, argv);
  // Test discovery only lists the tests: no server for that.
  if (!listing && testsupport::TXvfbServer::Installed()) {
    // A small laptop's screen: smaller than the windows' default sizes; a suite that looks at a
    // large screen at twice the scale is given its size by the test run (GTestSuites.cmake).
    const QByteArray screen = qgetenv("VELMORA_DESKTOP_SCREEN");
    DesktopServer = std::make_unique<testsupport::TXvfbServer>(screen.isEmpty() ? "1024x600" : screen.toStdString());
    if (DesktopServer->Started()) DesktopDisplayName = DesktopServer->Display();
  }
  if (DesktopDisplayName.empty()) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  } else {
    qputenv("DISPLAY", QByteArray::fromStdString(DesktopDisplayName));
    qputenv("QT_QPA_PLATFORM", "xcb");
    // A plain X server: no desktop session of the caller's to follow.
    qunsetenv("XDG_SESSION_TYPE");
    qunsetenv("XDG_CURRENT_DESKTOP");
    qunsetenv("WAYLAND_DISPLAY");
  }
  int status = 0;
  {
    QApplication app(argc, argv);
    status = RUN_ALL_TESTS();
  }
  // The server goes after the last window.
  DesktopServer.reset();
  return status;
}
