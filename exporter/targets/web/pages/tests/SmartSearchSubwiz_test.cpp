// The SmartSearch page as real widgets against the SmartSearch stand-in.
#include "exporter/targets/web/pages/SmartSearchSubwiz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../tests/SmartSearchStandIn.h"
#include "testing/qt/qtTestSupport.h"
#include "testing/support/os_test_helpers.h"
#include "ui/uiStrings.h"
#include "exporter/targets/web/tests/WebTestBed.h"

namespace {

using smartsearchtest::TSmartSearchStandIn;

// Stands in for the wizard host and records every BeginBusy text, and each EndBusy as "(idle)", in
// call order. Tests can then check that each server round trip is bracketed by a busy/idle pair.
// For example, one login leaves {"Logging in...", "(idle)"}.
class TBusyHost : public TWizardHostForm {
public:
  void BeginBusy(const std::string& Text) override { Calls.push_back(Text); }
  void EndBusy() override { Calls.push_back("(idle)"); }
  std::vector<std::string> Calls;
};

// Returns the combo's item texts in display order, including the "(none selected)" row and any
// empty separator row, so that a whole list can be compared in one expectation.
std::vector<std::string> Items(QComboBox* combo) {
  std::vector<std::string> out;
  for (int i = 0; i < combo->count(); ++i) out.push_back(FromQString(combo->itemText(i)));
  return out;
}

class SmartSearchPage : public ::testing::Test {
protected:
  // Each test gets a fresh client number. The folder types mix the case of "private" and "PRIVATE"
  // so that the folder test shows the grouping ignores case. The contact sources are listed out of
  // order so that sorting by display text can be seen.
  void SetUp() override {
    s.ClientNumber = smartsearchtest::FreshClientNumber();
    s.Lists["Folder"] = smartsearchtest::FolderList(
        {{"zeta", "Public"}, {"Mine", "private"}, {"alpha", "Public"}, {"Beta", "PRIVATE"}});
    s.Lists["ContactSource"] = smartsearchtest::ItemList({{"W", "web"}, {"R", "Referral"}, {"A", "Ad"}});
    s.Lists["ContactStatus"] = smartsearchtest::ItemList({{"N", "New"}});
    s.Lists["CandidateSource"] = smartsearchtest::ItemList({{"CW", "Web"}});
    s.Lists["CandidateSubSource"] = smartsearchtest::ItemList({{"S1", "Board"}});
    s.Lists["CandidateStatus"] = smartsearchtest::ItemList({{"AV", "Available"}});
    s.Lists["BusinessSource"] = smartsearchtest::ItemList({{"BW", "Web"}});
    s.Lists["BusinessStatus"] = smartsearchtest::ItemList({{"P", "Prospect"}});
    s.Start();
    keys.Values[SmartSearchServiceHostKey] = s.Host();
    keys.Values["SmartSearch.UseSSL"] = "0";
    page = TSubWizardForm::Create<TSmartSearchSubwizard>(&host);
  }
  std::unique_ptr<TSmartSearchExportConfiguration> Settings() {
    auto c = TPersistentConfiguration::Create<TSmartSearchExportConfiguration>();
    // The client number is padded with spaces, and LoadConfiguration is expected to show it
    // trimmed, since ebClientNumber then equals s.ClientNumber. The password is remembered, which
    // AutoAdvance relies on to log in without stopping.
    c->ClientNumber->Value = " " + s.ClientNumber + " ";
    c->U->Value = s.UserName;
    c->P->Password = s.Password;
    c->P->Remember = true;
    return c;
  }

