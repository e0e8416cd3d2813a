// The Infusion CRM page as real widgets against the Infusion stand-in.

#include "exporter/targets/web/pages/InfusionSubwiz.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../tests/InfusionStandIn.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/targets/web/Tova_InfusionCRM.h"
#include "testing/qt/qtTestSupport.h"
#include "ui/uiStrings.h"
#include "exporter/targets/web/tests/WebTestBed.h"

namespace {

using infusiontest::TAnswer;
using infusiontest::TInfusionTestSite;
using testsupport::XmlRpcResponse;
using testsupport::XmlRpcTestCall;

// "Name" per item, with "+" in front of a checked one, in list order.
std::vector<std::string> Shown(const QListWidget* List) {
  std::vector<std::string> items;
  for (int i = 0; i < List->count(); ++i)
    items.push_back((List->item(i)->checkState() == Qt::Checked ? "+" : "") + FromQString(List->item(i)->text()));
  return items;
}

// Each test gets a seeded Infusion service, a started site and a fresh page on its own host.
class InfusionPage : public ::testing::Test {
protected:
  void SetUp() override {
    // Groups are added out of name order (Buyers, Press, Alumni) so the tests can show the list is
    // sorted: it comes back as Alumni, Buyers, Press.
    s.AddGroup(12, "Buyers");
    s.AddGroup(7, "Press");
    s.AddGroup(3, "Alumni");
    // Only "Old" is marked Inactive, and the tests expect it to be missing from the campaign list;
    // "Autumn", with an empty status, is still listed.
    s.AddCampaign(1, "Spring", "Active");
    s.AddCampaign(2, "Old", "Inactive");
    s.AddCampaign(4, "Autumn", "");
    // The site is started after seeding and before the page exists, so the first connection the
    // page makes sees all six entries.
    site.Start();
    page = TSubWizardForm::Create<TInfusionSubwizard>(&host);
  }

  // Builds export settings with a remembered key that the service accepts; groups and campaigns
  // are given as id text such as "12;7".
  std::unique_ptr<TInfusionCRMExportConfiguration> Settings(const std::string& groups, const std::string& campaigns) {
    auto c = TPersistentConfiguration::Create<TInfusionCRMExportConfiguration>();
    c->URL->Value = TInfusionTestSite::FreshURL();
    c->K->Password = s.ApiKey;
    c->K->Remember = true;
    c->ContactGroups->Text = groups;
    c->Campaigns->Text = campaigns;
    return c;
  }

