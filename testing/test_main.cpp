// The main of every test executable: the same start-up steps as the programs, then the tests.
#include <gtest/gtest.h>

#include "components/base/process/kvrStartup.h"
#include "testing/scratchRegistry.h"
#include "testing/tsanCloneShim.h"

int main(int argc, char** argv) {
  KeepTsanCloneShim();
  TScratchRegistry registry;
  InitFoundation();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
