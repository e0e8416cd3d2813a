// The erecruit page as real widgets against the erecruit stand-in.

#include "exporter/targets/web/pages/erecruitSubwiz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../tests/ErecruitStandIn.h"
#include "components/base/codecs/zanHash.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/targets/web/Tova_erecruit.h"
#include "platform/registry.h"
#include "testing/qt/qtTestSupport.h"
#include "testing/support/advsettings.h"
#include "testing/support/os_test_helpers.h"
#include "ui/uiStrings.h"
#include "exporter/targets/web/tests/WebTestBed.h"
#include "exporter/targets/web/tests/WebTestBed.h"

namespace {

using erecruittest::TErecruitStandIn;

// A wizard host that keeps what the page asked of it.
class TErecruitTestHost : public TWizardHostForm {
public:
  // Records each BeginBusy as "begin " plus its text and each EndBusy as "end", so tests can check
  // the pair and its order.
  std::vector<std::string> Busy;
  int StateChanges = 0;
  void BeginBusy(const std::string& Text) override { Busy.push_back("begin " + Text); }
  void EndBusy() override { Busy.push_back("end"); }
  void SubWizardStateChanged(TSubWizardForm*) override { ++StateChanges; }
};

class ErecruitPage : public ::testing::Test {
protected:
  // Start returns the server's base URL, which Settings writes into every configuration.
  void SetUp() override {
    url = standIn.Start();
    page = NewPage(host);
  }

  // Every page goes through this helper, so tests that need a fresh host get a fresh page as well.
  static TerecruitSubwizard* NewPage(TWizardHostForm& Host) { return TSubWizardForm::Create<TerecruitSubwizard>(&Host); }

  // Settings of jo's login on the stand-in.
  std::unique_ptr<TerecruitExportConfiguration> Settings(bool Remember, const std::string& Hash) {
    // Builds settings for "jo" with "pw" at this fixture's server; Remember and the stored entity
    // hash vary by test.
    auto c = TPersistentConfiguration::Create<TerecruitExportConfiguration>();
    c->BaseURL->Value = url;
    c->U->Value = "jo";
    c->P->Password = "pw";
    c->P->Remember = Remember;
    c->EntityHash->Value = Hash;
    return c;
  }

  // Reads the entity combo's texts in order, so lists can be compared as a whole.
  std::vector<std::string> Items(const TerecruitSubwizard* Page) const {
    std::vector<std::string> items;
    for (int i = 0; i < Page->cbEntities->count(); ++i) items.push_back(FromQString(Page->cbEntities->itemText(i)));
    return items;
  }

