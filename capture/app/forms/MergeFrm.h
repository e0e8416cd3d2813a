#pragma once
// Merging several contact records into one: field by field the value the contacts agree on
// survives, and where they disagree the dialog "Merge: Resolve Fields" lets the user choose
// (or type) each value and choose which phones and venues to keep.

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QListWidget;
class QPushButton;
class QToolButton;
class TSheetScrollArea;
class TzanContact;
class TzanContactList;

class TMergeForm : public QDialog {
  Q_OBJECT
public:
  explicit TMergeForm(QWidget* Parent = nullptr);
  ~TMergeForm() override;

  // One box per custom field (at most 16) in the custom panel: up to eight names each get a
  // full-width row; from nine on the first 16 - n get full rows and the rest go two to a row,
  // so that eight rows are used. Boxes already made are reused, surplus ones freed.
  void LayoutCustomBoxes(int Count);
  // The enabled states of the keep and discard buttons.
  void UpdateActions();

  // The moves between the keep and discard lists of phones and venues.
  void actPhoneKeepExecute();
  void actPhoneDiscardExecute();
  void actVenueKeepExecute();
  void actVenueDiscardExecute();

  // The fields' panel, on a sheet that scrolls when the dialog is lower than its rows.
  TSheetScrollArea* scrFields = nullptr;
  QWidget* pnlFields = nullptr;
  QComboBox* cbName = nullptr;
  QComboBox* cbTitle = nullptr;
  QComboBox* cbDepartment = nullptr;
  QComboBox* cbCompany = nullptr;
  QComboBox* cbAddress1 = nullptr;
  QComboBox* cbAddress2 = nullptr;
  QComboBox* cbCity = nullptr;
  QComboBox* cbState = nullptr;
  QComboBox* cbZip = nullptr;
  QComboBox* cbCountry = nullptr;
  QComboBox* cbWeb = nullptr;
  QComboBox* cbEmail = nullptr;
  QWidget* pnlCustomFields = nullptr;
  QGroupBox* grpPhones = nullptr;
  QListWidget* lbPhoneKeep = nullptr;
  QListWidget* lbPhoneDiscard = nullptr;
  QGroupBox* grpVenues = nullptr;
  QListWidget* lbVenueKeep = nullptr;
  QListWidget* lbVenueDiscard = nullptr;
  QAction* actPhoneKeep = nullptr;
  QAction* actPhoneDiscard = nullptr;
  QAction* actVenueKeep = nullptr;
  QAction* actVenueDiscard = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  // The custom fields' boxes, in the order of the names; children of the custom panel.
  std::vector<QComboBox*> CustomBoxes;

  // The rows' layout values, fixed at creation: the grids of the fixed and the custom rows
  // place the boxes with them.
  int CustomLeft = 8;
  int CustomTop = 6;
  int FullWidth = 175 + 166 - 8;
  int PairLeftWidth = 161;
  int PairRightLeft = 175;
  int PairRightWidth = 166;
  int RowHeight = 0;
  int RowStep = 0;

protected:
  void showEvent(QShowEvent* Event) override;

private:
  QComboBox* NewFieldBox(QWidget* Parent, const char* Name, const char* Hint);
  static void FitToColumns(QComboBox* Box);
  QGridLayout* NewRowsGrid();
};

// Adds a candidate value to a field's box: a value that is not blank once trimmed goes in as
// given unless the box holds it already (letter case ignored); a blank one makes the empty
// candidate, which is always the first item and occurs once.
void AddCandidate(QComboBox* Box, const std::string& Value);
// Preselects every box and group and answers whether the contacts disagree anywhere, so the
// user must be asked.
bool ResolveDefaults(TMergeForm& Form);

// The contacts merged into one: false when there are fewer than two or the user cancelled the
// dialog (the contacts stay as they were). The dialog shows only when the contacts disagree.
// The merged contact's phones are all of the default kind.
bool MergeContacts(TzanContactList& Contacts, const std::vector<std::string>& CustomNames,
                   std::unique_ptr<TzanContact>& Merged);
