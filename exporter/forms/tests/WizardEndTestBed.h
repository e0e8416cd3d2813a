#pragma once
// The bed of the tests that run the real wizard to its end through a target's pages: a home of
// the test's own (the registry folder, HOME and the XDG data, shared-data and config folders
// below it), the normaliser's scheme folder there, and the wizard listing the one target.

#include <QPushButton>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "exporter/forms/WizardFrm.h"
#include "testing/support/os_test_helpers.h"

namespace wizardendtest {

// A new wizard listing only the target. Should a page ever wait for the user, the shown wizard
// is cancelled instead of hanging.
inline std::unique_ptr<TWizardForm> NewOneTargetWizard(int32_t TargetID) {
  auto form = std::make_unique<TWizardForm>();
  form->SetOnFilterTarget([TargetID](IExportWizard*, const TExportTargetInfo& T, bool&, bool& Listed) {
    Listed = T.GlobalID == TargetID;
  });
  form->FillTargetList();
  TWizardForm* shown = form.get();
  form->OnCallback = [shown] { shown->btnCancel->click(); };
  return form;
}

class TWizardEndTest : public ::testing::Test {
protected:
  // The normaliser's scheme folder of the user.
  std::string Common() const { return home / "data/Velmora Technologies/Common/Normalizer/"; }
  // A scheme file there: its name, the Profile lines after it, and the one setting City.Case.
  void WriteScheme(const std::string& File, const std::string& Name, const std::string& Profile) {
    std::filesystem::create_directories(Common());
    ostest::WriteFile(Common() + File,
                      "[Profile]\r\nName=" + Name + "\r\n" + Profile + "[Settings]\r\nCity.Case=Uppercase\r\n");
  }
  ostest::TempDir home;
  ostest::ScopedEnv registry_{"VELMORA_REGISTRY_DIR", home.path()};
  ostest::ScopedEnv home_{"HOME", home.path()};
  ostest::ScopedEnv data_{"XDG_DATA_HOME", home / "data"};
  ostest::ScopedEnv shared_{"XDG_DATA_DIRS", home / "shared"};
  ostest::ScopedEnv config_{"XDG_CONFIG_HOME", home / "config"};
  std::unique_ptr<TWizardForm> form;
};

}  // namespace wizardendtest
