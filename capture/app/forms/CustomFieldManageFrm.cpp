/*
 * Edits a custom-fields configuration in a table with number, name, hidden slot and locked
 * columns. InitFromConfig keeps a copy of the given configuration and fills the rows.
 * ApplyToConfig writes the rows back and reports whether they differ from that copy. Rows are
 * capped at the manager's slot count, or at the main module's constant when there is no manager.
 * Every row insert, removal or selection change re-runs ActionListUpdate, which enables or
 * disables Add and Remove. A delegate sends each edited name through ValidateFieldName before it
 * reaches the model.
 */
#include "capture/app/forms/CustomFieldManageFrm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "capture/app/MainDM.h"
#include "components/records/CustomFields.h"
#include "ui/uiStrings.h"

namespace {

// NewFieldName looks at the configuration only; a form without a manager asks this one.
const TCustomFieldsManager& NameProposer() {
  // A function-local static, built on the first call and shared by every form made without a
  // manager.
  static const TCustomFieldsManager Manager;
  return Manager;
}

}  // namespace

void TCustomFieldNameDelegate::setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const {
  auto* Edit = qobject_cast<QLineEdit*>(Editor);
  // Editors that aren't line edits, and columns other than the name, keep the default behaviour.
  if (!Edit || Index.column() != TCustomFieldManageForm::colFieldName) {
    QStyledItemDelegate::setModelData(Editor, Model, Index);
    return;
  }
  std::string Name = FromQString(Edit->text());
  // A refused name leaves the cell as it was.
  if (!FForm->ValidateFieldName(Name)) return;
  Model->setData(Index, ToQString(Name), Qt::EditRole);
}

TCustomFieldManageForm::TCustomFieldManageForm(QWidget* Parent, const TCustomFieldsManager* Manager)
    : QWidget(Parent), FManager(Manager),
      FMaxRows(Manager ? Manager->GetSlotCount() : TdmMain::CustomSlotFieldCount),
      OpenedConfig(std::make_unique<TCustomFieldsConfig>()) {
  setObjectName("CustomFieldManageForm");
  setWindowTitle("Custom Fields Setup");

  FModel = new QStandardItemModel(0, 4, this);
  FModel->setHorizontalHeaderLabels({"#", "Name", "", "Locked"});
  gridCustomFieldsView = new QTableView(this);
  gridCustomFieldsView->setObjectName("gridCustomFieldsView");
  gridCustomFieldsView->setModel(FModel);
  gridCustomFieldsView->setSelectionBehavior(QAbstractItemView::SelectRows);
  gridCustomFieldsView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Sorting stays off so the row order stays the configuration's order and the numbers stay in
  // sequence.
  gridCustomFieldsView->setSortingEnabled(false);
  gridCustomFieldsView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                        QAbstractItemView::AnyKeyPressed);
  gridCustomFieldsView->horizontalHeader()->setSectionsMovable(false);
  gridCustomFieldsView->horizontalHeader()->setStretchLastSection(false);
  gridCustomFieldsView->horizontalHeader()->setSectionResizeMode(colFieldName, QHeaderView::Stretch);
  gridCustomFieldsView->verticalHeader()->hide();
  // The slot column is hidden but keeps each row's slot index for StoreToConfig.
  gridCustomFieldsView->setColumnHidden(colFieldSlot, true);
  gridCustomFieldsView->setItemDelegateForColumn(colFieldName, new TCustomFieldNameDelegate(this));

  actAdd = new QAction("&Add", this);
  actAdd->setObjectName("actAdd");
  actRemove = new QAction("&Remove", this);
  actRemove->setObjectName("actRemove");
  actModify = new QAction("&Modify", this);
  actModify->setObjectName("actModify");
  connect(actAdd, &QAction::triggered, this, [this] { AddClick(); });
  connect(actRemove, &QAction::triggered, this, [this] { RemoveClick(); });

  btnAdd = new QToolButton(this);
  btnAdd->setObjectName("btnAdd");
  btnAdd->setDefaultAction(actAdd);
  btnRemove = new QToolButton(this);
  btnRemove->setObjectName("btnRemove");
  btnRemove->setDefaultAction(actRemove);
  for (QToolButton* Button : {btnAdd, btnRemove}) {
    Button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

  chkAutoDetect = new QCheckBox("Auto-detect custom fields when capturing", this);
  chkAutoDetect->setObjectName("chkAutoDetect");
  lblNote = new QLabel("(Fields marked as locked will never be automatically removed)", this);
  lblNote->setObjectName("lblNote");
  lblNote->setWordWrap(true);

  auto* Buttons = new QVBoxLayout;
  Buttons->addWidget(btnAdd);
  Buttons->addWidget(btnRemove);
  Buttons->addStretch();
  auto* Top = new QHBoxLayout;
  Top->addWidget(gridCustomFieldsView, 1);
  Top->addLayout(Buttons);
  auto* Layout = new QVBoxLayout(this);
  Layout->addLayout(Top, 1);
  Layout->addWidget(chkAutoDetect);
  Layout->addWidget(lblNote);

  // The enabled states must follow every change of the selection and of the row count.
  connect(gridCustomFieldsView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { ActionListUpdate(); });
  connect(FModel, &QAbstractItemModel::rowsInserted, this, [this] { ActionListUpdate(); });
  connect(FModel, &QAbstractItemModel::rowsRemoved, this, [this] { ActionListUpdate(); });
  ActionListUpdate();
}

