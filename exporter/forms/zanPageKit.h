#pragma once
// The pieces every target page is built from: a sheet of the page control at the standard
// margins, its labels, edits, combo boxes, check boxes, radio groups and button rows, and the
// text of a box as the settings keep it. A piece gets its object name and caption here and is
// added to the sheet's column in the order of the calls, so the order of the calls is the order
// of the controls and their tab order.

#include <initializer_list>
#include <string>
#include <tuple>

class QBoxLayout;
class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QVBoxLayout;
class QWidget;
class TkvrFilenameCombo;

namespace pagekit {

// The room between a sheet's edges and its controls.
inline constexpr int kSheetMarginX = 16;
inline constexpr int kSheetMarginY = 12;
void SetSheetMargins(QLayout* Layout);

// The page control "pcMain" of a target's form, filling the form.
QStackedWidget* AddPageControl(QWidget* Form);
// The same after naming the form.
QStackedWidget* AddPageControl(QWidget* Form, const char* FormName);

// A named sheet added to the page control, without a layout of its own.
QWidget* NewSheet(QStackedWidget* Pages, const char* Name);
// A named sheet added to the page control, with a column at the standard margins.
QWidget* AddSheet(QStackedWidget* Pages, const char* Name);
QWidget* AddSheet(QStackedWidget* Pages, const char* Name, QVBoxLayout*& Layout);
// A column at the standard margins for a sheet that has none yet.
QVBoxLayout* NewSheetLayout(QWidget* Sheet);
// A column filling the widget, these margins on its left and right and on its top and bottom.
QVBoxLayout* NewColumn(QWidget* Parent, int MarginX, int MarginY);
// The column of a sheet made by AddSheet.
QVBoxLayout* SheetLayout(QWidget* Sheet);

// Name may be null: the control keeps no object name.
template <class T>
T* Named(T* Control, const char* Name);
// Named and added to the sheet's column.
template <class T>
T* AddNamed(QWidget* Sheet, T* Control, const char* Name);

QLabel* NewLabel(QWidget* Parent, const char* Name, const char* Text, bool Wrap = false);
QLabel* AddLabel(QWidget* Sheet, QBoxLayout* Layout, const char* Name, const char* Text, bool Wrap = false);
// An unnamed wrapping label added to the sheet's column.
QLabel* AddNote(QWidget* Sheet, const char* Text);

QLineEdit* NewEdit(QWidget* Parent, const char* Name, bool Password = false);
QLineEdit* AddEdit(QWidget* Sheet, QBoxLayout* Layout, const char* Name, bool Password = false);

// Typed text of an editable box is matched against the items, never added to them.
QComboBox* NewCombo(QWidget* Parent, const char* Name, bool Editable);
QComboBox* AddCombo(QWidget* Sheet, QBoxLayout* Layout, const char* Name, bool Editable);
// A combo box that takes the whole width of its row, and no more height than it needs.
QComboBox* NewWideCombo(QWidget* Parent, const char* Name, bool Editable);
// An unnamed editable box of recent entries.
QComboBox* NewHistoryCombo(QWidget* Parent);

// A named file name box with its browse button's caption and the text it shows while empty.
TkvrFilenameCombo* NewFilenameBox(QWidget* Parent, const char* Name, const char* BrowseCaption,
                                  const char* EmptyText);
QCheckBox* NewCheck(QWidget* Parent, const char* Name, const char* Caption);
QCheckBox* AddCheck(QWidget* Sheet, QBoxLayout* Layout, const char* Name, const char* Caption);

// A named group of radio buttons, one an item, with the item Preset checked (none for -1);
// Buttons, when given, receives the buttons in order.
QGroupBox* NewRadioGroup(QWidget* Parent, const char* Name, const char* Caption,
                         std::initializer_list<const char*> Items, int Preset, QRadioButton** Buttons = nullptr);

// The login rows of a sheet in a grid added to Layout: "lblUsername" and "ebUsername",
// "lblPassword" and "ebPassword", each label to the left of its box, and "chkRememberPassword"
// under the two boxes. In the order of TLoginColumn.
std::tuple<QLabel*, QLineEdit*, QLabel*, QLineEdit*, QCheckBox*> AddLoginGrid(QWidget* Sheet, QBoxLayout* Layout);

// The login fields of a sheet, one under the other: the user name's label and box, the
// password's label and box, and the remember box; the boxes are "ebUsername", "ebPassword" and
// "chkRememberPassword", the labels take the names given (none for null) and wrap their text
// when asked. In that order, for std::tie.
using TLoginColumn = std::tuple<QLabel*, QLineEdit*, QLabel*, QLineEdit*, QCheckBox*>;
TLoginColumn AddLoginColumn(QWidget* Sheet, QBoxLayout* Layout, const char* UserLabelName,
                            const char* PasswordLabelName, const char* RememberCaption = "&Remember password",
                            bool WrapLabels = false);

// The choice of a database on a server, each an editable box under its label, the label the
// box's buddy; the names and captions the page gives. In that order, for std::tie.
struct TDatabaseChoiceNames {
  const char* ServerLabel;
  const char* ServerCaption;
  const char* Server;
  const char* DatabaseLabel;
  const char* DatabaseCaption;
  const char* Database;
};
using TDatabaseChoice = std::tuple<QLabel*, QComboBox*, QLabel*, QComboBox*>;
TDatabaseChoice AddDatabaseChoice(QWidget* Sheet, QBoxLayout* Layout, const TDatabaseChoiceNames& Names);

// Box and, to its right, a named "&Browse..." button, in a row added to Layout; Box takes the
// width the button leaves.
QPushButton* AddBrowseRow(QWidget* Parent, QBoxLayout* Layout, QWidget* Box, const char* ButtonName);

// A row of buttons added to Layout.
QHBoxLayout* AddButtonRow(QBoxLayout* Layout);

// A named button that runs Action and follows whether it is enabled.
QPushButton* NewActionButton(QWidget* Parent, QAction* Action, const char* Name);
// OK and Cancel at the right of a row added to a small dialog's Layout: OK ("btnOK", the
// default button) runs Action and follows whether it is enabled; Cancel ("btnCancel") rejects
// the dialog.
QHBoxLayout* AddOkCancelRow(QDialog* Dialog, QBoxLayout* Layout, QAction* Action, QPushButton*& OK,
                            QPushButton*& Cancel);

std::string TextOf(const QLineEdit* Edit);
std::string TextOf(const QComboBox* Combo);
void SetTextOf(QLineEdit* Edit, const std::string& Text);
void SetTextOf(QComboBox* Combo, const std::string& Text);

// ---- templates ----

void SetName(QWidget* Control, const char* Name);
void AddToSheet(QWidget* Sheet, QWidget* Control);

template <class T>
T* Named(T* Control, const char* Name) {
  SetName(Control, Name);
  return Control;
}

template <class T>
T* AddNamed(QWidget* Sheet, T* Control, const char* Name) {
  SetName(Control, Name);
  AddToSheet(Sheet, Control);
  return Control;
}

}  // namespace pagekit
