// The main of every test executable that shows widgets: the same start-up steps as the
// programs, one QApplication for all tests, then the tests.
#include <QApplication>
#include <QByteArray>

#include <gtest/gtest.h>

#include "components/base/process/kvrStartup.h"
#include "testing/scratchRegistry.h"
#include "testing/tsanCloneShim.h"

int main(int argc, char** argv) {
  KeepTsanCloneShim();
  TScratchRegistry registry;
  InitFoundation();
  // CTest sets the platform; a test binary started by hand (or listed by test discovery)
  // must not need a display either.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Google Test takes its own flags out of argv before Qt looks at the rest.
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
