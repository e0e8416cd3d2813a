#pragma once
// The two column-layout steps every grid-based file page starts with: which contact fields
// become columns, in which order and under which labels (tsGrid), and three formatting choices
// with the switch that lets later exports skip these steps (tsOptions). The page is embedded by
// its target page, which is its host; it never stands alone.
//
// The catalogue on the left offers the client's available fields in groups split by "---"
// lines (every field when the client names none), "RecordType" always; the grid on the right
// holds the columns. Entries are dragged from the list onto the grid (insert, or append below
// the last row), rows within the grid (move) and rows back onto the list (remove). Layouts can
// be saved to and loaded from ".kvxgl" files, one "field id:label" line per column.

#include <QListWidget>
#include <QTableWidget>

#include <map>
#include <string>
#include <vector>

#include "exporter/forms/WizardBase_cxPC.h"

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class TGridConfigSubwizard;

inline constexpr const char* GridLayoutFileFilter = "Velmora Export Grid Layouts (*.kvxgl)|*.kvxgl|All Files (*.*)|*.*";
inline constexpr const char* GridLayoutFileExtension = "kvxgl";
// The "Label" text colour while it equals the "Field" text (RGB 128, 128, 128).
inline constexpr unsigned GridDefaultLabelColor = 0x808080;

// The catalogue: drags its selected entries, takes rows dropped from the grid (removes them).
class TGridFieldList : public QListWidget {
  Q_OBJECT
public:
  TGridFieldList(TGridConfigSubwizard* Page, QWidget* Parent);

protected:
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dragMoveEvent(QDragMoveEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;

private:
  TGridConfigSubwizard* FPage;
};

// The columns: takes entries dragged from the catalogue and its own rows.
class TGridLayoutTable : public QTableWidget {
  Q_OBJECT
public:
  TGridLayoutTable(TGridConfigSubwizard* Page, QWidget* Parent);

protected:
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dragMoveEvent(QDragMoveEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;

private:
  bool Accepts(QObject* Source) const;
  TGridConfigSubwizard* FPage;
};

class TGridConfigSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TGridConfigSubwizard(QWidget* Owner);

  QStackedWidget* pcMain;
  QWidget* tsGrid;
  QWidget* tsOptions;
  TGridFieldList* lbAllFields;
  TGridLayoutTable* gridLayout;
  QPushButton* btnAddSelected;
  QPushButton* btnMoveUp;
  QPushButton* btnMoveDown;
  QPushButton* btnRemove;
  QPushButton* btnEditLabel;
  QPushButton* btnDefaults;
  QAction* actLoadLayout;
  QAction* actSaveLayout;
  QLabel* lblOptions;
  QCheckBox* chkOptions[3];
  QLabel* lblAutoUse;
  QCheckBox* chkAutoUseSettings;

  // Grid columns.
  static constexpr int colNumber = 0, colField = 1, colLabel = 2, colFieldId = 3;

  void SetAvailableFields(const std::string& Text);
  const std::string& AvailableFieldsText() const { return FAvailableFields; }
  // Replaces the default layout unless Text is empty.
  void SetDefaultLayout(const std::string& Text);
  const std::string& DefaultLayout() const { return FDefaultLayout; }
  // Replaces all rows; the default layout for an empty text. Not filtered by the catalogue.
  void LoadLayout(const std::string& Text);
  std::string GetLayoutText() const;
  bool GetIncludeHeader() const;
  void SetIncludeHeader(bool Value);
  bool GetSeparateCompanyRows() const;
  void SetSeparateCompanyRows(bool Value);
  bool GetAutoUseSettings() const;
  void SetAutoUseSettings(bool Value);
  void SetOptionCaption(int Index, const std::string& Caption);
  void SetOptionChecked(int Index, bool Value);
  void SetOptionVisible(int Index, bool Value);
  bool GetOptionChecked(int Index) const;
  virtual bool UsesCustomFields() { return false; }

  void NextPage() override;
  void Start() override;
  bool IsPageComplete(QWidget* Page) override;
  std::string GetStepDescription() override;

  // ---- the commands, also reached by drag and drop ----
  // ForButton: the next unselected entry becomes selected, so repeated clicks walk the list.
  void AddSelectedFields(bool ForButton);
  void InsertSelectedFieldsAt(int Row);
  void RemoveSelectedRows();
  void MoveSelectedUp();
  void MoveSelectedDown();
  // The selected rows as one block to Row (-1 or past the end: the end of the grid).
  void MoveSelectedRowsTo(int Row);
  void EditLabel();
  // Rows from a layout file (lines "field id:label"); lines naming no offered field are skipped.
  void LoadLayoutFile(const std::string& FileName);
  void SaveLayoutFile(const std::string& FileName) const;

  // The field's text for the "Field" column and the catalogue.
  std::string DisplayText(const std::string& FieldId);
  // Rows in selection order (the order the user selected them).
  std::vector<int> SelectionOrder() const { return FSelectionOrder; }

private:
  void FillFieldList();
  void AddField(const std::string& Id, bool Unfiltered);
  int FieldIndex(const std::string& Id) const;
  void SetRow(int Row, const std::string& Field, const std::string& Label, const std::string& Id);
  // Row A takes what row B holds and B what A held.
  void SwapRows(int A, int B);
  void AppendRow(const std::string& Field, const std::string& Label, const std::string& Id);
  void RenumberRows();
  std::vector<int> SelectedRows() const;
  void SelectRows(const std::vector<int>& Rows);
  void FocusFirstSelected();
  void UpdateActions();
  void GridSelectionChanged();
  void LoadLayoutClick();
  void SaveLayoutClick();

  std::vector<std::string> FFieldIds{""};
  std::vector<std::string> FDisplayTexts{""};
  std::vector<std::string> FAllowed;                    // lower case
  std::map<std::string, std::string> FCustomLabels;     // lower-case id -> label
  std::vector<std::string> FCustomFields;               // ids with "%", client's order
  std::string FDefaultLayout;
  std::string FAvailableFields;
  bool FGroupBreak = false;
  bool FListFilled = false;
  std::vector<int> FSelectionOrder;
};

// The class every embedding page creates: the client's custom fields are offered too.
class TGridConfigSubwizardWithCustomFields : public TGridConfigSubwizard {
  Q_OBJECT
public:
  using TGridConfigSubwizard::TGridConfigSubwizard;
  bool UsesCustomFields() override { return true; }
};
