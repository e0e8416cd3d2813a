/*
 * Tests the accumulator store and the main data module's accumulator command. The first three
 * tests use TAccumulator alone: rows get ids from a counter that Clear does not reset, and each
 * value is found by row id and column name, whatever the case of the name. The fixture tests add
 * rows to the table, answer the command's prompt with one scripted choice (1 sends, 2 recalls, 3
 * clears, 0 cancels) and then check the table and the accumulator.
 */
#include "capture/app/AccumulatorUnit.h"

#include <gtest/gtest.h>

#include "capture/app/MainDM.h"
#include "capture/app/tests/MainDMShell.h"

namespace maindmtest {
namespace {

TEST(Accumulator, ValuesLiveUnderRowIdAndColumnName) {
  TAccumulator accumulator;
  TAccumulatorRow* first = accumulator.AddRow();
  TAccumulatorRow* second = accumulator.AddRow();
  EXPECT_EQ(first->Id(), 0);
  EXPECT_EQ(second->Id(), 1);
  first->SetValue("LastName", "Ode");
  second->SetValue("lastname", "Berg");
  // Column names match without regard to case, so "lastname" set on the second row and "LASTNAME"
  // read through row id 0 both find their values.
  EXPECT_EQ(accumulator.GetValue(0, "LASTNAME"), "Ode");
  EXPECT_EQ(second->GetValue("LastName"), "Berg");
  // An empty column is not stored and reads empty; an existing one may become empty.
  first->SetValue("Title", "");
  EXPECT_EQ(first->GetValue("Title"), "");
  first->SetValue("LastName", "");
  EXPECT_EQ(first->GetValue("LastName"), "");
  EXPECT_EQ(accumulator.RowCount(), 2);
  EXPECT_EQ(accumulator.Rows(1), second);
  // Rows(index) outside 0..RowCount()-1 throws EListError instead of returning null.
  EXPECT_THROW(accumulator.Rows(2), EListError);
}

TEST(Accumulator, AfterClearNewRowsGetNewIds) {
  TAccumulator accumulator;
  accumulator.AddRow()->SetValue("Company", "Acme");
  accumulator.AddRow();
  accumulator.Clear();
  EXPECT_EQ(accumulator.RowCount(), 0);
  TAccumulatorRow* row = accumulator.AddRow();
  // Ids come from a counter that Clear keeps: the two earlier rows took 0 and 1, so the next is 2,
  // and the gone row id 0 reads empty.
  EXPECT_EQ(row->Id(), 2);
  EXPECT_EQ(row->GetValue("Company"), "");
  EXPECT_EQ(accumulator.GetValue(0, "Company"), "");
}

TEST(Accumulator, DialogCaptions) {
  const std::pair<int, const char*> cases[] = {{-3, "Accumulator (empty)"},
                                               {0, "Accumulator (empty)"},
                                               {1, "Accumulator (1 item)"},
                                               {2, "Accumulator (2 items)"},
                                               {125, "Accumulator (125 items)"}};
  // A count of zero or below reads as empty, one takes the singular "item", and every larger count
  // takes "items".
  for (const auto& [count, caption] : cases) EXPECT_EQ(AccumulatorCaption(count), caption) << count;
}

// The accumulator command of the main data module, answered by the scripted prompt.
class AccumulatorCommand : public MainDMTest {
protected:
  // Each call replaces the prompt's answers with this one choice, so one command uses exactly one
  // answer.
  void Command(int32_t Choice) {
    prompt.Choices = {Choice};
    dm->actAccumDialogExecute();
  }
};

TEST_F(AccumulatorCommand, SendTwiceThenRecallGivesBothTablesInOrder) {
  AddRow({{"LastName", "Ode"}, {"Email", "ode@x.org"}, {"UserTags", "5"}, {"CustomSlot_1", "10k"}});
  AddRow({{"LastName", "Berg"}});
  // Sending moves the rows into the accumulator and empties the table.
  Command(1);
  EXPECT_TRUE(Table().IsEmpty());
  AddRow({{"Company", "Acme"}, {"Context", "long\r\ncontext"}});
  Command(1);
  EXPECT_EQ(dm->GetAccumulator().RowCount(), 3);
  AddRow({{"LastName", "Replaced"}});
  Command(2);
  // Recall replaces the table's rows: the "Replaced" row is gone, and a column that a sent row
  // lacked comes back empty in that row.
  EXPECT_EQ(Column("LastName"), (std::vector<std::string>{"Ode", "Berg", ""}));
  EXPECT_EQ(Column("Company"), (std::vector<std::string>{"", "", "Acme"}));
  EXPECT_EQ(Column("UserTags"), (std::vector<std::string>{"5", "", ""}));
  EXPECT_EQ(Column("CustomSlot_1"), (std::vector<std::string>{"10k", "", ""}));
  EXPECT_EQ(Column("Context"), (std::vector<std::string>{"", "", "long\r\ncontext"}));
  // The flags come back through posting; DBID is the table's own again.
  EXPECT_EQ(Column("QuickFilterHasEmail"), (std::vector<std::string>{"True", "False", "False"}));
  EXPECT_EQ(Column("DBID"), (std::vector<std::string>{"5", "6", "7"}));
  // Recall again gives the same rows.
  Command(2);
  EXPECT_EQ(Column("LastName"), (std::vector<std::string>{"Ode", "Berg", ""}));
  // Each question carries the accumulator's row count at that moment: 0 before the first send, 2
  // after it, then 3 for both recalls.
  EXPECT_EQ(prompt.Questions, (std::vector<std::string>{"Accumulator 0", "Accumulator 2", "Accumulator 3",
                                                        "Accumulator 3"}));
  // The whole command runs inside the window's busy state.
  EXPECT_EQ(form.Busy, 0);
  // Four commands ran, each with one BeginBusy, and Busy back at zero shows that every one of them
  // was ended.
  EXPECT_EQ(form.CallsOf("BeginBusy").size(), 4u);
}

TEST_F(AccumulatorCommand, SendTakesOnlyTheRecordsTheFilterShows) {
  AddRow({{"LastName", "Ode"}});
  AddRow({{"FirstName", "Hidden"}});
  // The pressed name filter hides the row without a last name, so send takes only the "Ode" row.
  form.Down[qfName] = true;
  dm->ApplyQuickFilters();
  Command(1);
  EXPECT_EQ(dm->GetAccumulator().RowCount(), 1);
  form.Down[qfName] = false;
  dm->ApplyQuickFilters();
  // The hidden row never left the table; releasing the filter shows it again.
  EXPECT_EQ(Column("FirstName"), (std::vector<std::string>{"Hidden"}));
}

TEST_F(AccumulatorCommand, ClearAndCancel) {
  AddRow({{"LastName", "Ode"}});
  Command(1);
  AddRow({{"LastName", "Kept"}});
  // Choice 0 leaves both the table and the accumulator as they were.
  Command(0);  // cancelled
  EXPECT_EQ(Column("LastName"), (std::vector<std::string>{"Kept"}));
  EXPECT_EQ(dm->GetAccumulator().RowCount(), 1);
  Command(3);
  // Clearing empties the accumulator and leaves the table alone.
  EXPECT_EQ(dm->GetAccumulator().RowCount(), 0);
  EXPECT_EQ(Column("LastName"), (std::vector<std::string>{"Kept"}));
  // Without a prompt nothing is asked and nothing changes.
  SetLumivoxPrompt(nullptr);
  // With no prompt installed the command returns without asking.
  dm->actAccumDialogExecute();
  EXPECT_EQ(Column("LastName"), (std::vector<std::string>{"Kept"}));
  SetLumivoxPrompt(&prompt);
}

}  // namespace
}  // namespace maindmtest
