// The Fleetware page: its preparation and its unattended run end with the end-of-support
// message, so the wizard never shows it, with or without stored settings.
#include "exporter/targets/recruiting/pages/FleetwareSubwiz.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "exporter/core/LegacyTypes.h"
#include "exporter/core/XELTExportConfig.h"
#include "exporter/core/XELTExportTargets.h"
#include "exporter/core/XELTExporterFactory.h"
#include "exporter/core/XELTTargetHooks.h"
#include "exporter/forms/WizardFrm.h"
#include "exporter/forms/tests/WizardEndTestBed.h"
#include "exporter/targets/recruiting/Exporter_Fleetware.h"
#include "exporter/targets/recruiting/Tova_Fleetware.h"
#include "testing/support/os_test_helpers.h"

namespace fleetware_page_test {

// what() of the raised exception must equal this text exactly, CRLF pairs included.
const char* const kEndOfSupport =
    "Fleetware has ended support for importing data from Velmora applications.\r\n\r\nPlease contact Fleetware.";

// Gives back what() of any std::exception, or "(no error)", so a call that fails to throw shows up
// as a mismatch. Exceptions not derived from std::exception pass through.
std::string Raised(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(FleetwarePage, PrepareAndTheUnattendedRunRaiseTheEndOfSupportMessage) {
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<TFleetwareSubwizard>(&host);
  // Both Prepare and the unattended run raise the message, and the page never finishes.
  EXPECT_EQ(Raised([&] { page->Prepare(); }), kEndOfSupport);
  EXPECT_EQ(Raised([&] { page->AutoAdvance(); }), kEndOfSupport);
  EXPECT_FALSE(page->Finished);
}

// Registers Fleetware as the factory's only target, with its configuration, page and exporter
// classes, and nullptr as the fifth argument.
void FleetwareOnly(TExporterFactory& Factory) {
  Factory.RegisterExporter(FleetwareTargetID, ConfigurationClassOf<TFleetwareExportConfiguration>(),
                           SubwizardClassOf<TFleetwareSubwizard>(), "Fleetware", nullptr,
                           ExporterClassOf<TFleetwareExporter>());
}

// The real wizard with only Fleetware listed.
class FleetwareWizard : public ::testing::Test {
protected:
  void SetUp() override {
    // The factory is set up with this registration before the wizard form is built.
    InitExporterFactory(FleetwareOnly);
    GetExporterFactory();
    form = wizardendtest::NewOneTargetWizard(FleetwareTargetID);
  }
  void TearDown() override { form.reset(); }

  void ExpectNoPageShown() {
    // A page counts as not shown when there is no hosted page and the active tab is not the page
    // tab.
    EXPECT_EQ(form->HostedPage(), nullptr);
    EXPECT_NE(form->ActiveTab(), form->tsSubwizard);
  }

  // home must stay declared before registry_, since registry_ is built from home.path(). The
  // environment variable points the stored settings at the temporary folder.
  ostest::TempDir home;
  ostest::ScopedEnv registry_{"VELMORA_REGISTRY_DIR", home.path()};
  std::unique_ptr<TWizardForm> form;
};

TEST_F(FleetwareWizard, WithNoSettingsStoredTheWizardShowsTheMessageAndNoPage) {
  EXPECT_EQ(Raised([&] { form->RunLockedTarget(FleetwareTargetID); }), kEndOfSupport);
  ExpectNoPageShown();
}

TEST_F(FleetwareWizard, NextFromTheTargetListReportsTheMessageAndStaysOnTheList) {
  std::vector<std::string> errors;
  // Errors are collected instead of shown. The hook is cleared before the checks, so a failing
  // check cannot leave it set for later tests.
  SetShowErrorHook([&](const std::string& Message) { errors.push_back(Message); });
  form->FocusTarget(FleetwareTargetID);
  ASSERT_EQ(form->GetSelectedTargetID(), FleetwareTargetID);
  form->btnNext->click();
  SetShowErrorHook(nullptr);
  EXPECT_EQ(errors, std::vector<std::string>{kEndOfSupport});
  ExpectNoPageShown();
  EXPECT_EQ(form->ActiveTab(), form->tsMode);
}

TEST_F(FleetwareWizard, TheUnattendedRunWithCompleteSettingsShowsTheMessageAndNoPage) {
  // An empty itsgen.mdb in the folder, with DBPath set to that folder, makes the settings
  // complete, yet the run still raises the message.
  ostest::WriteFile(home / "itsgen.mdb", "");
  TExportConfiguration c;
  auto* config = static_cast<TFleetwareExportConfiguration*>(c.Find(FleetwareTargetID));
  ASSERT_NE(config, nullptr);
  config->DBPath->Value = home.path();
  ASSERT_TRUE(config->IsComplete(false));
  form->SetConfiguration(c);
  EXPECT_EQ(Raised([&] { form->RunToEnd(FleetwareTargetID, false); }), kEndOfSupport);
  ExpectNoPageShown();
}

}  // namespace fleetware_page_test
