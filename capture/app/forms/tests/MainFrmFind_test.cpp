// The main window's find, fill, transpose and context copy commands over a real window, its
// dialogs and a contacts table of the test's own data folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTabBar>
#include <QTextCursor>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "capture/app/KeywordManager.h"
#include "capture/app/MainDM.h"
#include "capture/app/UserIntfTypes.h"
#include "capture/app/UserTags.h"
#include "capture/app/forms/ActionDM.h"
#include "capture/app/forms/FillDialogFrm.h"
#include "capture/app/forms/FindDialogFrm.h"
#include "capture/app/forms/MainFrm.h"
#include "capture/app/forms/SingleViewPanel.h"
#include "capture/app/forms/TransposeDialogFrm.h"
#include "capture/app/forms/UserTagCtrls.h"
#include "capture/app/forms/lvcxGrid.h"
#include "capture/app/tests/ScratchDataFolder.h"
#include "components/records/zanFileUtils.h"
#include "components/records/zanRegPaths.h"
#include "platform/mainthread.h"
#include "platform/memtable/memtable.h"
#include "platform/registry.h"
#include "testing/qt/qtTestSupport.h"
#include "testing/support/os_test_helpers.h"
#include "ui/kvrMemTableModel.h"

namespace {

// The program's start-up (actions, settings, keywords) is made by the window tests'
// environment in this executable.
class MainFormFind : public ::testing::Test {
protected:
  // Pending main-thread work and Qt events are pumped after the window is built, so its start-up
  // work is finished before any test body runs.
  MainFormFind() {
    dm = std::make_unique<TdmMain>();
    actions = std::make_unique<TdmActions>();
    form = std::make_unique<TMainForm>(actions.get());
    Pump();
  }
  // Objects are freed in the reverse order of creation, and queued main-thread work is then run so
  // that it finishes before the next test builds its window.
  ~MainFormFind() override {
    form.reset();
    actions.reset();
    dm.reset();
    mainthread::ProcessPending();
  }
  memtable::TMemTable& Table() { return dm->tblContacts; }
  memtable::TField* Field(const char* Name) { return &Table().FieldByName(Name); }
  // Appends one contacts row, sets the named fields as strings and posts it; each name must be a
  // field of the table.
  void AddRow(const std::map<std::string, std::string>& Values) {
    Table().Append();
    for (const auto& [name, value] : Values) Table().FieldByName(name).SetAsString(value);
    Table().Post();
  }
  // Five companies; "Acme" in rows 0, 2 and 4.
  void AddFive() {
    for (const char* company : {"Acme", "Birch", "Acme West", "Cedar", "Acme-East"}) AddRow({{"Company", company}});
  }
  void Pump() {
    mainthread::ProcessPending();
    QApplication::processEvents();
  }
  // The dialogs are wired before the grid view is shown, then events are pumped so the grid holds
  // its rows before any command runs.
  void Wire() {
    form->WireDialogs();
    form->ShowGridView();
    Pump();
  }
  // NoUpdate moves the current index without selecting anything, so a search starts from that row
  // while the selection stays empty.
  void Focus(int Row) { form->GridSelection->setCurrentIndex(form->GridModel->index(Row, 0), QItemSelectionModel::NoUpdate); }
  int FocusedRow() { return form->MainGridView->currentIndex().row(); }
  // The selection is kept as bookmarks; they are mapped back to rows and sorted, so their order
  // does not affect comparisons.
  std::vector<int> SelectedRows() {
    std::vector<int> rows;
    for (memtable::TBookmark mark : form->GridSelection->SelectedBookmarks())
      rows.push_back(form->GridModel->IndexOfBookmark(mark).row());
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  template <class T>
  T* Child(QWidget* Parent, const char* Name) {
    T* child = Parent->findChild<T*>(Name);
    EXPECT_NE(child, nullptr) << Name;
    return child;
  }
  void SetFindText(const std::string& Text) { form->FindDialog->SetFindText(Text); }
  // Runs the command; an information box that shows is recorded and closed.
  std::string FindAnswering(const std::function<void()>& Command) {
    std::string shown;
    testsupport::WhenModalShows(
        [&](QWidget* w) {
          shown = static_cast<QMessageBox*>(w)->text().toStdString();
          static_cast<QMessageBox*>(w)->accept();
        },
        "QMessageBox", 300);
    Command();
    Pump();
    return shown;
  }

  maindmtest::TScratchDataFolder data;
  std::unique_ptr<TdmMain> dm;
  std::unique_ptr<TdmActions> actions;
  std::unique_ptr<TMainForm> form;
};

TEST_F(MainFormFind, FieldListsOfferAllFieldsFirstThenSortedNames) {
  AddFive();
  Wire();
  QComboBox* targets = Child<QComboBox>(form->FindDialog, "cbTargetField");
  ASSERT_GT(targets->count(), 3);
  EXPECT_EQ(targets->itemText(0), "All fields");
  EXPECT_EQ(targets->currentIndex(), 0);
  // The loop starts at i = 2, so item 0 ("All fields") is left out of the case-insensitive order
  // check.
  for (int i = 2; i < targets->count(); ++i)
    EXPECT_LE(targets->itemText(i - 1).toUpper(), targets->itemText(i).toUpper()) << i;
  for (int i = 0; i < targets->count(); ++i) EXPECT_FALSE(targets->itemText(i).startsWith("CustomSlot_"));
  EXPECT_NE(form->TransposeDialog->SelectedField(), nullptr);
  // The dialog's buttons follow the table.
  bool next = false, all = false;
  // OnUpdateActions reports whether Find Next and Mark All can run: both are on while there are
  // rows, and both are off once the table is empty.
  form->FindDialog->OnUpdateActions(nullptr, next, all);
  EXPECT_TRUE(next && all);
  Table().EmptyTable();
  form->FindDialog->OnUpdateActions(nullptr, next, all);
  EXPECT_FALSE(next || all);
}

TEST_F(MainFormFind, FindNextStepsOverTheLastMatchAndWrapsBothWays) {
  AddFive();
  Wire();
  SetFindText("acme");
  Focus(0);
  // The same search from the first match finds the next one, and from the last wraps.
  for (int expected : {0, 2, 4, 0}) {
    form->FindInGrid(false, 0);
    EXPECT_EQ(FocusedRow(), expected);
    EXPECT_EQ(SelectedRows(), std::vector<int>{expected});
    EXPECT_EQ(form->GetCurrentField(), Field("Company"));
  }
  // Backward from the first match wraps to the last.
  form->Dispatch(uaFindPrevious);
  EXPECT_EQ(FocusedRow(), 4);
  form->Dispatch(uaFindNext);
  EXPECT_EQ(FocusedRow(), 0);
  // The table's cursor stands on the match.
  EXPECT_EQ(Table().FieldByName("Company").AsString(), "Acme");
}

TEST_F(MainFormFind, ChangingMatchCaseStartsANewFindState) {
  AddFive();
  Wire();
  SetFindText("Acme");
  Focus(0);
  form->FindInGrid(false, 0);
  // The first search stays on row 0 and the second moves on to row 2.
  form->FindInGrid(false, 0);
  ASSERT_EQ(FocusedRow(), 2);
  // A new state knows no last match, so the search starts on the focused record itself.
  Child<QCheckBox>(form->FindDialog, "chkMatchCase")->setChecked(true);
  form->FindInGrid(false, 0);
  // Row 2, "Acme West", also matches with case, so a search from the focused record itself finds
  // it again.
  EXPECT_EQ(FocusedRow(), 2);
}

TEST_F(MainFormFind, WholeWordsMatchBeforeAHyphenButNotInsideAWord) {
  AddRow({{"Company", "Acmes"}});
  AddRow({{"Company", "Birch"}});
  AddRow({{"Company", "Acme-East"}});
  Wire();
  SetFindText("acme");
  Child<QCheckBox>(form->FindDialog, "chkMatchWholeWords")->setChecked(true);
  Focus(0);
  form->FindInGrid(false, 0);
  // "Acmes" fails the whole-word rule, while the hyphen in "Acme-East" ends the word, so row 2 is
  // the first match.
  EXPECT_EQ(FocusedRow(), 2);
}

TEST_F(MainFormFind, NoMatchShowsTheInformationBoxAndKeepsTheFocus) {
  AddFive();
  Wire();
  SetFindText("zzz");
  Focus(3);
  const std::string shown = FindAnswering([&] { form->Dispatch(uaFindNext); });
  EXPECT_EQ(shown, "No occurrences of \"zzz\" were found.");
  EXPECT_EQ(FocusedRow(), 3);
  // After a failed search, Searching is left false.
  EXPECT_FALSE(form->Searching);
}

TEST_F(MainFormFind, MarkAllSelectsEveryMatchAndFocusesTheFirstInSearchOrder) {
  AddFive();
  Wire();
  SetFindText("acme");
  Focus(3);
  form->FindDialog->OnMarkAll(nullptr);
  EXPECT_EQ(form->GetActiveView(), 1);
  EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 2, 4}));
  // The search runs forward from row 3, so row 4 is the first match it meets, even though row 0
  // comes earlier in the table.
  EXPECT_EQ(FocusedRow(), 4);
  // Mark all leaves no state behind: the next find starts on the focused record.
  form->FindInGrid(false, 0);
  EXPECT_EQ(FocusedRow(), 4);
}