  // These members are constructed before SetUp runs and live for the whole test, so the proxy and
  // vendor address settings are in force while the page logs in.
  webtest::TNoProxy noProxy;
  testsupport::TAdvancedSettings vendor_{
      std::map<std::string, std::string>{{kErecruitVendorAddressKey, "https://vendor.example"}}};
  TErecruitStandIn standIn;
  std::string url;
  TErecruitTestHost host;
  TerecruitSubwizard* page = nullptr;
};

TEST_F(ErecruitPage, TwoSheetsWithTheirCaptionsAndControls) {
  page->Start();
  ASSERT_EQ(page->CurrentPage(), page->tsLogin);
  EXPECT_EQ(page->objectName(), "erecruitSubwizard");
  EXPECT_EQ(page->GetStepDescription(), "Enter login information");
  EXPECT_EQ(FromQString(page->chkRememberPassword->text()), "&Remember password");
  EXPECT_EQ(page->ebPassword->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(page->cbBaseURL->isEditable());
  EXPECT_FALSE(page->cbEntities->isEditable());
  // Tab order: Base URL, user name, password, the check box.
  const std::vector<QWidget*> controls = {page->cbBaseURL, page->ebUsername, page->ebPassword,
                                          page->chkRememberPassword};
  std::vector<QWidget*> chain;
  // The loop walks the focus chain from the login sheet until it comes back to the sheet or runs
  // out, keeping only the four controls in the order met; that order must match the list.
  for (QWidget* w = page->tsLogin->nextInFocusChain(); w && w != page->tsLogin; w = w->nextInFocusChain())
    if (std::find(controls.begin(), controls.end(), w) != controls.end()) chain.push_back(w);
  EXPECT_EQ(chain, controls);
  // Loading jo's settings fills the login texts so that NextPage can log in and reach the entity
  // sheet.
  page->LoadConfiguration(Settings(false, "").get());
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsEntity);
  EXPECT_EQ(page->GetStepDescription(), "Select entity");
}

TEST_F(ErecruitPage, TheLoginSheetWantsAllThreeTextsOtherThanBlanks) {
  struct Case {
    const char* user;
    const char* password;
    const char* baseURL;
    bool complete;
  } cases[] = {
      {"jo", "pw", "http://crm.example", true},
      {"jo", "   ", "http://crm.example", false},
      {"jo", " \t ", "http://crm.example", false},
      {"jo", "", "http://crm.example", false},
      {"\t", "pw", "http://crm.example", false},
      {"jo", "pw", "  ", false},
      {"jo", "pw", "", false},
  };
  page->Start();
  for (const Case& c : cases) {
    const int before = host.StateChanges;
    page->cbBaseURL->setEditText(c.baseURL);
    page->ebUsername->setText(c.user);
    page->ebPassword->setText(c.password);
    EXPECT_EQ(page->IsPageComplete(page->tsLogin), c.complete) << c.user << "/" << c.password << "/" << c.baseURL;
    EXPECT_EQ(page->ValidateCurrentPage(), c.complete);
    // The entity sheet counts as complete whatever the login texts hold.
    EXPECT_TRUE(page->IsPageComplete(page->tsEntity));
    // Every change of the texts has the host refresh its buttons.
    EXPECT_GT(host.StateChanges, before);
  }
  // Neither validating nor editing the texts sends a request.
  EXPECT_TRUE(standIn.Recorded().empty());
}

TEST_F(ErecruitPage, LoginListsTheEntitiesAndPreselectsTheStoredOne) {
  struct Case {
    std::string stored;
    int selected;
  } cases[] = {{SHA1Base64Digest("E3"), 2}, {SHA1Base64Digest("E2"), 1}, {"removed", 0}, {"", 0}};
  for (const Case& c : cases) {
    // Each case uses its own host and page, so Busy holds only that case's login.
    TErecruitTestHost h;
    TerecruitSubwizard* p = NewPage(h);
    p->LoadConfiguration(Settings(false, c.stored).get());
    p->Start();
    p->NextPage();
    ASSERT_EQ(p->CurrentPage(), p->tsEntity) << c.stored;
    // The login is wrapped in exactly one begin/end pair with the text "Logging in...".
    EXPECT_EQ(h.Busy, (std::vector<std::string>{"begin Logging in...", "end"}));
    EXPECT_EQ(Items(p), (std::vector<std::string>{"First", "Second", "Third"}));
    EXPECT_EQ(p->cbEntities->currentIndex(), c.selected) << c.stored;
    ASSERT_NE(p->EntityAt(2), nullptr);
    EXPECT_EQ(p->EntityAt(2)->EntityID, "E3");
    // The stored hash changes only once an entity is chosen.
    EXPECT_EQ(p->EntityHash, c.stored);
    // Index 1 is "Second", whose ID is E2, so both the page's hash and the saved hash become the
    // digest of "E2".
    p->cbEntities->setCurrentIndex(1);
    p->NextPage();
    EXPECT_TRUE(p->Finished);
    EXPECT_EQ(p->EntityHash, SHA1Base64Digest("E2"));
    auto saved = TPersistentConfiguration::Create<TerecruitExportConfiguration>();
    p->SaveConfiguration(saved.get());
    EXPECT_EQ(saved->EntityHash->Value, SHA1Base64Digest("E2"));
  }
  // One login served every page: the id list, three authenticate requests and the entities.
  EXPECT_EQ(standIn.Recorded().size(), 5u);
}

// Going back and pressing Next again with unchanged texts must reuse the earlier login: the count
// of requests stays the same, the entity list is still filled, and the step number is 2.
TEST_F(ErecruitPage, BackAndLoginAgainWithTheSameTextsSendsNothing) {
  page->LoadConfiguration(Settings(false, "").get());
  page->Start();
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsEntity);
  const std::size_t sent = standIn.Recorded().size();
  page->PreviousPage();
  ASSERT_EQ(page->CurrentPage(), page->tsLogin);
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsEntity);
  EXPECT_EQ(standIn.Recorded().size(), sent);
  EXPECT_EQ(Items(page), (std::vector<std::string>{"First", "Second", "Third"}));
  EXPECT_EQ(page->StepNumber, 2);
}

