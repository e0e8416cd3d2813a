/*
 * Exercises the tag-setup page, which shows a tag scheme as up to three rows, each a
 * comma-separated tag list and a One/Many rule box. LoadScheme fills the rows and remembers the
 * scheme; IsModified and GetChangedScheme compare what the rows read as against it. ValidateScheme
 * throws EUserTagScheme naming any problem, and the presets button opens a modal chooser whose OK
 * replaces the rows. The keyword manager is initialised in SetUp, after Page is already built as a
 * fixture member.
 */
#include "capture/app/forms/UserTagManagerFrm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "capture/app/KeywordManager.h"
#include "capture/app/UserTagPresets.h"
#include "capture/app/UserTags.h"
#include "capture/app/forms/UserTagPresetsFrm.h"
#include "testing/qt/qtTestSupport.h"
#include "ui/uiStrings.h"

namespace {

using testsupport::WhenModalShows;

class UserTagPage : public ::testing::Test {
protected:
  void SetUp() override { InitKeywordManager(); }

  // A scheme of groups given as (many, tags text).
  static std::unique_ptr<TUserTagScheme> Scheme(std::initializer_list<std::pair<bool, const char*>> Groups) {
    std::vector<TTagSchemeParseItem> Items;
    for (const auto& [Many, Text] : Groups) Items.push_back({Many, Text});
    return BuildUserTagScheme(Items);
  }

