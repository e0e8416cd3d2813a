/*
 * Tests the fill dialog, which picks a target field and an expression. Setup fills the target list
 * from field choices, sorted, and adds a user tags line only when tags are allowed and the
 * manager's scheme has tags. It also builds the gallery menu of field names for the expression
 * box. While the tags line is the target, a checklist of the manager's tags replaces the value box
 * and carries a TUserTagValueState in and out. The expression history is loaded, promoted on OK
 * and written back when the form goes away.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "capture/app/KeywordManager.h"
#include "capture/app/UserTags.h"
#include "capture/app/forms/FillDialogFrm.h"
#include "capture/app/forms/UserTagCtrls.h"
#include "components/records/zanRegPaths.h"
#include "components/base/settings/zanHistoryList.h"
#include "platform/classes.h"
#include "platform/memtable/memtable.h"

namespace {

class FillDialogTest : public ::testing::Test {
protected:
  // The tags of a scheme are the keyword manager's identities.
  static void SetUpTestSuite() { InitKeywordManager(); }
  static void TearDownTestSuite() { FreeKeywordManager(); }
  FillDialogTest() {
    // Three string columns give the field choices something to point at.
    for (const char* name : {"Company", "City", "Title"}) table.AddFieldDef(name, ftString, 64);
    table.Open();
  }
  std::vector<TFieldChoice> Fields() {
    // The display names differ from the field names in case ("company") and are out of order, so
    // sorting by display text shows.
    return {{"Title", &table.FieldByName("Title")}, {"company", &table.FieldByName("Company")},
            {"City", &table.FieldByName("City")}};
  }
  std::vector<std::string> Targets(TFillDialogForm& form) {
    std::vector<std::string> texts;
    auto* combo = form.findChild<QComboBox*>("cbTargetField");
    for (int i = 0; i < combo->count(); ++i) texts.push_back(combo->itemText(i).toStdString());
    return texts;
  }
  memtable::TMemTable table;
};

TEST_F(FillDialogTest, TargetsSortedAndTheTagsLineOnlyWithAScheme) {
  TFillDialogForm form;
  TUserTagManager manager;
  // An empty scheme offers no tags line, even when tags are allowed.
  form.Setup(Fields(), {}, true, "User Tags", &manager);
  EXPECT_FALSE(form.UserTagsOffered());
  EXPECT_EQ(Targets(form), (std::vector<std::string>{"City", "company", "Title"}));
  form.Setup(Fields(), {}, true, "User Tags", nullptr);
  EXPECT_FALSE(form.UserTagsOffered());
  TUserTagScheme scheme;
  auto group = std::make_unique<TUserTagSchemeGroup>();
  group->AddTag("Hot");
  scheme.Groups.push_back(std::move(group));
  manager.SetScheme(scheme);
  form.Setup(Fields(), {}, false, "User Tags", &manager);
  // A scheme with tags is not enough when tags are not allowed (third argument false); both
  // conditions are needed.
  EXPECT_FALSE(form.UserTagsOffered());
  form.Setup(Fields(), {}, true, "User Tags", &manager);
  ASSERT_TRUE(form.UserTagsOffered());
  // The tags line is appended after the sorted names rather than sorted in among them.
  EXPECT_EQ(Targets(form), (std::vector<std::string>{"City", "company", "Title", "User Tags"}));
  form.SelectField("User Tags");
  EXPECT_TRUE(form.UserTagsSelected());
  // An unknown name leaves no target selected.
  form.SelectField("Nowhere");
  EXPECT_EQ(form.FieldName(), "");
  EXPECT_FALSE(form.UserTagsSelected());
}

TEST_F(FillDialogTest, TagsPanelListsTheManagersTagsAndCarriesTheirTicks) {
  TFillDialogForm form;
  TUserTagManager manager;
  TUserTagScheme scheme;
  // Two groups: a one-of group (Many false) with Hot and Cold, and a many group with three tags.
  for (auto [tags, many] : {std::pair{std::vector<const char*>{"Hot", "Cold"}, false},
                            std::pair{std::vector<const char*>{"Lead", "Client", "Partner"}, true}}) {
    auto group = std::make_unique<TUserTagSchemeGroup>();
    for (const char* tag : tags) group->AddTag(tag);
    group->Many = many;
    scheme.Groups.push_back(std::move(group));
  }
  manager.SetScheme(scheme);
  form.Setup(Fields(), {}, true, "User Tags", &manager);
  TUserTagChecklistBox* list = form.findChild<TUserTagChecklistBox*>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list, form.UserTagList());
  EXPECT_TRUE(form.findChild<QWidget*>("pnlUserTags")->isAncestorOf(list));
  std::vector<std::string> items;
  for (int i = 0; i < list->count(); ++i) items.push_back(list->item(i)->text().toStdString());
  // Tags are listed in scheme order, group by group, not sorted.
  EXPECT_EQ(items, (std::vector<std::string>{"Hot", "Cold", "Lead", "Client", "Partner"}));

  // The tags panel, with the list, replaces the value box while the tags line is the target.
  form.show();
  form.SelectField("User Tags");
  EXPECT_TRUE(list->isVisible());
  EXPECT_FALSE(form.findChild<QWidget*>("cbExpression")->isVisible());
  form.SelectField("City");
  EXPECT_FALSE(list->isVisible());
  form.hide();

  // The state goes in as ticks and the user's ticks come out, both one-of tags included.
  const TUserTagScheme& shown = manager.GetScheme();
  // The identities are read from the manager's scheme, the objects the list items stand for.
  TKeywordIdentity* hot = shown.Groups[0]->Tags[0];
  TKeywordIdentity* cold = shown.Groups[0]->Tags[1];
  TKeywordIdentity* client = shown.Groups[1]->Tags[1];
  TUserTagValueState in;
  in.SetMember(client, true);
  form.SetUserTagState(in);
  // Client is item 3 in the order Hot, Cold, Lead, Client.
  EXPECT_EQ(list->item(3)->checkState(), Qt::Checked);
  EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
  list->item(0)->setCheckState(Qt::Checked);
  list->item(1)->setCheckState(Qt::Checked);
  TUserTagValueState out;
  form.GetUserTagState(out);
  EXPECT_TRUE(out.Contains(hot));
  // Cold comes back alongside Hot even though they share a one-of group, so the list does not
  // enforce one-of.
  EXPECT_TRUE(out.Contains(cold));
  EXPECT_TRUE(out.Contains(client));
  EXPECT_FALSE(out.Contains(shown.Groups[1]->Tags[0]));

  // Without the tags target the list holds nothing, and gives nothing back.
  form.Setup(Fields(), {}, false, "User Tags", &manager);
  // A Setup without tags empties this same list object rather than making a new one.
  EXPECT_EQ(list->count(), 0);
  form.GetUserTagState(out);
  // out held three tags before this call; GetUserTagState clears it when the list gives nothing.
  EXPECT_TRUE(out.IsEmpty());
}

TEST_F(FillDialogTest, GalleryListsTheExistingValueThenSortedNames) {
  TFillDialogForm form;
  // The first call builds four gallery names and the second asks for three.
  form.Setup(Fields(), {"Title", "City", "Company", "Zip"}, false, "", nullptr);
  form.Setup(Fields(), {"Title", "City", "company"}, false, "", nullptr);  // items reused, surplus removed
  std::vector<std::string> captions;
  int separators = 0;
  for (QAction* action : form.GalleryMenu()->actions()) {
    if (action->isSeparator())
      ++separators;
    else
      captions.push_back(action->text().toStdString());
  }
  // The existing value entry comes first, then a separator, then names in angle brackets sorted
  // without regard to case: City, company, Title.
  EXPECT_EQ(captions, (std::vector<std::string>{"<*> (Existing value)", "<City>", "<company>", "<Title>"}));
  EXPECT_EQ(separators, 1);
  EXPECT_TRUE(form.GalleryMenu()->actions().at(1)->isSeparator());
  // Choosing an entry replaces the expression box's selection.
  form.SetExpression("x ");
  auto* edit = form.findChild<QComboBox*>("cbExpression")->lineEdit();
  // Moves the cursor to the end with nothing selected, so each choice is inserted at the end.
  edit->end(false);
  form.GalleryMenu()->actions().at(0)->trigger();
  // Action 2 is <City>, because action 1 is the separator; the result is "x " + "<*>" + "<City>".
  form.GalleryMenu()->actions().at(2)->trigger();
  EXPECT_EQ(form.Expression(), "x <*><City>");
}

TEST_F(FillDialogTest, OkPromotesTheExpressionAndCancelEmptiesIt) {
  TStringList none;
  // Emptying the stored history first makes the count below exactly the one entry that OK adds.
  SaveHistoryList(GetAppRegKeyHistoryLists() + "\\SetValuesTo", none, 0);
  {
    TFillDialogForm form;
    form.LoadHistory();
    form.Setup(Fields(), {}, false, "", nullptr);
    form.SetExpression("<First> <Last>");
    form.SetSelectedRecordsOnly(true);
    form.SetClearMode(true);
    EXPECT_TRUE(form.SelectedRecordsOnly());
    EXPECT_TRUE(form.IsClearMode());
    form.findChild<QPushButton*>("btnOK")->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.Expression(), "<First> <Last>");
    ASSERT_EQ(form.History().Count(), 1);
    // Cancel empties the expression but leaves the promoted history entry in place.
    form.findChild<QPushButton*>("btnCancel")->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(form.Expression(), "");
  }
  TStringList stored;
  // Reading after the form's scope has ended shows that the history was written back when the form
  // was destroyed.
  LoadHistoryList(GetAppRegKeyHistoryLists() + "\\SetValuesTo", stored);
  ASSERT_EQ(stored.Count(), 1);
  EXPECT_EQ(stored.Strings(0), "<First> <Last>");
}

}  // namespace
