// The Dynamics CRM page as real widgets against the Dynamics CRM stand-in.

#include "exporter/targets/web/pages/DynamicsCRMSubwiz.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../tests/DynamicsCrmStandIn.h"
#include "exporter/core/XELTTargetHooks.h"
#include "exporter/targets/web/Tova_WindowsLiveID.h"
#include "exporter/targets/web/pages/DynamicsCrmNewListFrm.h"
#include "platform/exception.h"
#include "platform/http.h"
#include "testing/qt/qtTestSupport.h"
#include "testing/support/loopbackhttp.h"
#include "testing/support/os_test_helpers.h"
#include "ui/uiStrings.h"
#include "exporter/targets/web/tests/WebTestBed.h"

namespace {

using crmtest::CrmStandIn;

// Turns the outcome of f into a string: "(abort)" for EAbort, what() for any other std::exception,
// "(no error)" when nothing is thrown. EAbort is caught first, so it is told apart even if it also
// derives from std::exception.
std::string CrmPageRaised(const std::function<void()>& f) {
  try {
    f();
  } catch (const EAbort&) {
    return "(abort)";
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no error)";
}

// A host that records each begin and end of the busy state and counts step changes, so tests can
// check what the page reported.
class TCrmPageHost : public TWizardHostForm {
public:
  std::vector<std::string> Busy;
  int StepChanges = 0;
  void BeginBusy(const std::string& Text) override { Busy.push_back("begin " + Text); }
  void EndBusy() override { Busy.push_back("end"); }
  void SubWizardStepChanged(TSubWizardForm*) override { ++StepChanges; }
};

class DynamicsCrmPage : public ::testing::Test {
protected:
  void SetUp() override {
    page = TSubWizardForm::Create<TDynamicsCRMSubwizard>(&host);
  }
  void TearDown() override {
    // Clears the yes/no hook, so one test's answer never leaks into the next.
    SetYesNoHook(nullptr);
  }

  void StartCrm() {
    // The server must be installed before it starts, and it serves with the test CA's certificate
    // and key.
    crm.Install();
    crm.Start(ca.certs.CertFile, ca.certs.KeyFile);
  }

  // The login sheet filled for jo in the sign-in mode of the index (1: IFD).
  void FillLogin(int Mode = 1) {
    // Start returns to the login sheet, so FillLogin can be called again after the page has moved
    // on.
    page->Start();
    page->cbAuthMethod->setCurrentIndex(Mode);
    page->ebServerURL->setEditText(ToQString(crm.server.Url("/")));
    page->ebUsername->setText(ToQString(crmtest::kUser));
    page->ebPassword->setText(ToQString(crmtest::kPassword));
  }