  webtest::TNoProxy noProxy;
  smartsearchtest::TAdvKeys keys;
  TSmartSearchStandIn s;
  TBusyHost host;
  TSmartSearchSubwizard* page = nullptr;
};

// Only plain digit strings count as valid, and surrounding spaces are allowed, as in " 42 ". A
// sign, a letter, a decimal point or an empty text is refused.
TEST_F(SmartSearchPage, ClientNumbersAndTheLoginSheet) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {{" 42 ", true}, {"0", true}, {"4a", false}, {"-1", false}, {"", false}, {"abc", false}, {"1.5", false}};
  page->Start();
  EXPECT_EQ(page->GetStepDescription(), "Login");
  page->ebUsername->setText("ann");
  // Each text is checked twice: through the static IsValidClientNumber, and through the login
  // sheet's completeness with a username already filled in. The two must agree.
  for (const Case& c : cases) {
    EXPECT_EQ(TSmartSearchSubwizard::IsValidClientNumber(c.text), c.valid) << c.text;
    page->ebClientNumber->setText(c.text);
    EXPECT_EQ(page->IsPageComplete(page->tsLogin), c.valid) << c.text;
  }
  page->ebClientNumber->setText("42");
  // A username of only blanks and tabs makes the sheet incomplete, even with a valid number.
  page->ebUsername->setText(" \t");
  EXPECT_FALSE(page->IsPageComplete(page->tsLogin));
  // A stored client number that is no number is shown empty.
  auto stored = Settings();
  // The stored value fails the digit check, so it must not reach the edit box.
  stored->ClientNumber->Value = "12x";
  page->LoadConfiguration(stored.get());
  EXPECT_EQ(FromQString(page->ebClientNumber->text()), "");
  EXPECT_EQ(page->ebPassword->echoMode(), QLineEdit::Password);
}

// "R" is listed and shows as "Referral". "GONE" is not listed, so it falls back to the placeholder
// and is saved empty. "KEPT" belongs to the candidate combos, which Contact mode never fills.
TEST_F(SmartSearchPage, LoginThenRecordTypeThenCodes) {
  auto config = Settings();
  config->ContactSource->Value = "R";
  config->ContactStatus->Value = "GONE";  // no longer listed
  config->CandidateSource->Value = "KEPT";
  config->TargetFolder->Value = "Mine";
  page->LoadConfiguration(config.get());
  EXPECT_EQ(FromQString(page->ebClientNumber->text()), s.ClientNumber);
  page->Start();
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsRecordType);
  EXPECT_EQ(page->GetStepDescription(), "Record Type");
  // Moving from Login to Record Type makes exactly one busy call pair, the login.
  EXPECT_EQ(host.Calls, (std::vector<std::string>{"Logging in...", "(idle)"}));
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsGroups);
  EXPECT_EQ(page->GetStepDescription(), "Codes");
  EXPECT_EQ(FromQString(page->grpContactGroups->title()), "Contacts");
  EXPECT_EQ(page->pcPersonCodes->currentWidget(), page->tsContactCodes);
  // The placeholder comes first, then the codes sorted by display text rather than by code.
  EXPECT_EQ(Items(page->cbContactSource), (std::vector<std::string>{"(none selected)", "Ad", "Referral", "web"}));
  EXPECT_EQ(FromQString(page->cbContactSource->currentText()), "Referral");
  EXPECT_EQ(FromQString(page->cbContactStatus->currentText()), "(none selected)");
  // Private folders first (any case), an empty line, then the others; the folder shown stays.
  EXPECT_EQ(Items(page->cbFolder), (std::vector<std::string>{"Beta", "Mine", "", "alpha", "zeta"}));
  EXPECT_EQ(FromQString(page->cbFolder->currentText()), "Mine");
  page->NextPage();
  // The third NextPage, from the Codes sheet, ends the subwizard.
  EXPECT_TRUE(page->Finished);
  auto saved = TPersistentConfiguration::Create<TSmartSearchExportConfiguration>();
  page->SaveConfiguration(saved.get());
  EXPECT_EQ(saved->ClientNumber->Value, s.ClientNumber);
  EXPECT_EQ(saved->ContactSource->Value, "R");
  EXPECT_EQ(saved->ContactStatus->Value, "");
  EXPECT_EQ(saved->CandidateSource->Value, "KEPT");  // the other mode keeps its code
  EXPECT_EQ(saved->BusinessSource->Value, "");
  EXPECT_EQ(saved->TargetFolder->Value, "Mine");
  EXPECT_EQ(saved->PersonExportType->Value, seSmartSearchContact);
}

