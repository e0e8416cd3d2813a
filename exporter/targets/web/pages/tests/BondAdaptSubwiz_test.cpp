// The Bond Adapt page as real widgets against the Bond Adapt stand-in, and hosted by the real
// wizard to the end of an unattended run.

#include "exporter/targets/web/pages/BondAdaptSubwiz.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "../../tests/BondAdaptStandIn.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/contacts/zanNormalizerScheme.h"
#include "components/contacts/zanNormalizerSchemeList.h"
#include "exporter/core/Normalizer.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/XELTExportConfig.h"
#include "exporter/core/XELTExportTargets.h"
#include "exporter/core/XELTExportWindows.h"
#include "exporter/core/XELTExporterFactory.h"
#include "exporter/forms/WizardFrm.h"
#include "exporter/forms/tests/WizardEndTestBed.h"
#include "exporter/targets/web/Tova_BondAdapt.h"
#include "testing/support/os_test_helpers.h"
#include "ui/uiStrings.h"
#include "exporter/targets/web/tests/WebTestBed.h"

namespace {

using bondtest::TBondAdaptStandIn;

// Gives each test a new domain (page1, page2, ...), so no two tests in one run send the same
// credentials. A login already made with equal credentials is reused, as the failed-login test
// shows.
std::string PageDomain() {
  static std::atomic<int> n{0};
  return "page" + std::to_string(++n);
}

class BondAdaptPage : public ::testing::Test {
protected:
  // The domain is set before the server starts, so the server and Fill agree on it.
  void SetUp() override {
    s.Domain = PageDomain();
    s.Start();
    page = TSubWizardForm::Create<TBondAdaptSubwizard>(&host);
    host.resize(600, 400);
    host.show();
  }
  // Fills the login sheet for the running server: its host and port as the URL, and its user name.
  // The domain and password are left to the caller.
  void Fill(const std::string& Domain, const std::string& Password) {
    page->ebURL->setEditText(ToQString(s.HostAndPort()));
    page->ebDomainID->setText(ToQString(Domain));
    page->ebUsername->setText(ToQString(s.UserName));
    page->ebPassword->setText(ToQString(Password));
  }
  // Counts only the calls to the user authentication procedure, named in String1; the version call
  // and others are not counted.
  int UserAuths() const {
    int n = 0;
    for (const bondtest::Call& c : s.Calls()) n += c.String1 == "US_Velmora_XELT_UserAuth";
    return n;
  }