TCustomFieldManageForm::~TCustomFieldManageForm() = default;

int TCustomFieldManageForm::RowCount() const { return FModel->rowCount(); }

bool TCustomFieldManageForm::GetAutoDetect() const { return chkAutoDetect->isChecked(); }
void TCustomFieldManageForm::SetAutoDetect(bool Value) { chkAutoDetect->setChecked(Value); }

int TCustomFieldManageForm::AppendRow() {
  const int Row = FModel->rowCount();
  std::string Name;
  // While FillFromConfig is loading, no name is proposed, because the loader overwrites it and the
  // rows are only half built.
  if (!FLoading) {
    TCustomFieldsConfig Current;
    StoreToConfig(Current);
    // The proposal is made from a configuration built from the current rows, so NewFieldName sees
    // every name already in the table.
    Name = (FManager ? *FManager : NameProposer()).NewFieldName(Current);
  }
  auto* Number = new QStandardItem(QString::number(Row + 1));
  // Numbers are one-based: row 0 shows "1".
  Number->setData(Row + 1, Qt::EditRole);
  Number->setEditable(false);
  auto* NameItem = new QStandardItem(ToQString(Name));
  auto* Slot = new QStandardItem;
  // A new row carries slot -1, which StoreToConfig writes back as SlotIndex -1.
  Slot->setData(-1, Qt::EditRole);
  Slot->setEditable(false);
  auto* Locked = new QStandardItem;
  Locked->setCheckable(true);
  Locked->setEditable(false);
  // New rows start locked, which StoreToConfig stores as Dynamic false.
  Locked->setCheckState(Qt::Checked);
  FModel->appendRow({Number, NameItem, Slot, Locked});
  return Row;
}

void TCustomFieldManageForm::FillFromConfig(const TCustomFieldsConfig& Config) {
  FLoading = true;
  // FLoading is set before the rows are cleared and filled, so AppendRow proposes no names during
  // the load.
  FModel->removeRows(0, FModel->rowCount());
  // Items beyond the limit are dropped: with 12 items and a limit of 10, only the first 10 are
  // shown.
  for (int i = 0; i < Config.Count() && i < FMaxRows; ++i) {
    const TCustomFieldConfigItem* Item = Config.GetItem(i);
    const int Row = AppendRow();
    FModel->item(Row, colFieldName)->setText(ToQString(Item->Name));
    FModel->item(Row, colFieldSlot)->setData(Item->SlotIndex, Qt::EditRole);
    // A Dynamic item shows unchecked, that is, not locked.
    FModel->item(Row, colFieldLocked)->setCheckState(Item->Dynamic ? Qt::Unchecked : Qt::Checked);
  }
  FLoading = false;
  // Recomputes the enabled states once the whole configuration has been loaded.
  ActionListUpdate();
}

void TCustomFieldManageForm::StoreToConfig(TCustomFieldsConfig& Config) {
  // Cleared first so the configuration holds exactly the rows, in table order.
  Config.Clear();
  for (int i = 0; i < FModel->rowCount() && i < FMaxRows; ++i) {
    TCustomFieldConfigItem* Item = Config.AddItem();
    Item->Name = FromQString(FModel->item(i, colFieldName)->text());
    const QVariant Slot = FModel->item(i, colFieldSlot)->data(Qt::EditRole);
    Item->SlotIndex = Slot.isValid() ? Slot.toInt() : -1;
    const QVariant Locked = FModel->item(i, colFieldLocked)->data(Qt::CheckStateRole);
    // A row without a valid check state counts as Dynamic.
    Item->Dynamic = !Locked.isValid() || Locked.toInt() != Qt::Checked;
  }
}