// On the first visit in Contact mode, the candidate combos stay empty. Choosing rbPersonType[1] on
// the Record Type sheet changes the group title and the stacked codes page at once, before any
// NextPage. The next visit to Codes then fills the candidate combos and preselects the stored
// "AV".
TEST_F(SmartSearchPage, SwitchingTheRecordTypeFillsTheOtherCombos) {
  auto config = Settings();
  config->ContactSource->Value = "W";
  config->CandidateStatus->Value = "AV";
  page->LoadConfiguration(config.get());
  page->Start();
  page->NextPage();
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsGroups);
  EXPECT_EQ(page->cbCandidateSource->count(), 0);
  page->PreviousPage();
  ASSERT_EQ(page->CurrentPage(), page->tsRecordType);
  page->rbPersonType[1]->setChecked(true);
  EXPECT_EQ(FromQString(page->grpContactGroups->title()), "Candidates");
  EXPECT_EQ(page->pcPersonCodes->currentWidget(), page->tsCandidateCodes);
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsGroups);
  EXPECT_EQ(Items(page->cbCandidateStatus), (std::vector<std::string>{"(none selected)", "Available"}));
  EXPECT_EQ(FromQString(page->cbCandidateStatus->currentText()), "Available");
  // Index 1 is the first row after the placeholder, "Board", so its code "S1" is saved.
  page->cbCandidateSubsource->setCurrentIndex(1);
  page->NextPage();
  auto saved = TPersistentConfiguration::Create<TSmartSearchExportConfiguration>();
  page->SaveConfiguration(saved.get());
  EXPECT_EQ(saved->PersonExportType->Value, seSmartSearchCandidate);
  EXPECT_EQ(saved->CandidateStatus->Value, "AV");
  EXPECT_EQ(saved->CandidateSubSource->Value, "S1");
  EXPECT_EQ(saved->ContactSource->Value, "W");  // chosen on the first visit, kept
}

// FillFolderCombo is called directly, and both folders are "Public". No separator row is added,
// and the names are sorted, giving "A" before "b".
TEST_F(SmartSearchPage, FoldersWithoutAPrivateOneHaveNoEmptyLine) {
  TSmartSearchFolderList folders;
  for (const char* name : {"b", "A"}) {
    auto f = std::make_unique<TSmartSearchFolder>();
    f->Code = name;
    f->Type = "Public";
    folders.push_back(std::move(f));
  }
  page->FillFolderCombo(folders);
  EXPECT_EQ(Items(page->cbFolder), (std::vector<std::string>{"A", "b"}));
  // Text typed into the editable combo that matches no item gives an empty code, not the typed
  // text.
  page->cbFolder->setEditText("typed");
  EXPECT_EQ(TSmartSearchSubwizard::SelectedCode(page->cbFolder), "");
}

// With a refused password, NextPage throws an Exception whose Message puts "Login error: " before
// the server's text. The page stays on tsLogin with nothing pushed on its stack. The host still
// gets its "(idle)" call even though the step failed.
TEST_F(SmartSearchPage, AFailedLoginStaysOnTheLoginSheet) {
  auto config = Settings();
  config->P->Password = "wrong";
  page->LoadConfiguration(config.get());
  page->Start();
  std::string error;
  try {
    page->NextPage();
  } catch (const Exception& e) {
    error = e.Message;
  }
  EXPECT_EQ(error, "Login error: Invalid login");
  EXPECT_EQ(page->CurrentPage(), page->tsLogin);
  EXPECT_EQ(page->StackCount(), 0);
  EXPECT_EQ(host.Calls, (std::vector<std::string>{"Logging in...", "(idle)"}));
}

// A remembered password and a stored candidate type let AutoAdvance pass the login and skip the
// Record Type sheet. Only tsLogin and tsGroups are pushed, and each of the two server steps gets
// its own busy/idle pair.
TEST_F(SmartSearchPage, TheAutomaticRunSkipsTheRecordTypeSheet) {
  auto config = Settings();
  config->PersonExportType->Value = seSmartSearchCandidate;
  page->LoadConfiguration(config.get());
  page->AutoAdvance();
  EXPECT_TRUE(page->Finished);
  std::vector<QWidget*> stack;
  // StackPage counts from 1 up to StackCount inclusive.
  for (int i = 1; i <= page->StackCount(); ++i) stack.push_back(page->StackPage(i));
  EXPECT_EQ(stack, (std::vector<QWidget*>{page->tsLogin, page->tsGroups}));
  EXPECT_EQ(host.Calls,
            (std::vector<std::string>{"Logging in...", "(idle)", "Loading code lists...", "(idle)"}));
  // Two items: the placeholder and "Web".
  EXPECT_EQ(page->cbCandidateSource->count(), 2);
  // Without a valid login sheet the run stays there.
  TBusyHost other;
  // A second page with no configuration loaded fails the login check. AutoAdvance stops there
  // before any busy call.
  auto* second = TSubWizardForm::Create<TSmartSearchSubwizard>(&other);
  second->AutoAdvance();
  EXPECT_FALSE(second->Finished);
  EXPECT_EQ(second->CurrentPage(), second->tsLogin);
  EXPECT_TRUE(other.Calls.empty());
}

}  // namespace