  // Members are built in this order and torn down in reverse, so the proxy setting outlasts both
  // the server and the host.
  webtest::TNoProxy noProxy;
  TBondAdaptStandIn s;
  TWizardHostForm host;
  TBondAdaptSubwizard* page = nullptr;
};

TEST_F(BondAdaptPage, AnEmptyPasswordStillCompletesTheSheetAndIsTriedAtNext) {
  s.Password = "";
  page->Start();
  EXPECT_EQ(page->GetStepDescription(), "Login");
  // With the fields still empty the sheet is incomplete. An empty password alone does not keep it
  // incomplete once the other fields are filled.
  EXPECT_FALSE(page->IsPageComplete(page->tsLogin));
  Fill(s.Domain, "");
  EXPECT_TRUE(page->IsPageComplete(page->tsLogin));
  page->NextPage();
  // Next makes exactly one authentication call, and it succeeds because the server also expects an
  // empty password.
  EXPECT_EQ(UserAuths(), 1);
  ASSERT_EQ(page->CurrentPage(), page->tsDuplicates);
  EXPECT_EQ(page->GetStepDescription(), "Duplicate handling");
  page->NextPage();
  EXPECT_TRUE(page->Finished);
}

TEST_F(BondAdaptPage, EachFieldMustHoldMoreThanBlanks) {
  page->Start();
  Fill(s.Domain, "x");
  // Each field in turn is set to blanks and a TAB, checked, then restored, so only one field is
  // ever blank at a time.
  for (QLineEdit* edit : {page->ebDomainID, page->ebUsername}) {
    const QString kept = edit->text();
    edit->setText(" \t ");
    EXPECT_FALSE(page->IsPageComplete(page->tsLogin)) << edit->objectName().toStdString();
    edit->setText(kept);
  }
  page->ebURL->setEditText("\t");
  EXPECT_FALSE(page->IsPageComplete(page->tsLogin));
  // The duplicates sheet has no required field and is always complete.
  EXPECT_TRUE(page->IsPageComplete(page->tsDuplicates));
}

TEST_F(BondAdaptPage, TheFocusGoesToTheFirstEmptyField) {
  struct Case {
    bool url, domain, user;
    const char* focused;
  } cases[] = {{false, false, false, "ebURL"},
               {true, false, false, "ebDomainID"},
               {true, true, false, "ebUsername"},
               {true, true, true, "ebPassword"}};
  for (const Case& c : cases) {
    page->ebURL->setEditText(c.url ? "adapt.example.com" : "");
    page->ebDomainID->setText(c.domain ? "acme" : "");
    page->ebUsername->setText(c.user ? "ann" : "");
    // The control starts at ebURL, and ResolveFocusControl moves it to the first empty field. For
    // example, with the URL filled but no domain it lands on ebDomainID; with all three filled it
    // lands on the empty password.
    QWidget* control = page->ebURL;
    page->ResolveFocusControl(page->tsLogin, control);
    EXPECT_EQ(control->objectName().toStdString(), c.focused);
  }
}

TEST_F(BondAdaptPage, AnUnattendedRunWithStoredSettingsFinishesWithoutACall) {
  auto config = TPersistentConfiguration::Create<TBondAdaptExportConfiguration>();
  config->URL->Value = s.Url();
  config->AdaptDomain->Value = s.Domain;
  config->U->Value = s.UserName;
  config->P->Password = s.Password;
  config->P->Remember = true;
  page->LoadConfiguration(config.get());
  // With a remembered password the unattended run passes the login sheet and finishes without
  // reaching the server at all.
  page->AutoAdvance();
  EXPECT_TRUE(page->Finished);
  EXPECT_TRUE(s.Calls().empty());
  // Without the remembered password it waits on the login sheet.
  config->P->Remember = false;
  page->LoadConfiguration(config.get());
  page->AutoAdvance();
  EXPECT_FALSE(page->Finished);
  EXPECT_EQ(page->CurrentPage(), page->tsLogin);
  EXPECT_TRUE(s.Calls().empty());
}

TEST_F(BondAdaptPage, SettingsLoadAndSaveWithTheirDefaults) {
  auto config = TPersistentConfiguration::Create<TBondAdaptExportConfiguration>();
  // The blanks around the domain are trimmed on load, so the field shows acme.
  config->AdaptDomain->Value = "  acme  ";
  page->LoadConfiguration(config.get());
  EXPECT_EQ(page->ebDomainID->text(), "acme");
  EXPECT_EQ(page->cbAPIVersion->currentIndex(), 0);
  // Fresh settings load as item 0 in both duplicate groups and the first API version, and they
  // save back as Update and seBondAdapt11.
  EXPECT_EQ(TBondAdaptSubwizard::GroupIndex(page->rgDuplicateActionContacts), 0);
  EXPECT_EQ(TBondAdaptSubwizard::GroupIndex(page->rgDuplicateActionCompanies), 0);
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->DuplicateActionContacts->Value, seBondAdaptUpdate);
  EXPECT_EQ(config->DuplicateActionCompanies->Value, seBondAdaptUpdate);
  EXPECT_EQ(config->APIVersion->Value, seBondAdapt11);

  struct Case {
    TStringEnum* contacts;
    TStringEnum* companies;
    int contactsItem, companiesItem;
  } cases[] = {{seBondAdaptAdd, seBondAdaptAdd, 1, 1},
               {seBondAdaptSkip, seBondAdaptSkip, 2, 0},
               {seBondAdaptUpdate, nullptr, 0, 0}};
  // Contacts come back as they went in. Skip and null on the companies group both load as item 0
  // and save back as Update; only Add, item 1, survives there.
  for (const Case& c : cases) {
    config->DuplicateActionContacts->Value = c.contacts;
    config->DuplicateActionCompanies->Value = c.companies;
    config->APIVersion->Value = seBondAdapt1164;
    page->LoadConfiguration(config.get());
    EXPECT_EQ(TBondAdaptSubwizard::GroupIndex(page->rgDuplicateActionContacts), c.contactsItem);
    EXPECT_EQ(TBondAdaptSubwizard::GroupIndex(page->rgDuplicateActionCompanies), c.companiesItem);
    EXPECT_EQ(page->cbAPIVersion->currentIndex(), 1);
    auto saved = TPersistentConfiguration::Create<TBondAdaptExportConfiguration>();
    page->SaveConfiguration(saved.get());
    EXPECT_EQ(saved->DuplicateActionContacts->Value, c.contacts);
    EXPECT_EQ(saved->DuplicateActionCompanies->Value, c.companiesItem == 1 ? seBondAdaptAdd : seBondAdaptUpdate);
    EXPECT_EQ(saved->APIVersion->Value, seBondAdapt1164);
  }
}

