/*
 * Tests the find and transpose dialogs over a five-field table. The find dialog asks its
 * OnUpdateActions callback which buttons to enable but keeps both disabled while the text is
 * empty. It builds a search key from the text, the field and the options, and promotes each
 * searched text into a history of at most 24 entries, saved when the dialog is destroyed. The
 * transpose dialog keeps the chosen field across SetFields calls where it can, and reports moves
 * as -1 and 1.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "capture/app/forms/FindDialogFrm.h"
#include "capture/app/forms/TransposeDialogFrm.h"
#include "components/records/zanRegPaths.h"
#include "components/base/settings/zanHistoryList.h"
#include "platform/classes.h"
#include "platform/memtable/memtable.h"

namespace {

class DialogsTest : public ::testing::Test {
protected:
  DialogsTest() {
    for (const char* name : {"City", "Company", "Department", "Title", "Zip"}) table.AddFieldDef(name, ftString, 64);
    table.Open();
  }
  memtable::TField* Field(const char* Name) { return &table.FieldByName(Name); }
  memtable::TMemTable table;
};

TEST_F(DialogsTest, FindButtonsNeedTextWhateverTheWindowSays) {
  TFindDialogForm form;
  auto* next = form.findChild<QPushButton*>("btnFindNext");
  auto* all = form.findChild<QPushButton*>("btnMarkAll");
  ASSERT_TRUE(next && all);
  int asked = 0;
  bool answer = true;
  // The callback is called even with empty text, as asked shows, but its answers take effect only
  // once there is text.
  form.OnUpdateActions = [&](QObject*, bool& canNext, bool& canAll) {
    ++asked;
    canNext = answer;
    canAll = true;
  };
  form.UpdateActions();
  EXPECT_FALSE(next->isEnabled());
  EXPECT_FALSE(all->isEnabled());
  // Setting the text re-evaluates the buttons without an explicit UpdateActions call.
  form.SetFindText("Acme");
  EXPECT_TRUE(next->isEnabled());
  answer = false;
  form.UpdateActions();
  EXPECT_FALSE(next->isEnabled());
  EXPECT_TRUE(all->isEnabled());
  EXPECT_GT(asked, 0);
}

TEST_F(DialogsTest, FindSearchKeyAndSelectedField) {
  TFindDialogForm form;
  form.SetFields({{"All fields", nullptr}, {"Company", Field("Company")}, {"Title", Field("Title")}});
  form.SetFindText("T");
  form.findChild<QCheckBox*>("chkMatchWholeWords")->setChecked(true);
  EXPECT_EQ(form.SelectedField(), nullptr);
  // The key has three lines: the text, the field number (0 for all fields, else Index() + 1) and
  // an options string. Whole words alone gives 100 and adding match case gives 110, so the first
  // digit follows whole words and the second follows match case.
  EXPECT_EQ(form.SearchKey(), "T\r\n0\r\n100");
  form.findChild<QComboBox*>("cbTargetField")->setCurrentIndex(2);
  EXPECT_EQ(form.SelectedField(), Field("Title"));
  form.findChild<QCheckBox*>("chkMatchCase")->setChecked(true);
  const std::string key = form.SearchKey();
  EXPECT_EQ(key, "T\r\n" + std::to_string(Field("Title")->Index() + 1) + "\r\n110");
  EXPECT_FALSE(form.SearchUp());
  form.SetSearchUp(true);
  EXPECT_TRUE(form.SearchUp());
}

TEST_F(DialogsTest, FindEventsPromoteTheTextIntoTheHistory) {
  TStringList none;
  SaveHistoryList(GetAppRegKeyHistoryLists() + "\\Find", none, 0);
  std::vector<std::string> fired;
  {
    TFindDialogForm form;
    form.LoadHistory();
    form.OnFindNext = [&](QObject*) { fired.push_back("next " + form.FindText()); };
    form.OnMarkAll = [&](QObject*) { fired.push_back("all " + form.FindText()); };
    // Twenty-five searches while the history keeps the newest 24, so text0 drops off and text1
    // ends up last.
    for (int i = 0; i < 25; ++i) {
      form.SetFindText("text" + std::to_string(i));
      form.findChild<QPushButton*>("btnFindNext")->click();
    }
    EXPECT_EQ(form.History().Count(), 24);
    EXPECT_EQ(form.History().Strings(0), "text24");
    EXPECT_EQ(form.History().Strings(23), "text1");
    // The leading text again changes nothing.
    form.findChild<QPushButton*>("btnMarkAll")->click();
    EXPECT_EQ(form.History().Strings(0), "text24");
    EXPECT_EQ(form.History().Strings(1), "text23");
    EXPECT_EQ(form.findChild<QComboBox*>("cboFindText")->count(), 24);
  }
  // Twenty-five find-next events plus the one mark-all.
  EXPECT_EQ(fired.size(), 26u);
  EXPECT_EQ(fired.back(), "all text24");
  // Saved when the window goes away.
  TStringList stored;
  LoadHistoryList(GetAppRegKeyHistoryLists() + "\\Find", stored);
  ASSERT_EQ(stored.Count(), 24);
  EXPECT_EQ(stored.Strings(0), "text24");
}

TEST_F(DialogsTest, TransposeKeepsTheChosenFieldAndMovesBothWays) {
  TTransposeDialogForm form;
  EXPECT_EQ(form.SelectedField(), nullptr);
  form.SetFields({{"City", Field("City")}, {"Company", Field("Company")}, {"Title", Field("Title")}});
  EXPECT_EQ(form.SelectedField(), Field("City"));
  form.findChild<QComboBox*>("cbTargetField")->setCurrentIndex(2);
  form.SetFields({{"Company", Field("Company")}, {"Department", Field("Department")}, {"Title", Field("Title")},
                  {"Zip", Field("Zip")}});
  // Title is kept by field even though the list around it changed.
  EXPECT_EQ(form.SelectedField(), Field("Title"));
  // Gone from the list: the same position while it is valid, else the first line.
  form.SetFields({{"Company", Field("Company")}, {"Department", Field("Department")}, {"Zip", Field("Zip")}});
  // Title is gone and position 2 is still valid, so Zip is chosen.
  EXPECT_EQ(form.SelectedField(), Field("Zip"));
  form.SetFields({{"Company", Field("Company")}});
  // Position 2 is past a one-entry list, so the first line, Company, is chosen.
  EXPECT_EQ(form.SelectedField(), Field("Company"));
  form.SetFields({});
  EXPECT_EQ(form.SelectedField(), nullptr);
  std::vector<int> moves;
  form.OnMove = [&](QObject*, int direction) { moves.push_back(direction); };
  form.findChild<QPushButton*>("btnMoveUp")->click();
  form.findChild<QPushButton*>("btnMoveDown")->click();
  // Up reports -1 and down reports 1, both through OnMove.
  EXPECT_EQ(moves, (std::vector<int>{-1, 1}));
}

}  // namespace