  TInfusionTestSite site;
  // A reference into the site, so the AddGroup and AddCampaign calls in SetUp and the Override
  // hooks in tests change the service the site answers with.
  infusiontest::TInfusionStandIn& s = site.Service;
  TWizardHostForm host;
  TInfusionSubwizard* page = nullptr;
};

// The URL sheet is complete only when both boxes hold something other than blanks: " \t" as a URL
// and "  " as a key both count as empty.
TEST_F(InfusionPage, NextOnTheURLSheetNeedsBothTheURLAndTheKey) {
  page->Start();
  ASSERT_EQ(page->CurrentPage(), page->tsURL);
  EXPECT_EQ(page->GetStepDescription(), "Specify URL and API key");
  EXPECT_EQ(page->ebAPIKey->echoMode(), QLineEdit::Password);
  EXPECT_EQ(FromQString(page->chkRememberAPIKey->text()), "&Remember API key");
  const struct {
    const char* url;
    const char* key;
    bool complete;
  } cases[] = {{"", "", false},       {"acme", "", false},     {"", "KEY", false},
               {" \t", "KEY", false}, {"acme", "  ", false},   {"acme", "KEY", true}};
  for (const auto& c : cases) {
    page->ebURL->setText(c.url);
    page->ebAPIKey->setText(c.key);
    EXPECT_EQ(page->IsPageComplete(page->tsURL), c.complete) << "'" << c.url << "' '" << c.key << "'";
  }
  // The other sheets report complete even while the URL sheet does not, so completeness is judged
  // per sheet.
  EXPECT_TRUE(page->IsPageComplete(page->tsContactType));
  EXPECT_TRUE(page->IsPageComplete(page->tsGroups));
}

TEST_F(InfusionPage, AURLThatFailsTheCheckKeepsTheFirstSheetAndACorrectedOneGoesOn) {
  // Only the first DataService.echo call gets the answer "nope"; for every other call the lambda
  // returns nullopt.
  s.Override = [](const XmlRpcTestCall& call, int occurrence) -> std::optional<TAnswer> {
    if (call.Method == "DataService.echo" && occurrence == 1)
      return TAnswer{XmlRpcResponse("<value><string>nope</string></value>")};
    return std::nullopt;
  };
  page->Start();
  page->ebURL->setText(ToQString(TInfusionTestSite::FreshURL()));
  page->ebAPIKey->setText(ToQString(s.ApiKey));
  // The failed check is raised as the "URL is invalid" message from NextPage.
  EXPECT_EQ(webtest::RaisedText([&] { page->NextPage(); }),
            "Error encountered:\r\nURL is invalid.\r\n\r\nPlease check the URL.");
  EXPECT_EQ(page->CurrentPage(), page->tsURL);
  // A failed URL check leaves no page history and no connection behind, unlike a wrong key (see
  // the last test).
  EXPECT_EQ(page->StackCount(), 0);
  EXPECT_EQ(page->Connection, nullptr);
  // The retry's echo is occurrence 2, so the override no longer applies and the page moves on with
  // its lists already read.
  page->ebURL->setText(ToQString(TInfusionTestSite::FreshURL()));
  page->NextPage();
  EXPECT_EQ(page->CurrentPage(), page->tsContactType);
  ASSERT_NE(page->Connection, nullptr);
  EXPECT_TRUE(page->Connection->ListsLoaded());
  EXPECT_EQ(page->GetStepDescription(), "Select contact type");
}

TEST_F(InfusionPage, StoredSelectionsCheckExactlyTheirItemsInSortedLists) {
  // The stored "4; 2 ;99" names Autumn (4), the inactive Old (2) and an id that does not exist
  // (99); only Autumn can be shown checked.
  auto settings = Settings("12;7", "4; 2 ;99");
  page->LoadConfiguration(settings.get());
  page->Start();
  // Two steps take the page from the URL sheet through the contact type sheet to the groups sheet.
  page->NextPage();
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsGroups);
  EXPECT_EQ(page->GetStepDescription(), "Select groups");
  EXPECT_EQ(Shown(page->lbContactGroups), (std::vector<std::string>{"Alumni", "+Buyers", "+Press"}));
  EXPECT_EQ(Shown(page->lbCampaigns), (std::vector<std::string>{"+Autumn", "Spring"}));
  // Leaving the sheet keeps what is checked; ids that are gone are dropped.
  page->lbCampaigns->item(1)->setCheckState(Qt::Checked);
  page->NextPage();
  EXPECT_TRUE(page->Finished);
  EXPECT_EQ(page->ContactGroupIds, "12;7");
  // Ids 2 and 99 are dropped and the checked ids come out in list order: Autumn (4) then Spring
  // (1) gives "4;1", just as Buyers (12) then Press (7) gives "12;7".
  EXPECT_EQ(page->CampaignIds, "4;1");
  // SaveConfiguration writes back the id strings built when the groups sheet was left.
  page->SaveConfiguration(settings.get());
  EXPECT_EQ(settings->Campaigns->Text, "4;1");
  EXPECT_EQ(settings->ContactGroups->Text, "12;7");
}

TEST_F(InfusionPage, ClearUnchecksOnlyItsOwnList) {
  auto settings = Settings("12;7;3", "1;4");
  page->LoadConfiguration(settings.get());
  page->Start();
  page->NextPage();
  page->NextPage();
  // All three groups are checked from "12;7;3"; clearing them leaves the campaigns Autumn and
  // Spring, stored as "1;4", still checked.
  page->actClearContactGroups->trigger();
  EXPECT_EQ(Shown(page->lbContactGroups), (std::vector<std::string>{"Alumni", "Buyers", "Press"}));
  EXPECT_EQ(Shown(page->lbCampaigns), (std::vector<std::string>{"+Autumn", "+Spring"}));
  // Alumni is checked again so that clearing the campaigns can show it leaves the group list
  // alone.
  page->lbContactGroups->item(0)->setCheckState(Qt::Checked);
  page->actClearCampaigns->trigger();
  EXPECT_EQ(Shown(page->lbContactGroups), (std::vector<std::string>{"+Alumni", "Buyers", "Press"}));
  EXPECT_EQ(Shown(page->lbCampaigns), (std::vector<std::string>{"Autumn", "Spring"}));
  EXPECT_EQ(FromQString(page->actClearCampaigns->text()), "Clear");
}

// An automatic run goes past the groups sheet only when it has nothing to choose or when both
// stored selections are remembered; a stored group without Remember stops it.
TEST_F(InfusionPage, TheUnattendedRunFinishesOnlyWithNothingChosenOrBothRemembered) {
  const struct {
    const char* groups;
    const char* campaigns;
    bool rememberGroups, rememberCampaigns;
    bool finished;
  } cases[] = {
      {"12", "1", true, false, false}, {"12", "1", false, true, false}, {"12", "1", true, true, true},
      {"", "", false, false, true},    {"12", "", false, false, false},
  };
  for (const auto& c : cases) {
    // Each case gets its own page, deleted at the end of the loop, so no case starts from an
    // earlier case's state.
    TInfusionSubwizard* run = TSubWizardForm::Create<TInfusionSubwizard>(&host);
    auto settings = Settings(c.groups, c.campaigns);
    settings->ContactGroups->Remember = c.rememberGroups;
    settings->Campaigns->Remember = c.rememberCampaigns;
    run->LoadConfiguration(settings.get());
    run->AutoAdvance();
    EXPECT_EQ(run->Finished, c.finished) << c.groups << "/" << c.campaigns << " " << c.rememberGroups
                                         << c.rememberCampaigns;
    if (!c.finished) {
      // A run that stops does so on the groups sheet, after passing the URL and contact type
      // sheets.
      EXPECT_EQ(run->CurrentPage(), run->tsGroups);
    }
    delete run;
  }
  // Without a key the run stays on the first sheet and connects nowhere.
  auto settings = Settings("", "");
  // With the key blanked, the URL sheet is incomplete, so the run cannot leave it and never
  // connects.
  settings->K->Password = "";
  page->LoadConfiguration(settings.get());
  page->AutoAdvance();
  EXPECT_FALSE(page->Finished);
  EXPECT_EQ(page->CurrentPage(), page->tsURL);
  EXPECT_EQ(page->Connection, nullptr);
}

