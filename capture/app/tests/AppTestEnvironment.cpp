// The capture program's start-up steps that these tests need, run once around all of them.
#include <gtest/gtest.h>

#include "capture/app/KeywordManager.h"
#include "capture/app/ProgramSettings.h"

namespace {

class AppEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    InitKeywordManager();
    InitProgramSettings();
  }
  void TearDown() override {
    FreeProgramSettings();
    FreeKeywordManager();
  }
};

[[maybe_unused]] ::testing::Environment* const kAppEnvironment =
    ::testing::AddGlobalTestEnvironment(new AppEnvironment);

}  // namespace