  // Members are built in this order and torn down in reverse, so the proxy setting and the CA
  // outlast the server and the host.
  webtest::TNoProxy noProxy;
  webtest::TTrustedTestCa ca;
  CrmStandIn crm;
  TCrmPageHost host;
  TDynamicsCRMSubwizard* page = nullptr;
};

TEST_F(DynamicsCrmPage, TheLoginSheetAndItsCaptionsAndRules) {
  page->Start();
  ASSERT_EQ(page->CurrentPage(), page->tsLogin);
  EXPECT_EQ(page->GetStepDescription(), "Login");
  // Three sign-in methods, with item 0 chosen by default.
  ASSERT_EQ(page->cbAuthMethod->count(), 3);
  EXPECT_EQ(page->cbAuthMethod->currentIndex(), 0);
  EXPECT_EQ(FromQString(page->chkRememberPassword->text()), "&Remember password");
  EXPECT_EQ(page->ebPassword->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(page->IsPageComplete(page->tsLogin));
  page->ebServerURL->setEditText("https://crm");
  page->ebUsername->setText(" ");
  EXPECT_FALSE(page->IsPageComplete(page->tsLogin));
  page->ebUsername->setText("jo");
  EXPECT_TRUE(page->IsPageComplete(page->tsLogin));  // the password may be empty
  // The login sheet may auto-advance only with a remembered password. The plan and marketing list
  // sheets never may, even then.
  EXPECT_FALSE(page->CanAutoAdvance(page->tsLogin));
  page->chkRememberPassword->setChecked(true);
  EXPECT_TRUE(page->CanAutoAdvance(page->tsLogin));
  EXPECT_FALSE(page->CanAutoAdvance(page->tsOrvantPluginPlan));
  EXPECT_FALSE(page->CanAutoAdvance(page->tsMarketingLists));
  // Opportunities want their topic; the option group follows the check box.
  EXPECT_FALSE(page->ebOpportunityTopic->isEnabled());
  page->chkCreateOpportunities->click();
  EXPECT_TRUE(page->ebOpportunityTopic->isEnabled());
  // While opportunities are checked, the companies sheet stays incomplete until a topic is
  // entered.
  EXPECT_FALSE(page->IsPageComplete(page->tsCompanies));
  page->ebOpportunityTopic->setEditText("Fair");
  EXPECT_TRUE(page->IsPageComplete(page->tsCompanies));
  EXPECT_FALSE(page->ebLeadTopic->isEnabled());
  // Button 2 of the contact export mode group enables the lead topic.
  page->bgContactExportMode->button(2)->click();
  EXPECT_TRUE(page->ebLeadTopic->isEnabled());
  // Four icons of our own, each of its own look.
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(TDynamicsCRMSubwizard::TreeIcon(i).isNull()) << i;
}

TEST_F(DynamicsCrmPage, TheOrganisationsDecideTheNextSheet) {
  const struct {
    std::vector<std::string> organizations;
    // A pointer to member picks the sheet expected after Next; null means the sign-in fails and
    // the login sheet stays.
    QWidget* TDynamicsCRMSubwizard::*sheet;  // null: the sign-in fails
    const char* error;
  } cases[] = {
      {{"Sales", "Support"}, &TDynamicsCRMSubwizard::tsOrganization, "(no error)"},
      {{"Sales"}, &TDynamicsCRMSubwizard::tsDestination, "(no error)"},
      {{}, nullptr, "The specified organization was not found: "},
  };
  for (const auto& c : cases) {
    CrmStandIn standIn;
    standIn.organizations = c.organizations;
    standIn.Install();
    standIn.Start(ca.certs.CertFile, ca.certs.KeyFile);
    // Cleared per case, so the check below sees exactly one begin and end pair for this Next, the
    // failing one included.
    host.Busy.clear();
    page->Start();
    page->cbAuthMethod->setCurrentIndex(1);
    page->ebServerURL->setEditText(ToQString(standIn.server.Url("/")));
    page->ebUsername->setText(ToQString(crmtest::kUser));
    page->ebPassword->setText(ToQString(crmtest::kPassword));
    EXPECT_EQ(CrmPageRaised([&] { page->NextPage(); }), c.error);
    EXPECT_EQ(page->CurrentPage(), c.sheet ? page->*c.sheet : page->tsLogin);
    EXPECT_EQ(host.Busy, (std::vector<std::string>{"begin Logging in...", "end"}));
    EXPECT_EQ(page->cbOrganization->count(), static_cast<int>(c.organizations.size()));
    if (!c.organizations.empty()) {
      // The listed text is the organisation's display name, Sales Ltd, not its key, Sales.
      EXPECT_EQ(FromQString(page->cbOrganization->itemText(0)), "Sales Ltd");
    }
  }
}

TEST_F(DynamicsCrmPage, AChangedUserNameSignsInAnew) {
  StartCrm();
  FillLogin();
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsOrganization);
  const int first = crm.Posts("RetrieveOrganizationsRequest");
  page->PreviousPage();
  page->ebUsername->setText("ann");
  const std::string error = CrmPageRaised([&] { page->NextPage(); });
  // rfind from position 0 checks only that the message starts with the connect error for this
  // server.
  EXPECT_EQ(error.rfind("An error occurred while attempting to connect to server " + crm.server.Url("/") + ":\r\n", 0),
            0u)
      << error;
  EXPECT_EQ(page->CurrentPage(), page->tsLogin);
  page->ebUsername->setText(ToQString(crmtest::kUser));
  // Going back to jo's name reuses the cached connection, so the organisations are not fetched
  // again.
  page->NextPage();  // jo's connection again, from the cache
  EXPECT_EQ(page->CurrentPage(), page->tsOrganization);
  EXPECT_EQ(crm.Posts("RetrieveOrganizationsRequest"), first);
}

TEST_F(DynamicsCrmPage, AnotherOrganisationReopensTheServiceAndTheCorporateCaption) {
  StartCrm();
  FillLogin();
  page->NextPage();
  page->cbOrganization->setCurrentIndex(0);
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsDestination);
  TDynamicsCrmConnection* connection = page->GetConnection();
  EXPECT_EQ(connection->OrganizationName, "Sales");
  const int whoAmI = crm.Posts("WhoAmIRequest");
  page->PreviousPage();
  ASSERT_EQ(page->CurrentPage(), page->tsOrganization);
  page->cbOrganization->setCurrentIndex(1);
  // A different organisation makes the same connection object switch over and reopen its service,
  // which shows in a new WhoAmIRequest post.
  page->NextPage();
  EXPECT_EQ(page->RememberedOrganization, "Support");
  EXPECT_EQ(connection->OrganizationName, "Support");
  EXPECT_TRUE(connection->ServiceOpen);
  EXPECT_GT(crm.Posts("WhoAmIRequest"), whoAmI);

