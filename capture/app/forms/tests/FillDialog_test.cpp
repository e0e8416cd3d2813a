#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "capture/app/KeywordManager.h"
#include "capture/app/UserTags.h"
#include "capture/app/forms/FillDialogFrm.h"
#include "capture/records/zanRegPaths.h"
#include "components/base/zanHistoryList.h"
#include "platform/classes.h"
#include "platform/memtable/memtable.h"

namespace {

class FillDialogTest : public ::testing::Test {
protected:
  // The tags of a scheme are the keyword manager's identities.
  static void SetUpTestSuite() { InitKeywordManager(); }
  static void TearDownTestSuite() { FreeKeywordManager(); }
  FillDialogTest() {
    for (const char* name : {"Company", "City", "Title"}) table.AddFieldDef(name, ftString, 64);
    table.Open();
  }
  std::vector<TFieldChoice> Fields() {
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
  EXPECT_FALSE(form.UserTagsOffered());
  form.Setup(Fields(), {}, true, "User Tags", &manager);
  ASSERT_TRUE(form.UserTagsOffered());
  EXPECT_EQ(Targets(form), (std::vector<std::string>{"City", "company", "Title", "User Tags"}));
  form.SelectField("User Tags");
  EXPECT_TRUE(form.UserTagsSelected());
  form.SelectField("Nowhere");
  EXPECT_EQ(form.FieldName(), "");
  EXPECT_FALSE(form.UserTagsSelected());
}

TEST_F(FillDialogTest, GalleryListsTheExistingValueThenSortedNames) {
  TFillDialogForm form;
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
  EXPECT_EQ(captions, (std::vector<std::string>{"<*> (Existing value)", "<City>", "<company>", "<Title>"}));
  EXPECT_EQ(separators, 1);
  EXPECT_TRUE(form.GalleryMenu()->actions().at(1)->isSeparator());
  // Choosing an entry replaces the expression box's selection.
  form.SetExpression("x ");
  auto* edit = form.findChild<QComboBox*>("cbExpression")->lineEdit();
  edit->end(false);
  form.GalleryMenu()->actions().at(0)->trigger();
  form.GalleryMenu()->actions().at(2)->trigger();
  EXPECT_EQ(form.Expression(), "x <*><City>");
}

TEST_F(FillDialogTest, OkPromotesTheExpressionAndCancelEmptiesIt) {
  TStringList none;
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
    form.findChild<QPushButton*>("btnCancel")->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(form.Expression(), "");
  }
  TStringList stored;
  LoadHistoryList(GetAppRegKeyHistoryLists() + "\\SetValuesTo", stored);
  ASSERT_EQ(stored.Count(), 1);
  EXPECT_EQ(stored.Strings(0), "<First> <Last>");
}

}  // namespace