TEST_F(MainFormFind, ABadRegularExpressionRaisesBeforeAnySearch) {
  AddFive();
  Wire();
  SetFindText("(acme");
  Child<QCheckBox>(form->FindDialog, "chkRegularExpression")->setChecked(true);
  Focus(1);
  // The unbalanced "(acme" throws before the cursor moves, so the focus stays on row 1.
  EXPECT_ANY_THROW(form->FindInGrid(false, 0));
  EXPECT_EQ(FocusedRow(), 1);
  // The anchor and hyphen limit the match to "Acme-East", so the search lands on row 4.
  SetFindText("^acme-");
  form->FindInGrid(false, 0);
  EXPECT_EQ(FocusedRow(), 4);
}

TEST_F(MainFormFind, FindNextAndPreviousWithoutTextOpenTheDialogInTheirDirection) {
  AddFive();
  Wire();
  // With no find text, each command opens the dialog instead of searching, with Search Up set to
  // match its direction.
  form->Dispatch(uaFindPrevious);
  EXPECT_TRUE(form->FindDialog->isVisible());
  EXPECT_TRUE(form->FindDialog->SearchUp());
  form->FindDialog->hide();
  form->Dispatch(uaFindNext);
  EXPECT_TRUE(form->FindDialog->isVisible());
  EXPECT_FALSE(form->FindDialog->SearchUp());
  form->FindDialog->hide();
}