TEST_F(BondAdaptPage, TheDomainIsUsedAsTypedAndStoredTrimmed) {
  // The domain gets blanks around it: the server receives it exactly as typed, while the saved
  // setting holds it trimmed.
  s.Domain = "  " + s.Domain + " ";
  page->Start();
  Fill(s.Domain, s.Password);
  page->chkRememberPassword->setChecked(true);
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsDuplicates);
  ASSERT_FALSE(s.Calls().empty());
  EXPECT_EQ(s.Calls().back().String2, s.Domain);
  auto config = TPersistentConfiguration::Create<TBondAdaptExportConfiguration>();
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->AdaptDomain->Value, Trim(s.Domain));
  EXPECT_EQ(config->URL->Value, s.HostAndPort());
  EXPECT_TRUE(config->P->Remember);
  EXPECT_EQ(config->P->Password, s.Password);
}

TEST_F(BondAdaptPage, AFailedLoginStaysOnTheLoginSheetAndTheSameLoginIsNotRepeated) {
  page->Start();
  Fill(s.Domain, "wrong");
  // A wrong password throws ETovaConnector out of NextPage and leaves the login sheet current.
  EXPECT_THROW(page->NextPage(), ETovaConnector);
  EXPECT_EQ(page->CurrentPage(), page->tsLogin);
  page->ebPassword->setText(ToQString(s.Password));
  page->NextPage();
  EXPECT_EQ(page->CurrentPage(), page->tsDuplicates);
  EXPECT_EQ(UserAuths(), 2);
  // Two authentication calls were made over the failed and the good attempt, but the version was
  // asked for only once.
  EXPECT_EQ(s.CountOf("getVersion"), 1);
  // Back and Next again: logged in already with these credentials.
  page->PreviousPage();
  page->NextPage();
  // Back and Next with unchanged credentials reuse the login, so no third authentication call is
  // made.
  EXPECT_EQ(UserAuths(), 2);
}

TEST_F(BondAdaptPage, ThePageNamesItsNormalizerScheme) {
  // The page exposes its scheme request through a cross-cast from the base form.
  auto* request = dynamic_cast<INormalizerSchemeRequest*>(static_cast<TSubWizardForm*>(page));
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->GetNormalizerSchemeGUID(), "{EB650C0C-079F-4EFF-B7B8-453AB2245CBE}");
}

// The same GUID the page reports above; the scheme files below carry it to be matched.
const char* const BondSchemeGUID = "{EB650C0C-079F-4EFF-B7B8-453AB2245CBE}";

// Registers only target 46 with its configuration and page classes, so the wizard built in
// RunToEnd has just this target.
void BondAdaptOnly(TExporterFactory& Factory) {
  Factory.RegisterExporter(46, ConfigurationClassOf<TBondAdaptExportConfiguration>(),
                           SubwizardClassOf<TBondAdaptSubwizard>(), "Bond Adapt", nullptr, TExporterClass{});
}

// The real wizard run to its end through the Bond Adapt page, with scheme folders, settings and
// stored selection of its own; the exporter's normaliser settings are made afresh each time.
class BondAdaptWizardEnd : public wizardendtest::TWizardEndTest {
protected:
  // The normaliser is shut down before the factory is set up, so each test starts with fresh
  // normaliser settings.
  void SetUp() override {
    DoneXELTNormalizer();
    InitExporterFactory(BondAdaptOnly);
    GetExporterFactory();
  }
  void TearDown() override {
    // The form goes first, so it never outlives the normaliser whose schemes it lists.
    form.reset();
    DoneXELTNormalizer();
  }

