// The CAPS pages offscreen, against the stand-in data pump.
#include "exporter/targets/recruiting/pages/CAPSSubwiz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "../../tests/CAPSFake.h"
#include "WaitBoxRelease.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/targets/recruiting/Tova_CAPS.h"
#include "platform/automation/comobj.h"
#include "testing/support/stallgate.h"
#include "ui/uiStrings.h"

namespace caps_page_test {

using Lines = std::vector<std::string>;

// Gathers the combo's item texts in their order, so that one comparison checks both the contents
// and the order of a list.
Lines Items(QComboBox* Combo) {
  Lines items;
  for (int i = 0; i < Combo->count(); i++) items.push_back(FromQString(Combo->itemText(i)));
  return items;
}

// Each test gets a new pump registration, new settings and a page with no owner. The user list
// "ann, *bob ,carl" is expected to appear as ann, bob, carl, with bob chosen whenever no stored
// user matches.
class CAPSPage : public ::testing::Test {
protected:
  void SetUp() override {
    pump = std::make_unique<capsfake::TDataPumpRegistration>();
    pump->State->UserList = "ann, *bob ,carl";
    settings = TPersistentConfiguration::Create<TCAPSConfiguration>();
    page = TSubWizardForm::Create<TCAPSSubwizard>(nullptr);
  }
  void TearDown() override {
    // The page is deleted while the pump registration it was created against still exists.
    delete page;
    pump.reset();
  }
  // The ASSERT in this helper ends only the helper, not the calling test, so a failed Prepare
  // still lets the test's later checks run.
  void Open() {
    page->LoadConfiguration(settings.get());
    ASSERT_TRUE(page->Prepare());
    page->LoadHistory();
  }
  std::unique_ptr<capsfake::TDataPumpRegistration> pump;
  std::unique_ptr<TCAPSConfiguration> settings;
  TCAPSSubwizard* page = nullptr;
};

// The captions are read before Open, so the controls exist as soon as the page is created. After
// Start, each NextPage moves one step, and NextPage on the search code page sets Finished.
TEST_F(CAPSPage, ControlsCaptionsAndTitles) {
  EXPECT_EQ(page->objectName(), "CAPSSubwizard");
  EXPECT_EQ(FromQString(page->lblUser->text()), "User:");
  EXPECT_EQ(FromQString(page->lblSearchCodeNote->text()),
            "If you would like to tag all records exported with a specific search code, you may specify it here.");
  EXPECT_EQ(FromQString(page->lblSearchCode->text()), "Search Code (optional):");
  EXPECT_EQ(FromQString(page->chkRememberSearchCode->text()), "&Remember this for every export");
  EXPECT_TRUE(page->cboUser->isEditable());
  Open();
  page->Start();
  EXPECT_EQ(page->CurrentPage(), page->tsUser);
  EXPECT_EQ(page->GetStepDescription(), "Select user ID");
  page->NextPage();
  EXPECT_EQ(page->GetStepDescription(), "Enter search code");
  page->NextPage();
  EXPECT_TRUE(page->Finished);
}

TEST_F(CAPSPage, TheStoredUserOrTheDefaultOrTheFirst) {
  // A stored user matches whatever its letter case ("CARL" shows "carl"). An unknown or empty one
  // falls back to bob. Open runs again on the same page for each case, and the list must still
  // hold exactly three items each time.
  const std::pair<const char*, const char*> cases[] = {{"carl", "carl"}, {"CARL", "carl"}, {"zed", "bob"}, {"", "bob"}};
  for (const auto& [stored, shown] : cases) {
    settings->UserID->Value = stored;
    Open();
    EXPECT_EQ(Items(page->cboUser), (Lines{"ann", "bob", "carl"}));
    EXPECT_EQ(FromQString(page->cboUser->currentText()), shown) << stored;
  }
  pump->State->UserList = "ann,carl";
  // After ForgetCAPSPreQuery, the next Open is expected to show the new list. It has no starred
  // entry, so the unknown "zed" lands on the first user, ann.
  ForgetCAPSPreQuery();
  settings->UserID->Value = "zed";
  Open();
  EXPECT_EQ(FromQString(page->cboUser->currentText()), "ann");
}

TEST_F(CAPSPage, WithoutUsersOnlyTheSearchCodePage) {
  // With BuildNumber 997, Start skips the user page. The user "old" that was loaded is saved as
  // empty, while the search code and its Remember flag are saved and the settings count as
  // complete.
  pump->State->BuildNumber = 997;
  settings->UserID->Value = "old";
  settings->SearchCode->Text = "FAIR";
  Open();
  page->Start();
  EXPECT_EQ(page->CurrentPage(), page->tsSearchCode);
  page->chkRememberSearchCode->setChecked(true);
  page->NextPage();
  EXPECT_TRUE(page->Finished);
  auto saved = TPersistentConfiguration::Create<TCAPSConfiguration>();
  page->SaveConfiguration(saved.get());
  EXPECT_EQ(saved->UserID->Value, "");
  EXPECT_EQ(saved->SearchCode->Text, "FAIR");
  EXPECT_TRUE(saved->SearchCode->Remember);
  EXPECT_TRUE(saved->IsComplete(false));
}

// With default settings, the unattended run passes both pages and saves the starred default user.
TEST_F(CAPSPage, TheUnattendedRunPassesBothPages) {
  Open();
  page->AutoAdvance();
  EXPECT_TRUE(page->Finished);
  auto saved = TPersistentConfiguration::Create<TCAPSConfiguration>();
  page->SaveConfiguration(saved.get());
  EXPECT_EQ(saved->UserID->Value, "bob");
}

// Text typed into the editable combo is saved as typed, even though it is not in the list, and the
// saved settings are then not complete.
TEST_F(CAPSPage, ATypedUserIsSavedAsTyped) {
  Open();
  page->cboUser->setEditText("Dora");
  auto saved = TPersistentConfiguration::Create<TCAPSConfiguration>();
  page->SaveConfiguration(saved.get());
  EXPECT_EQ(saved->UserID->Value, "Dora");
  EXPECT_FALSE(saved->IsComplete(false));
}

// A data pump slow to start: the page's probe waits on a worker behind the wait box, the main
// thread running all along, and the users it lists fill the page once it answers.
TEST_F(CAPSPage, TheProbeWaitsForTheDataPumpBehindTheWaitBox) {
  testsupport::TStallGate slowStart;
  // The factory blocks in Hold until the gate opens and counts each object it creates.
  RegisterOleClass(CAPSDataPumpProgID, [state = pump->State, &slowStart] {
    slowStart.Hold();
    ++state->Objects;
    return TInterfaceRef<IDispatch>(new capsfake::TFakeDataPump(state));
  });
  // One lambda checks, without waiting, whether one caller is held at the gate, and the other
  // opens it.
  TWaitBoxRelease box([&] { return slowStart.WaitHeld(1, std::chrono::milliseconds(0)); }, [&] { slowStart.Open(); });
  page->LoadConfiguration(settings.get());
  box.Stop();
  EXPECT_EQ(box.Text, "Connecting...");
  EXPECT_LT(box.Watch.Longest, std::chrono::seconds(1));
  // The list is already filled by LoadConfiguration, before Prepare runs.
  EXPECT_EQ(Items(page->cboUser), (Lines{"ann", "bob", "carl"}));
  EXPECT_EQ(FromQString(page->cboUser->currentText()), "bob");
  ASSERT_TRUE(page->Prepare());
  // Prepare makes no second data pump object after the one made while loading.
  EXPECT_EQ(pump->State->Objects, 1);
}

// This test registers no pump. ForgetCAPSPreQuery runs before and after it, so no earlier result
// is reused and none is left for later tests. An exception of another type would escape and fail
// the test.
TEST(CAPSPageWithoutDataPump, RefusesToRun) {
  ForgetCAPSPreQuery();
  auto* page = TSubWizardForm::Create<TCAPSSubwizard>(nullptr);
  try {
    page->Prepare();
    ADD_FAILURE() << "no error";
  } catch (const ETovaConnector& e) {
    EXPECT_EQ(e.Message, "The correct version of CAPS is not installed on your system");
  }
  delete page;
  ForgetCAPSPreQuery();
}

}  // namespace caps_page_test
