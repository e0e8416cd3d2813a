// The capture program's start-up steps that the form tests need, run once around all of them.
// Both are idempotent, so another environment doing the same does no harm.
#include <gtest/gtest.h>

#include "capture/app/KeywordManager.h"
#include "capture/app/ProgramSettings.h"

namespace {

class FormsAppEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    InitKeywordManager();
    InitProgramSettings();
  }
};

[[maybe_unused]] ::testing::Environment* const kFormsAppEnvironment =
    ::testing::AddGlobalTestEnvironment(new FormsAppEnvironment);

}  // namespace