void TCustomFieldManageForm::InitFromConfig(const TCustomFieldsConfig& Config) {
  // The copy is kept for ApplyToConfig. If items were dropped by the limit, the form later reports
  // a change: 12 items opened with a limit of 10 store back only 10.
  OpenedConfig->Assign(&Config);
  FillFromConfig(Config);
}

bool TCustomFieldManageForm::ApplyToConfig(TCustomFieldsConfig& Config) {
  StoreToConfig(Config);
  // True when the rows differ from the configuration the form was opened with.
  return !Config.Equals(*OpenedConfig);
}

bool TCustomFieldManageForm::IsModified() {
  TCustomFieldsConfig Temp;
  // Compares through a scratch configuration, so no caller's configuration is touched.
  return ApplyToConfig(Temp);
}

void TCustomFieldManageForm::ActionListUpdate() {
  const int Rows = FModel->rowCount();
  // Add is enabled only below the limit; Remove also needs at least one selected row.
  actAdd->setEnabled(Rows < FMaxRows);
  actRemove->setEnabled(Rows > 0 && !gridCustomFieldsView->selectionModel()->selectedRows().isEmpty());
}

bool TCustomFieldManageForm::ValidateFieldName(std::string& Name) {
  std::string Cleaned = NormalizeCustomFieldName(Name);
  // A name that normalises to nothing is refused, and the cell keeps its old text.
  if (Cleaned.empty()) {
    QMessageBox::critical(this, QApplication::applicationDisplayName(), ToQString(IllegalNameMessage));
    return false;
  }
  Name = std::move(Cleaned);
  return true;
}

void TCustomFieldManageForm::AddClick() {
  // The limit is checked again here because the action may be triggered before the enabled state
  // was refreshed.
  ActionListUpdate();
  if (!actAdd->isEnabled()) return;
  const int Row = AppendRow();
  gridCustomFieldsView->setFocus();
  const QModelIndex Index = FModel->index(Row, colFieldName);
  gridCustomFieldsView->selectionModel()->setCurrentIndex(
      Index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // The new row is selected and its name editor opened, so the user can type over the proposed
  // name at once.
  gridCustomFieldsView->edit(Index);
}

void TCustomFieldManageForm::RemoveClick() {
  QModelIndexList Selected = gridCustomFieldsView->selectionModel()->selectedRows();
  if (Selected.isEmpty()) return;
  std::vector<int> Rows;
  for (const QModelIndex& Index : Selected) Rows.push_back(Index.row());
  std::sort(Rows.begin(), Rows.end());
  // Sorted and made unique so the reverse loop below removes each row once, from the bottom.
  Rows.erase(std::unique(Rows.begin(), Rows.end()), Rows.end());
  // An editor still open on a removed row must not write into the row that moves up.
  gridCustomFieldsView->setCurrentIndex(QModelIndex());
  gridCustomFieldsView->setUpdatesEnabled(false);
  // Removing from the highest row down keeps the indexes still to remove valid: rows 1 and 3 are
  // removed as 3, then 1.
  for (auto It = Rows.rbegin(); It != Rows.rend(); ++It) FModel->removeRow(*It);
  for (int i = 0; i < FModel->rowCount(); ++i) {
    // Renumbers all rows: after row 1 of 4 is removed, the rows that were numbered 3 and 4 become
    // 2 and 3.
    FModel->item(i, colNumber)->setData(i + 1, Qt::EditRole);
  }
  gridCustomFieldsView->setUpdatesEnabled(true);
  gridCustomFieldsView->clearSelection();
  const int Count = FModel->rowCount();
  if (Count > 0) {
    // Selects the row now at the first removed position, or the last row if that position is gone:
    // removing rows 3 and 4 of 5 leaves 3 rows and selects row min(3,2)=2.
    const int Row = std::min(Rows.front(), Count - 1);
    gridCustomFieldsView->selectionModel()->setCurrentIndex(
        FModel->index(Row, colFieldName), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  ActionListUpdate();
}
