#pragma once
// The "Custom Fields" page of the options dialog: the list of custom fields with their names,
// the slot each one occupies and whether it is locked (a locked field is never removed by the
// automatic detection). The page edits a copy of the configuration; the options dialog hands
// it in when it opens and takes it back when the user confirms.

#include <QStyledItemDelegate>
#include <QWidget>

#include <memory>
#include <string>

class QAction;
class QCheckBox;
class QLabel;
class QStandardItemModel;
class QTableView;
class QToolButton;
class TCustomFieldsConfig;
class TCustomFieldsManager;

class TCustomFieldManageForm : public QWidget {
  Q_OBJECT
public:
  // Columns of gridCustomFieldsView.
  static constexpr int colNumber = 0;
  static constexpr int colFieldName = 1;
  static constexpr int colFieldSlot = 2;  // hidden; -1 while not yet placed
  static constexpr int colFieldLocked = 3;

  static constexpr const char* IllegalNameMessage =
      "Illegal field name.\r\nMust be non-blank, and only contain characters that are\r\nletters, numbers, _ or -";

  // Manager gives the number of slots, which limits the rows; without one the contact table's
  // slot count holds.
  explicit TCustomFieldManageForm(QWidget* Parent = nullptr, const TCustomFieldsManager* Manager = nullptr);
  ~TCustomFieldManageForm() override;

  void InitFromConfig(const TCustomFieldsConfig& Config);
  // Stores the rows into Config; true when they differ from the configuration opened with.
  bool ApplyToConfig(TCustomFieldsConfig& Config);
  bool IsModified();
  void CancelEdit() {}
  bool GetAutoDetect() const;
  void SetAutoDetect(bool Value);

  int MaxRows() const { return FMaxRows; }
  int RowCount() const;

  // A new last row: "#", a proposed name (none while loading), no slot, locked.
  int AppendRow();
  void FillFromConfig(const TCustomFieldsConfig& Config);
  void StoreToConfig(TCustomFieldsConfig& Config);
  void ActionListUpdate();

  // The typed name cleaned; false, with the three-line message shown, when nothing is left.
  bool ValidateFieldName(std::string& Name);

  QTableView* gridCustomFieldsView;
  QAction* actAdd;
  QAction* actRemove;
  QAction* actModify;
  QToolButton* btnAdd;
  QToolButton* btnRemove;
  QCheckBox* chkAutoDetect;
  QLabel* lblNote;

private:
  void AddClick();
  void RemoveClick();

  QStandardItemModel* FModel;
  const TCustomFieldsManager* FManager;
  int FMaxRows;
  std::unique_ptr<TCustomFieldsConfig> OpenedConfig;
  bool FLoading = false;
};

// The Name column's editor: the name is checked when the editor is left.
class TCustomFieldNameDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  explicit TCustomFieldNameDelegate(TCustomFieldManageForm* Form) : QStyledItemDelegate(Form), FForm(Form) {}
  void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override;

private:
  TCustomFieldManageForm* FForm;
};