TEST_F(MainFormFind, ClearFieldProposesTheLastFilledFieldElseCompany) {
  AddFive();
  Wire();
  QComboBox* targets = Child<QComboBox>(form->FillDialog, "cbTargetField");
  // Focusing CustomSlot_0 gives the clear command no usable target, since custom slot fields are
  // kept out of the lists.
  form->FocusField(Field("CustomSlot_0"), 0, 0);
  std::string proposed;
  bool clearMode = false;
  // The handler reads the proposed target and mode, then rejects so that nothing is cleared.
  testsupport::WhenModalShows([&](QWidget*) {
    proposed = targets->currentText().toStdString();
    clearMode = form->FillDialog->IsClearMode();
    form->FillDialog->reject();
  }, "TFillDialogForm");
  form->Dispatch(uaClearField);
  EXPECT_EQ(proposed, "Company");
  EXPECT_TRUE(clearMode);

  // Fill Title over every record; it becomes the proposal for an unavailable field.
  form->FocusField(Field("Title"), 0, 0);
  // The dialog is switched to fill mode over every record with the expression "Owner", so all five
  // Title values become Owner.
  testsupport::WhenModalShows([&](QWidget*) {
    form->FillDialog->SetClearMode(false);
    form->FillDialog->SetSelectedRecordsOnly(false);
    form->FillDialog->SetExpression("Owner");
    form->FillDialog->accept();
  }, "TFillDialogForm");
  form->Dispatch(uaFillField);
  EXPECT_EQ(form->LastFilledField(), Field("Title"));
  Table().First();
  int owners = 0;
  while (!Table().Eof()) {
    owners += Table().FieldByName("Title").AsString() == "Owner";
    Table().Next();
  }
  EXPECT_EQ(owners, 5);

  form->FocusField(Field("CustomSlot_3"), 0, 0);
  // Accepting keeps clear mode and the proposed Title, so the first record's Title becomes empty.
  testsupport::WhenModalShows([&](QWidget*) {
    proposed = targets->currentText().toStdString();
    form->FillDialog->accept();
  }, "TFillDialogForm");
  form->Dispatch(uaClearField);
  EXPECT_EQ(proposed, "Title");
  Table().First();
  EXPECT_EQ(Table().FieldByName("Title").AsString(), "");
}