  // The unattended run of target 46 with stored settings that need no login.
  int RunToEnd() {
    form = wizardendtest::NewOneTargetWizard(46);
    TExportConfiguration c;
    // Find(46) returns the configuration registered for target 46, which BondAdaptOnly made a
    // TBondAdaptExportConfiguration; that is why the static_cast holds.
    auto* config = static_cast<TBondAdaptExportConfiguration*>(c.Find(46));
    config->URL->Value = "127.0.0.1:9";
    config->AdaptDomain->Value = "acme";
    config->U->Value = "ann";
    config->P->Password = "secret";
    config->P->Remember = true;
    form->SetConfiguration(c);
    return form->RunToEnd(46, false);
  }
};

// A scheme for this target waits for its activation; the end of the first run that asks for it
// activates it and makes it the selection, and the done page's list shows it chosen.
TEST_F(BondAdaptWizardEnd, ActivatesAndSelectsTheTargetsSchemeWhenItIsKnown) {
  // Two scheme files: one with no profile, and one carrying the target's GUID that is marked for
  // export targets.
  WriteScheme("other.qvs", "Other", "");
  WriteScheme("bond.qvs", "Bond Adapt contacts",
              std::string("GUID=") + BondSchemeGUID + "\r\nType=exporttarget\r\n");
  WriteNormalizerSchemeSetting(Common() + "other.qvs");
  // Before the run the matching scheme is not yet activated, and the selection points at
  // other.qvs.
  EXPECT_FALSE(GetNormalizerSettings()->SchemeList()->FindFileSchemeByName("Bond Adapt contacts")->Activated);

  EXPECT_EQ(RunToEnd(), mrWizardExport);
  EXPECT_EQ(form->ActiveTab(), form->tsDone);
  TNormalizerScheme* selected = GetNormalizerSettings()->Scheme();
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->GetName(), "Bond Adapt contacts");
  EXPECT_TRUE(selected->Activated);
  EXPECT_TRUE(selected->IsListed());
  // The activation is recorded as one line: the GUID, then " ; test" and CRLF.
  EXPECT_EQ(ostest::ReadFile(Common() + "activated.txt"), std::string(BondSchemeGUID) + " ; test\r\n");
  EXPECT_EQ(form->cbNormalizerSchemes->currentText().toStdString(), "Bond Adapt contacts");
}

// Without a scheme to activate the selection stays as it was: no scheme with the id, one with
// the id that is not meant for export targets, and one activated before (the user's choice
// since then is kept).
TEST_F(BondAdaptWizardEnd, LeavesTheSelectionAsItWasWhenThereIsNoSchemeToActivate) {
  struct Case {
    const char* name;
    std::string profile;  // of a second scheme file; empty: none
    std::string activations;  // the activation file's text before the run; empty: none
  } cases[] = {
      {"no scheme with the id", "", ""},
      {"not for export targets", std::string("GUID=") + BondSchemeGUID + "\r\n", ""},
      {"activated before", std::string("GUID=") + BondSchemeGUID + "\r\nType=exporttarget\r\n",
       std::string(BondSchemeGUID) + " ; test\r\n"},
  };
  // Each case shuts down the normaliser and deletes the whole scheme folder, so no files or
  // activations carry over between cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DoneXELTNormalizer();
    std::filesystem::remove_all(Common());
    WriteScheme("other.qvs", "Other", "");
    // A scheme for export targets with a different GUID, which must not be picked up.
    WriteScheme("unrelated.qvs", "Unrelated", "GUID={0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}\r\nType=exporttarget\r\n");
    if (!c.profile.empty()) WriteScheme("bond.qvs", "Bond Adapt contacts", c.profile);
    if (!c.activations.empty()) ostest::WriteFile(Common() + "activated.txt", c.activations);
    WriteNormalizerSchemeSetting(Common() + "other.qvs");

    EXPECT_EQ(RunToEnd(), mrWizardExport);
    EXPECT_EQ(form->ActiveTab(), form->tsDone);
    ASSERT_NE(GetNormalizerSettings()->Scheme(), nullptr);
    EXPECT_EQ(GetNormalizerSettings()->Scheme()->GetName(), "Other");
    EXPECT_EQ(form->cbNormalizerSchemes->currentText().toStdString(), "Other");
    // With no activations beforehand no activation file is created; an existing file is left byte
    // for byte.
    if (c.activations.empty())
      EXPECT_FALSE(std::filesystem::exists(Common() + "activated.txt"));
    else
      EXPECT_EQ(ostest::ReadFile(Common() + "activated.txt"), c.activations);
    // The form is dropped before the next case shuts down the normaliser.
    form.reset();
  }
}

}  // namespace