  const int steps = host.StepChanges;
  // Turning on corporate mode and calling GetConnection again reports a step change to the host,
  // and the caption gains its prefix.
  connection->CorporateMode = true;
  page->GetConnection();
  EXPECT_GT(host.StepChanges, steps);
  EXPECT_EQ(page->GetStepDescription(), "[KVCM] Destination");
}

TEST_F(DynamicsCrmPage, CurrenciesRememberedAsNoneOrNeverChosen) {
  StartCrm();
  FillLogin();
  page->NextPage();
  page->NextPage();
  const struct {
    const char* remembered;
    const char* shown;
    const char* id;
  } cases[] = {{"0", "None", "0"}, {"", "Euro (E)", "{C-1}"}, {" c-2 ", "Yen", "{C-2}"}, {"{C-9}", "None", "0"}};
  for (const auto& c : cases) {
    page->RememberedCurrency = c.remembered;
    page->FillCurrencies();
    EXPECT_EQ(FromQString(page->cbDefaultCurrency->currentText()), c.shown) << c.remembered;
    EXPECT_EQ(page->GetCurrencyId(), c.id) << c.remembered;
  }
  // None is always item 0 of the currency list.
  EXPECT_EQ(FromQString(page->cbDefaultCurrency->itemText(0)), "None");
}

TEST_F(DynamicsCrmPage, ACreatedListIsCheckedWithTheEarlierOnes) {
  StartCrm();
  FillLogin();
  page->NextPage();
  page->NextPage();  // Sales: the destination sheet
  page->NextPage();
  page->NextPage();
  // The remembered id is in lower case, yet it is matched and reported as {L-1}.
  page->RememberedLists = "{l-1}";
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsMarketingLists);
  // Accounts, contacts, leads, each by name ({L-4} has no member type and is not listed).
  std::vector<std::string> names;
  for (int i = 0; i < page->treeMarketingLists->topLevelItemCount(); ++i)
    names.push_back(FromQString(page->treeMarketingLists->topLevelItem(i)->text(1)));
  // The lists are grouped as accounts, contacts and leads, so the names come out as C, A, B rather
  // than in alphabetical order.
  EXPECT_EQ(names, (std::vector<std::string>{"C", "A", "B"}));
  EXPECT_TRUE(page->treeMarketingLists->isColumnHidden(2));
  EXPECT_EQ(page->SelectedListIds(), "{L-1}");
  std::string shownKind;
  // Answers the new list dialog when it opens: it records the preset member type, names the list
  // Fair, picks item 2, a lead list, and confirms.
  testsupport::WhenModalShows(
      [&](QWidget* w) {
        auto* form = static_cast<TDynamicsCrmNewListForm*>(w);
        shownKind = FromQString(form->cbMemberType->currentText());
        form->ebListName->setText("Fair");
        form->cbMemberType->setCurrentIndex(2);
        form->btnOK->click();
      },
      "TDynamicsCrmNewListForm");
  page->CreateNewList();
  EXPECT_EQ(shownKind, "Account");
  EXPECT_EQ(page->NewListMemberKind, mkLead);
  // The new list is checked after the earlier ones, with the ids joined by semicolons.
  EXPECT_EQ(page->SelectedListIds(), "{L-1};{L-NEW}");
  page->ClearListSelection();
  EXPECT_EQ(page->SelectedListIds(), "");
}