TEST_F(MainFormFind, TagFillSetsTheTickedTagsOnTheSelectedRecordsOnly) {
  // Tests of other forms in this executable may have stopped it.
  InitKeywordManager();
  // A single group holds both tags; with Many set, one record can hold several of them at once.
  TUserTagScheme scheme;
  auto group = std::make_unique<TUserTagSchemeGroup>();
  group->AddTag("Hot");
  group->AddTag("Warm");
  group->Many = true;
  scheme.Groups.push_back(std::move(group));
  dm->GetUserTagManager().SetScheme(scheme);
  TKeywordIdentity* hot = dm->GetUserTagManager().GetScheme().Groups[0]->Tags[0];
  TKeywordIdentity* warm = dm->GetUserTagManager().GetScheme().Groups[0]->Tags[1];
  AddFive();
  // The current record (the last) has "Warm".
  TUserTagValueState current;
  current.SetMember(warm, true);
  dm->GetUserTagManager().StoreValue(current);
  Wire();
  // Rows 1 and 3 are added to the selection; the current record, row 4, stays outside it.
  for (int row : {1, 3})
    form->GridSelection->select(form->GridModel->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  bool tagsProposed = false, allRecords = false, listShown = false;
  std::vector<Qt::CheckState> shownTicks;
  // The handler records what the dialog first offers, namely the tag field, all records and the
  // current record's ticks (Warm only), then applies Hot only to the selected records.
  testsupport::WhenModalShows([&](QWidget*) {
    tagsProposed = form->FillDialog->UserTagsSelected();
    allRecords = !form->FillDialog->SelectedRecordsOnly();
    TUserTagChecklistBox* list = form->FillDialog->UserTagList();
    listShown = list->isVisible();
    for (int i = 0; i < list->count(); ++i) shownTicks.push_back(list->item(i)->checkState());
    // The user ticks "Hot" and unticks "Warm".
    list->item(0)->setCheckState(Qt::Checked);
    list->item(1)->setCheckState(Qt::Unchecked);
    form->FillDialog->SetSelectedRecordsOnly(true);
    form->FillDialog->accept();
  }, "TFillDialogForm");
  form->Dispatch(uaFillUserTagsField);
  EXPECT_TRUE(tagsProposed);
  EXPECT_TRUE(allRecords);
  EXPECT_TRUE(listShown);
  EXPECT_EQ(shownTicks, (std::vector<Qt::CheckState>{Qt::Unchecked, Qt::Checked}));
  EXPECT_EQ(form->LastFilledField(), Field("UserTags"));
  std::vector<std::string> tags;
  for (Table().First(); !Table().Eof(); Table().Next()) {
    TUserTagValueState state;
    dm->GetCurrentTagState(state);
    tags.push_back(std::string(state.Contains(hot) ? "H" : "") + (state.Contains(warm) ? "W" : ""));
  }
  // Only rows 1 and 3 were filled, so each now holds Hot alone; row 4 was not selected and keeps
  // Warm.
  EXPECT_EQ(tags, (std::vector<std::string>{"", "H", "", "H", "W"}));
}

TEST_F(MainFormFind, TransposeShiftsTheChosenColumn) {
  for (const char* title : {"A", "B", "C"}) AddRow({{"Title", title}});
  Wire();
  form->FocusField(Field("Title"), 0, 0);
  form->Dispatch(uaTranspose);
  EXPECT_TRUE(form->TransposeDialog->isVisible());
  EXPECT_EQ(form->TransposeDialog->SelectedField(), Field("Title"));
  auto titles = [&] {
    std::vector<std::string> values;
    for (Table().First(); !Table().Eof(); Table().Next()) values.push_back(Table().FieldByName("Title").AsString());
    return values;
  };
  // Moving by +1 shifts each Title one record down, empties the first and drops C; moving by -1
  // then shifts them back up and empties the last.
  form->TransposeDialog->OnMove(nullptr, 1);
  EXPECT_EQ(titles(), (std::vector<std::string>{"", "A", "B"}));
  form->TransposeDialog->OnMove(nullptr, -1);
  EXPECT_EQ(titles(), (std::vector<std::string>{"A", "B", ""}));
  form->TransposeDialog->hide();
}

TEST_F(MainFormFind, ContextCopyRowsFillTheCurrentRecord) {
  AddRow({{"Company", "Acme"}});
  Wire();
  form->ShowSingleView();
  Pump();
  // The whole memo is selected, so each copy command receives all of the text that was set.
  auto selectAllOf = [&](const char* text) {
    QTextEdit* memo = form->SingleViewPanel()->memContext;
    memo->setPlainText(text);
    QTextCursor cursor = memo->textCursor();
    cursor.select(QTextCursor::Document);
    memo->setTextCursor(cursor);
  };
  selectAllOf("12 Main Street\nSuite 4");
  // The two lines of the selection go to Address1 and Address2 in order.
  form->Dispatch(uaContextCopyToAddress);
  EXPECT_EQ(Table().FieldByName("Address1").AsString(), "12 Main Street");
  EXPECT_EQ(Table().FieldByName("Address2").AsString(), "Suite 4");
  selectAllOf("Dr. Ann B. Avery Jr.");
  // The title "Dr.", the middle initial and the suffix "Jr." are all dropped, leaving only the
  // first and last names.
  form->Dispatch(uaContextCopyToName);
  EXPECT_EQ(Table().FieldByName("FirstName").AsString(), "Ann");
  EXPECT_EQ(Table().FieldByName("LastName").AsString(), "Avery");
  selectAllOf("Springfield");
  form->Dispatch(uaContextCopyToCity);
  EXPECT_EQ(Table().FieldByName("City").AsString(), "Springfield");
  selectAllOf("Buyer");
  form->Dispatch(uaContextCopyToTitle);
  EXPECT_EQ(Table().FieldByName("Title").AsString(), "Buyer");
}

}  // namespace