// Stored contact types are matched without regard to case or surrounding blanks: "cUSTOMER" gives
// index 7 and is saved as "Customer", " prospect " gives 1 and "Prospect", while "" and an unknown
// "Lead" both give 0 and save "".
TEST_F(InfusionPage, TheContactTypeAndTheKeyTravelBetweenSettingsAndControls) {
  const struct {
    const char* stored;
    int index;
    const char* saved;
  } cases[] = {{"cUSTOMER", 7, "Customer"}, {" prospect ", 1, "Prospect"}, {"", 0, ""}, {"Lead", 0, ""}};
  for (const auto& c : cases) {
    auto settings = Settings("", "");
    settings->ContactType->Value = c.stored;
    // Index 3 is set before each load to show that the load replaces it, even when the result is
    // 0.
    page->SetContactTypeIndex(3);
    page->LoadConfiguration(settings.get());
    EXPECT_EQ(page->ContactTypeIndex(), c.index) << c.stored;
    page->SaveConfiguration(settings.get());
    EXPECT_EQ(settings->ContactType->Value, c.saved) << c.stored;
  }
  const QList<QRadioButton*> buttons = page->rgContactType->findChildren<QRadioButton*>();
  ASSERT_EQ(buttons.size(), 8);
  EXPECT_EQ(FromQString(buttons[0]->text()), "None");
  // The first button, "None", carries item data -1 and the next carries 0, which is why index 0
  // saves an empty contact type.
  EXPECT_EQ(buttons[0]->property("itemData").toInt(), -1);
  EXPECT_EQ(buttons[1]->property("itemData").toInt(), 0);
  EXPECT_EQ(FromQString(page->rgContactType->title()), "Contact Type");

  auto settings = Settings("", "");
  // With Remember off the key is still shown, but the check box comes up clear.
  settings->K->Remember = false;
  page->LoadConfiguration(settings.get());
  EXPECT_EQ(FromQString(page->ebAPIKey->text()), s.ApiKey);
  EXPECT_FALSE(page->chkRememberAPIKey->isChecked());
  page->ebAPIKey->setText("OTHER");
  page->chkRememberAPIKey->setChecked(true);
  auto out = TPersistentConfiguration::Create<TInfusionCRMExportConfiguration>();
  page->SaveConfiguration(out.get());
  // The URL was never edited, so it is saved as it was loaded.
  EXPECT_EQ(out->URL->Value, settings->URL->Value);
  EXPECT_EQ(out->K->Password, "OTHER");
  EXPECT_TRUE(out->K->Remember);
  // The plain settings class takes the URL and the key only.
  auto base = TPersistentConfiguration::Create<TInfusionCRMConfiguration>();
  page->SaveConfiguration(base.get());
  EXPECT_EQ(base->K->Password, "OTHER");
}

// A wrong key fails on reading the lists, yet the connection is made and kept; a later try with
// the right key reuses the same object and gives it the new key.
TEST_F(InfusionPage, TheKeyIsPassedAgainOnEveryDepartureButTheConnectionStays) {
  page->Start();
  const std::string url = TInfusionTestSite::FreshURL();
  page->ebURL->setText(ToQString(url));
  page->ebAPIKey->setText("FIRST");
  // The lists are read with the key given: a wrong one is the service's fault, shown as such.
  const std::string message = webtest::RaisedText([&] { page->NextPage(); });
  // Only part of the message is checked, since the service supplies the text around "Invalid Key".
  EXPECT_NE(message.find("Invalid Key"), std::string::npos) << message;
  EXPECT_EQ(page->CurrentPage(), page->tsURL);
  TInfusionCRMConnection* first = page->Connection;
  ASSERT_NE(first, nullptr);
  page->ebAPIKey->setText(ToQString(s.ApiKey));
  // A new URL is set as well, yet the connection stays the same object, so the key is handed over
  // again on each departure from the URL sheet.
  page->ebURL->setText(ToQString(TInfusionTestSite::FreshURL()));
  page->NextPage();
  EXPECT_EQ(page->CurrentPage(), page->tsContactType);
  EXPECT_EQ(page->Connection, first);
  EXPECT_EQ(first->APIKey, s.ApiKey);
}

}  // namespace