TEST_F(DynamicsCrmPage, TheUnattendedRunStopsOnThePlanSheet) {
  StartCrm();
  crm.organizations = {"Sales"};
  auto config = TPersistentConfiguration::Create<TDynamicsCrmExportConfiguration>();
  config->ServerURL->Value = crm.server.Url("/");
  config->U->Value = crmtest::kUser;
  config->P->Password = crmtest::kPassword;
  config->P->Remember = true;
  // Sign-in by IFD, with the plan mode on and a plan id in lower case.
  config->AuthMethod->SetAsString("IFD");
  config->OrvantPluginMode->Value = true;
  config->OrvantPluginPlan->Value = "{p-1}";
  page->LoadConfiguration(config.get());
  page->AutoAdvance();
  // The run passes login and destination but halts on the plan sheet, which never auto-advances;
  // the stored plan id comes back in upper case.
  EXPECT_EQ(page->CurrentPage(), page->tsOrvantPluginPlan);
  EXPECT_FALSE(page->Finished);
  EXPECT_EQ(page->SelectedPlanId(), "{P-1}");
  EXPECT_EQ(page->GetStepDescription(), "Select Orvant plan");
  page->NextPage();
  page->bgOrvantRecordsToExport->button(0)->setChecked(true);
  // Button 0 chooses companies only, so the export contacts setting is saved as false.
  page->NextPage();  // companies only: the plan may be read
  EXPECT_TRUE(page->Finished);
  auto saved = TPersistentConfiguration::Create<TDynamicsCrmExportConfiguration>();
  page->SaveConfiguration(saved.get());
  EXPECT_TRUE(saved->OrvantPluginMode->Value);
  EXPECT_EQ(saved->OrvantPluginPlan->Value, "{P-1}");
  EXPECT_FALSE(saved->OrvantPluginExportContacts->Value);
  EXPECT_EQ(saved->AuthMethod->GetAsString(), "IFD");
  EXPECT_TRUE(saved->P->Remember);
}

TEST_F(DynamicsCrmPage, PermissionMessagesForAUserWithoutTheAddOnsPrivileges) {
  crm.organizations = {"Sales"};
  crm.DefineOrvantAddOn("");
  StartCrm();
  FillLogin();
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsDestination);  // the add-on is there
  // Choosing destination button 1 raises the general permission message, and the page stays on the
  // destination sheet.
  page->bgDestination->button(1)->setChecked(true);
  const std::string permission =
      "Your account does not have sufficient permission to do this.\r\nPlease check with your administrator.";
  EXPECT_EQ(CrmPageRaised([&] { page->NextPage(); }), permission);
  EXPECT_EQ(page->CurrentPage(), page->tsDestination);
  page->bgOrvantRecordsToExport->button(1)->setChecked(true);
  // The contacts choice, button 1, gives its own message, while companies only, button 0, gives
  // the general one.
  EXPECT_EQ(CrmPageRaised([&] { page->CheckOrvantExport(); }),
            "You do not have sufficient permissions to export contacts.");
  page->bgOrvantRecordsToExport->button(0)->setChecked(true);
  EXPECT_EQ(CrmPageRaised([&] { page->CheckOrvantExport(); }), permission);
  EXPECT_EQ(CrmPageRaised([&] { page->CreateNewPlan(); }), "You do not have sufficient permissions to create new plans.");
}

TEST_F(DynamicsCrmPage, LiveIdWithoutATicketProviderAsksForTheDownloadAndStays) {
  StartCrm();
  // With no ticket provider registered, the page asks whether to download the components, and the
  // hook answers No.
  RegisterPassportTicketProvider(nullptr);
  std::vector<std::string> asked;
  SetYesNoHook([&](const std::string&, const std::string& message, TQuestionIcon) {
    asked.push_back(message);
    return false;
  });
  FillLogin(2);
  // Declining aborts the Next: the page stays on the login sheet and nothing signs in at the
  // server.
  EXPECT_EQ(CrmPageRaised([&] { page->NextPage(); }), "(abort)");
  EXPECT_EQ(page->CurrentPage(), page->tsLogin);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].rfind("This operation requires Velmora Support Components for Windows Live ID", 0), 0u);
  EXPECT_TRUE(crm.SignedIn().empty());
  // The question comes before any busy state, so the host saw no begin or end.
  EXPECT_TRUE(host.Busy.empty());
}

}  // namespace
