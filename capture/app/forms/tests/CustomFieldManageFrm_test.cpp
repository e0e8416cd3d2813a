/*
 * Tests the custom field manager window. It is filled from a TCustomFieldsConfig by
 * InitFromConfig, edited through its grid and its Add and Remove actions, and written back by
 * ApplyToConfig or StoreToConfig. The grid numbers rows from 1 and proposes new names from the
 * highest number in use. It cleans a typed name when the cell editor is left, refuses a name with
 * nothing legal left, and tracks whether anything differs from the loaded config. Add is disabled
 * once there are 16 rows.
 */
#include "capture/app/forms/CustomFieldManageFrm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QStandardItemModel>
#include <QTableView>

#include "components/records/CustomFields.h"
#include "testing/qt/qtTestSupport.h"
#include "ui/uiStrings.h"

namespace {

using testsupport::PumpEventsUntil;
using testsupport::WhenModalShows;

// Slot is the stored slot index; Dynamic is the flag that new rows start false on.
void AddItem(TCustomFieldsConfig& Config, const std::string& Name, int Slot, bool Dynamic) {
  TCustomFieldConfigItem* Item = Config.AddItem();
  Item->Name = Name;
  Item->SlotIndex = Slot;
  Item->Dynamic = Dynamic;
}

// Reads the display text of a cell through the view's model, which is what the user sees.
std::string CellText(TCustomFieldManageForm& Form, int Row, int Column) {
  return FromQString(Form.gridCustomFieldsView->model()->index(Row, Column).data().toString());
}

// Types Text into the Name cell of Row through the cell editor and leaves it with Enter.
void TypeName(TCustomFieldManageForm& Form, int Row, const std::string& Text) {
  QTableView* View = Form.gridCustomFieldsView;
  const QModelIndex Index = View->model()->index(Row, TCustomFieldManageForm::colFieldName);
  View->setCurrentIndex(Index);
  View->edit(Index);
  QLineEdit* Editor = nullptr;
  // The editor may not exist right after edit(), so events are pumped until a line edit appears;
  // the assert stops the test if none does.
  ASSERT_TRUE(PumpEventsUntil([&] { return (Editor = View->viewport()->findChild<QLineEdit*>()) != nullptr; }));
  Editor->setText(ToQString(Text));
  QKeyEvent Press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // Return commits the text, and the name check and cleaning happen at that point.
  QApplication::sendEvent(Editor, &Press);
  // Waits at most 500 for the editor to go, without failing if it stays.
  PumpEventsUntil([&] { return View->viewport()->findChild<QLineEdit*>() == nullptr; }, 500);
}

TEST(CustomFieldManageForm, AddIsDisabledAtTheSlotLimit) {
  TCustomFieldManageForm Form;
  TCustomFieldsConfig Config;
  // Fifteen rows leave room for one more, so Add works once to reach 16 and is then disabled; a
  // second trigger adds nothing.
  for (int i = 0; i < 15; ++i) AddItem(Config, "Field" + std::to_string(i), i, false);
  Form.InitFromConfig(Config);
  EXPECT_TRUE(Form.actAdd->isEnabled());
  Form.actAdd->trigger();
  EXPECT_EQ(Form.RowCount(), 16);
  EXPECT_FALSE(Form.actAdd->isEnabled());
  Form.actAdd->trigger();
  EXPECT_EQ(Form.RowCount(), 16);
}

TEST(CustomFieldManageForm, AddProposesTheNextNumberAndSelectsTheNewRow) {
  TCustomFieldManageForm Form;
  Form.show();
  TCustomFieldsConfig Config;
  AddItem(Config, "CustomField1", 0, false);
  AddItem(Config, "CustomField3", 1, true);
  Form.InitFromConfig(Config);
  Form.actAdd->trigger();
  ASSERT_EQ(Form.RowCount(), 3);
  // The row number is the new row's position, 3. The proposed name is the next after the highest
  // number found: CustomField3 gives 3 + 1 = 4.
  EXPECT_EQ(CellText(Form, 2, TCustomFieldManageForm::colNumber), "3");
  EXPECT_EQ(CellText(Form, 2, TCustomFieldManageForm::colFieldName), "CustomField4");
  const QModelIndexList Selected = Form.gridCustomFieldsView->selectionModel()->selectedRows();
  ASSERT_EQ(Selected.size(), 1);
  EXPECT_EQ(Selected[0].row(), 2);

  TCustomFieldsConfig Stored;
  EXPECT_TRUE(Form.ApplyToConfig(Stored));
  ASSERT_EQ(Stored.Count(), 3);
  // A new row has no slot yet, stored as -1.
  EXPECT_EQ(Stored.GetItem(2)->SlotIndex, -1);
  EXPECT_FALSE(Stored.GetItem(2)->Dynamic);  // new rows are locked
  EXPECT_TRUE(Stored.GetItem(1)->Dynamic);
}

TEST(CustomFieldManageForm, NamesAreCleanedWhenTheEditorIsLeft) {
  struct Case {
    const char* Typed;
    const char* Stored;
  };
  // Runs of spaces collapse to one and outer spaces go. Other illegal characters are dropped
  // without leaving a space ("Web!Site" becomes "WebSite"), while letters, digits, _ and - stay.
  const Case Cases[] = {{"  Web   Site!", "Web Site"}, {"Web!Site", "WebSite"}, {"_id-2", "_id-2"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Typed);
    TCustomFieldManageForm Form;
    Form.show();
    TCustomFieldsConfig Config;
    AddItem(Config, "Old", 0, false);
    Form.InitFromConfig(Config);
    TypeName(Form, 0, C.Typed);
    EXPECT_EQ(CellText(Form, 0, TCustomFieldManageForm::colFieldName), C.Stored);
  }
}

TEST(CustomFieldManageForm, AnIllegalNameIsRefusedWithTheThreeLineMessage) {
  TCustomFieldManageForm Form;
  Form.show();
  TCustomFieldsConfig Config;
  AddItem(Config, "Old", 0, false);
  Form.InitFromConfig(Config);
  QString Shown;
  WhenModalShows(
      [&](QWidget* W) {
        auto* Box = static_cast<QMessageBox*>(W);
        Shown = Box->text();
        Box->accept();
      },
      "QMessageBox");
  // Cleaning "!!!" leaves nothing, so the name is refused. The handler accepts the message box and
  // the cell keeps "Old".
  TypeName(Form, 0, "!!!");
  EXPECT_EQ(Shown.toStdString(),
            "Illegal field name.\r\nMust be non-blank, and only contain characters that are\r\n"
            "letters, numbers, _ or -");
  EXPECT_EQ(CellText(Form, 0, TCustomFieldManageForm::colFieldName), "Old");
}

TEST(CustomFieldManageForm, RemovingRowsClosesUpTheNumbers) {
  TCustomFieldManageForm Form;
  TCustomFieldsConfig Config;
  for (int i = 1; i <= 5; ++i) AddItem(Config, "F" + std::to_string(i), i - 1, i == 4);
  Form.InitFromConfig(Config);
  EXPECT_FALSE(Form.actRemove->isEnabled());
  QItemSelectionModel* Selection = Form.gridCustomFieldsView->selectionModel();
  // Rows 1 and 2 (F2 and F3) are selected together, and Remove deletes both in one trigger.
  for (int Row : {1, 2})
    Selection->select(Form.gridCustomFieldsView->model()->index(Row, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
  ASSERT_TRUE(Form.actRemove->isEnabled());
  Form.actRemove->trigger();
  ASSERT_EQ(Form.RowCount(), 3);
  const char* Names[] = {"F1", "F4", "F5"};
  for (int Row = 0; Row < 3; ++Row) {
    EXPECT_EQ(CellText(Form, Row, TCustomFieldManageForm::colNumber), std::to_string(Row + 1));
    EXPECT_EQ(CellText(Form, Row, TCustomFieldManageForm::colFieldName), Names[Row]);
  }
  const QModelIndexList Selected = Selection->selectedRows();
  ASSERT_EQ(Selected.size(), 1);
  // Afterwards the selection lands on the row now at the first removed position: F4 at row 1.
  EXPECT_EQ(Selected[0].row(), 1);

  TCustomFieldsConfig Stored;
  Form.StoreToConfig(Stored);
  // F4 keeps its own slot 3 and its Dynamic flag; removal renumbers the display column only.
  EXPECT_EQ(Stored.GetItem(1)->SlotIndex, 3);
  EXPECT_TRUE(Stored.GetItem(1)->Dynamic);

  // Removing the last row selects the one now last.
  Selection->select(Form.gridCustomFieldsView->model()->index(2, 0),
                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  Form.actRemove->trigger();
  ASSERT_EQ(Form.RowCount(), 2);
  EXPECT_EQ(Selection->selectedRows().value(0).row(), 1);
}

TEST(CustomFieldManageForm, ConfirmingWithoutChangesAnswersFalse) {
  TCustomFieldManageForm Form;
  TCustomFieldsConfig Config;
  AddItem(Config, "Web Site", 3, false);
  AddItem(Config, "Fax2", -1, true);
  Form.InitFromConfig(Config);
  EXPECT_FALSE(Form.IsModified());
  TCustomFieldsConfig Result;
  // With no change, ApplyToConfig answers false but still fills Result so that it equals the
  // loaded config, including the -1 slot.
  EXPECT_FALSE(Form.ApplyToConfig(Result));
  EXPECT_TRUE(Result.Equals(Config));

  auto* Model = static_cast<QStandardItemModel*>(Form.gridCustomFieldsView->model());
  Model->item(1, TCustomFieldManageForm::colFieldLocked)->setCheckState(Qt::Checked);
  // Ticking the locked box of the Dynamic row counts as a modification.
  EXPECT_TRUE(Form.IsModified());
}

TEST(CustomFieldManageForm, AutoDetectIsTheCheckBox) {
  TCustomFieldManageForm Form;
  Form.SetAutoDetect(true);
  EXPECT_TRUE(Form.chkAutoDetect->isChecked());
  Form.chkAutoDetect->setChecked(false);
  EXPECT_FALSE(Form.GetAutoDetect());
}

}  // namespace