  TUserTagManagerForm Page;
};

TEST_F(UserTagPage, PresetREAFillsTheFirstGroup) {
  Page.LoadScheme(*Scheme({{false, "Alpha"}, {true, "Beta, Gamma"}, {true, "Delta"}}));
  EXPECT_EQ(Page.cbGroupRuleTemplate->currentText().toStdString(), "One");

  // Cancel in the chooser changes nothing.
  WhenModalShows([](QWidget* W) { static_cast<TUserTagPresetsForm*>(W)->btnCancel->click(); }, "TUserTagPresetsForm");
  Page.btnPresets->click();
  EXPECT_EQ(Page.ebTagListTemplate->text().toStdString(), "Alpha");
  EXPECT_EQ(Page.ebTagList2->text().toStdString(), "Beta, Gamma");

  WhenModalShows(
      [](QWidget* W) {
        auto* Chooser = static_cast<TUserTagPresetsForm*>(W);
        EXPECT_EQ(Chooser->windowTitle().toStdString(), "User Tag Presets");
        ASSERT_EQ(Chooser->cbPreset->count(), 1);
        EXPECT_EQ(Chooser->cbPreset->currentText().toStdString(), "REA");
        Chooser->btnOK->click();
      },
      "TUserTagPresetsForm");
  Page.btnPresets->click();
  // The chooser offers a single preset; accepting it fills the first row, sets it to Many, empties
  // the other rows and resets their rule boxes to index 0.
  EXPECT_EQ(Page.ebTagListTemplate->text().toStdString(), "Investor, Agent, Personal, Tenant, Vendor, Prospect");
  EXPECT_EQ(Page.cbGroupRuleTemplate->currentText().toStdString(), "Many");
  EXPECT_TRUE(Page.ebTagList2->text().isEmpty());
  EXPECT_TRUE(Page.ebTagList3->text().isEmpty());
  EXPECT_EQ(Page.cbGroupRule2->currentIndex(), 0);
  EXPECT_TRUE(Page.IsModified());
}

// Empty rows are dropped and later groups move up, so the third row becomes the only group.
TEST_F(UserTagPage, GroupsCloseUp) {
  Page.LoadScheme(TUserTagScheme());
  Page.ebTagList3->setText("Buyer, Seller");
  // Rule index 1 reads as One (Many false); index 0 is Many, as the rule change later on in the
  // spacing test shows.
  Page.cbGroupRule3->setCurrentIndex(1);
  // Commas and blanks alone make no tags, so this row yields no group.
  Page.ebTagList2->setText(" , ,  ,");
  TUserTagScheme Changed;
  ASSERT_TRUE(Page.GetChangedScheme(Changed));
  ASSERT_EQ(Changed.Groups.size(), 1u);
  EXPECT_FALSE(Changed.Groups[0]->Many);
  EXPECT_EQ(Changed.Groups[0]->GetTagsText(), "Buyer, Seller");

  Page.LoadScheme(Changed);
  EXPECT_EQ(Page.ebTagListTemplate->text().toStdString(), "Buyer, Seller");
  EXPECT_EQ(Page.cbGroupRuleTemplate->currentText().toStdString(), "One");
  EXPECT_TRUE(Page.ebTagList3->text().isEmpty());
  // Reloading what was read back makes the page match its loaded scheme again.
  EXPECT_FALSE(Page.IsModified());

  // Only commas and blanks: no group at all.
  Page.ClearControls();
  Page.ebTagListTemplate->setText(",, , ");
  TUserTagScheme Read;
  // ReadScheme turns a row holding only separators into no group at all.
  Page.ReadScheme(Read);
  EXPECT_TRUE(Read.IsEmpty());
}

TEST_F(UserTagPage, SpacingIsNoChangeButTheRuleIs) {
  Page.LoadScheme(*Scheme({{true, "Investor, Agent"}, {false, "Hot, Cold"}}));
  EXPECT_FALSE(Page.IsModified());
  // Spaces around tags and commas are ignored when comparing, so neither edit counts as a change.
  Page.ebTagListTemplate->setText("  Investor ,Agent,  ");
  Page.ebTagList2->setText("Hot,   Cold");
  EXPECT_FALSE(Page.IsModified());
  TUserTagScheme Same;
  EXPECT_FALSE(Page.GetChangedScheme(Same));
  // Row two was loaded as One; index 0 makes it Many, which is a change.
  Page.cbGroupRule2->setCurrentIndex(0);
  EXPECT_TRUE(Page.IsModified());
  // Resetting empties the rows, which differs from the loaded two-group scheme.
  Page.actResetTagGroups->trigger();
  EXPECT_TRUE(Page.ebTagListTemplate->text().isEmpty());
  EXPECT_TRUE(Page.IsModified());
}

TEST_F(UserTagPage, ValidationNamesTheRepeatedTag) {
  Page.LoadScheme(TUserTagScheme());
  Page.ebTagListTemplate->setText("Tenant, Owner");
  // Duplicate detection ignores case, so "tenant" repeats "Tenant" from the first row.
  Page.ebTagList2->setText("tenant");
  try {
    Page.ValidateScheme();
    FAIL() << "no error";
  } catch (const EUserTagScheme& E) {
    EXPECT_NE(E.Message.find("- Duplicate tag found: tenant"), std::string::npos) << E.Message;
  }
  // What was typed stays, and the accepted scheme drops the repeat.
  EXPECT_EQ(Page.ebTagList2->text().toStdString(), "tenant");
  TUserTagScheme Changed;
  // The failed check leaves the typed text in place; the scheme read back keeps the first spelling
  // and drops the repeat, emptying row two.
  EXPECT_TRUE(Page.GetChangedScheme(Changed));
  ASSERT_EQ(Changed.Groups.size(), 1u);
  EXPECT_EQ(Changed.Groups[0]->GetTagsText(), "Tenant, Owner");

  Page.ebTagList2->setText("Buyer");
  // With the repeat replaced by a new tag, validation passes.
  EXPECT_NO_THROW(Page.ValidateScheme());
}

// Only the first three groups reach the rows; the fourth stays in LoadedScheme, so the page reads
// as modified without any edit.
TEST_F(UserTagPage, OnlyThreeGroupsShow) {
  Page.LoadScheme(*Scheme({{true, "A1"}, {true, "B1"}, {false, "C1"}, {true, "D1"}}));
  EXPECT_EQ(Page.ebTagList3->text().toStdString(), "C1");
  EXPECT_EQ(Page.cbGroupRule3->currentText().toStdString(), "One");
  EXPECT_EQ(Page.LoadedScheme().Groups.size(), 4u);
  // The page cannot show the fourth group, so it reads as a change.
  EXPECT_TRUE(Page.IsModified());
}

}  // namespace