// Without a remembered password, AutoAdvance stops on the login sheet and sends no request; with
// one, it runs through to Finished.
TEST_F(ErecruitPage, AnUnattendedRunPassesTheLoginOnlyWithARememberedPassword) {
  struct Case {
    bool remember;
    bool finished;
  } cases[] = {{false, false}, {true, true}};
  for (const Case& c : cases) {
    TErecruitStandIn s;
    const std::string base = s.Start();
    auto settings = TPersistentConfiguration::Create<TerecruitExportConfiguration>();
    settings->BaseURL->Value = base;
    settings->U->Value = "jo";
    settings->P->Password = "pw";
    settings->P->Remember = c.remember;
    // A hash of "removed" matches no entity, so the run falls back to the first entity.
    settings->EntityHash->Value = "removed";
    TErecruitTestHost h;
    TerecruitSubwizard* p = NewPage(h);
    p->LoadConfiguration(settings.get());
    p->AutoAdvance();
    EXPECT_EQ(p->Finished, c.finished) << c.remember;
    if (!c.finished) {
      EXPECT_EQ(p->CurrentPage(), p->tsLogin);
      EXPECT_TRUE(s.Recorded().empty());
      continue;
    }
    // The stored entity is gone: the run takes the first, and the export finds that one.
    p->SaveConfiguration(settings.get());
    EXPECT_EQ(settings->EntityHash->Value, SHA1Base64Digest("E1"));
    // Opening a connection from the saved settings must resolve the same entity, E1, and the user
    // ID the server issued.
    TerecruitUserConnection* connection = OpenErecruitUserConnection(settings.get());
    EXPECT_EQ(connection->EntityID, "E1");
    EXPECT_EQ(connection->Access->UserID, "12345");
  }
}

TEST_F(ErecruitPage, AFailedLoginStaysOnTheLoginSheetWithTheBusyStateEnded) {
  struct Case {
    const char* name;
    std::function<void(TErecruitStandIn&)> arrange;
    bool capitalScheme;  // the Base URL's scheme written "HTTP://"
    std::string message;
  };
  // Each case arranges one way to fail: an unaccepted user ID, an empty entity list, or an
  // upper-case scheme that the URL check rejects.
  const Case cases[] = {
      {"refused", [](TErecruitStandIn& s) { s.AcceptedID = "none"; }, false, "User was not found."},
      {"no entities", [](TErecruitStandIn& s) { s.EntitiesBody = erecruittest::ListResponse(""); }, false,
       "No entities were returned from the server for this user."},
      {"scheme", [](TErecruitStandIn&) {}, true, "Invalid URL.  URL must begin with http:// or https://"},
  };
  for (const Case& c : cases) {
    TErecruitStandIn s;
    c.arrange(s);
    std::string base = s.Start();
    if (c.capitalScheme) base = "HTTP://" + base.substr(std::string("http://").size());
    TErecruitTestHost h;
    TerecruitSubwizard* p = NewPage(h);
    p->cbBaseURL->setEditText(ToQString(base));
    p->ebUsername->setText("jo");
    p->ebPassword->setText("pw");
    p->Start();
    EXPECT_EQ(webtest::RaisedText([&] { p->NextPage(); }), c.message) << c.name;
    EXPECT_EQ(p->CurrentPage(), p->tsLogin) << c.name;
    // Even when login fails, the busy state must be ended, exactly once, after it begins.
    EXPECT_EQ(h.Busy, (std::vector<std::string>{"begin Logging in...", "end"})) << c.name;
    EXPECT_FALSE(p->Finished);
  }
}

TEST_F(ErecruitPage, NextWithNoEntitySelectedIsRefused) {
  page->LoadConfiguration(Settings(false, "").get());
  page->Start();
  page->NextPage();
  // An index of -1 clears the selection, so the entity sheet has nothing to turn into a hash.
  page->cbEntities->setCurrentIndex(-1);
  EXPECT_EQ(webtest::RaisedText([&] { page->NextPage(); }), "No entity is selected");
  EXPECT_EQ(page->CurrentPage(), page->tsEntity);
  EXPECT_FALSE(page->Finished);
  // The refused step leaves the hash as it was loaded, empty.
  EXPECT_EQ(page->EntityHash, "");
}

TEST_F(ErecruitPage, SettingsGoBothWays) {
  auto settings = Settings(true, "h#1");
  page->LoadConfiguration(settings.get());
  EXPECT_EQ(FromQString(page->cbBaseURL->currentText()), url);
  EXPECT_EQ(FromQString(page->ebUsername->text()), "jo");
  EXPECT_EQ(FromQString(page->ebPassword->text()), "pw");
  EXPECT_TRUE(page->chkRememberPassword->isChecked());
  EXPECT_EQ(page->EntityHash, "h#1");

  // The blanks around the URL are not trimmed on save, as the check below shows.
  page->cbBaseURL->setEditText(" http://other.example ");
  page->ebUsername->setText("ann");
  page->ebPassword->setText("secret");
  page->chkRememberPassword->setChecked(false);
  // A TerecruitConfiguration, rather than the export configuration, also receives every field.
  auto saved = TPersistentConfiguration::Create<TerecruitConfiguration>();
  page->SaveConfiguration(saved.get());
  EXPECT_EQ(saved->BaseURL->Value, " http://other.example ");  // as typed
  EXPECT_EQ(saved->U->Value, "ann");
  EXPECT_EQ(saved->P->Password, "secret");
  EXPECT_FALSE(saved->P->Remember);
  EXPECT_EQ(saved->EntityHash->Value, "h#1");
  // Settings of another class leave the page alone.
  page->LoadConfiguration(nullptr);
  EXPECT_EQ(FromQString(page->ebUsername->text()), "ann");
}

// The key ends with this fixture's address so parallel runs do not share it.
TEST_F(ErecruitPage, TheBaseURLHistoryKeepsTheLatest24) {
  const std::string key = "Software\\Velmora Technologies\\Exporter\\History Lists\\erecruit test " +
                          std::to_string(reinterpret_cast<uintptr_t>(this));
  page->HistoryKey = key;
  page->SetHistoryEnabled(true);
  // After 30 saves the 24 newest remain, newest first: Item0 is crm29 and Item23 is crm29 minus
  // 23, crm6.
  for (int i = 0; i < 30; ++i) {
    page->cbBaseURL->setEditText(ToQString("http://crm" + std::to_string(i) + ".example"));
    page->SaveHistory();
  }
  {
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKeyReadOnly(key + "\\BaseURL"));
    EXPECT_EQ(reg.ReadInteger("Count"), 24);
    EXPECT_EQ(reg.ReadString("Item0"), "http://crm29.example");
    EXPECT_EQ(reg.ReadString("Item23"), "http://crm6.example");
  }
  // A second page that loads the same key must list all 24 URLs, newest first.
  TErecruitTestHost other;
  TerecruitSubwizard* again = NewPage(other);
  again->HistoryKey = key;
  again->SetHistoryEnabled(true);
  again->LoadHistory();
  EXPECT_EQ(again->cbBaseURL->count(), 24);
  EXPECT_EQ(FromQString(again->cbBaseURL->itemText(0)), "http://crm29.example");
  // Deletes the test key so later runs start with no history.
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  reg.DeleteKey(key);
}

}  // namespace
