/*
 * Builds the controls of a target page from small factories. New functions create a named control
 * parented to a widget, Add functions also append it to a box layout, and the grouped builders
 * assemble login, database and button rows from these. AddPageControl fills the form with a
 * stacked widget, and AddSheet adds a page whose vertical layout SheetLayout later finds by
 * casting the sheet's layout. Controls are parented when made, so Qt deletes them with their sheet
 * or dialog. TextOf and SetTextOf convert a box's Qt text to and from std::string.
 */
#include "exporter/forms/zanPageKit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ui/kvrFilenameCombo.h"
#include "ui/uiStrings.h"

namespace pagekit {

namespace {

// The control at the end of the layout's row or column.
template <class T>
T* Placed(QBoxLayout* Layout, T* Control) {
  // Appended with no stretch, so controls sit in the column in the order of the calls.
  Layout->addWidget(Control);
  return Control;
}

}  // namespace

void SetSheetMargins(QLayout* Layout) {
  Layout->setContentsMargins(kSheetMarginX, kSheetMarginY, kSheetMarginX, kSheetMarginY);
}

QStackedWidget* AddPageControl(QWidget* Form) {
  auto* pages = new QStackedWidget(Form);
  pages->setObjectName("pcMain");
  // No margins, so the page control reaches the form's edges. The new column becomes the form's
  // layout, so the form must have no layout yet.
  NewColumn(Form, 0, 0)->addWidget(pages);
  return pages;
}

QStackedWidget* AddPageControl(QWidget* Form, const char* FormName) {
  Form->setObjectName(FormName);
  return AddPageControl(Form);
}

QWidget* NewSheet(QStackedWidget* Pages, const char* Name) {
  auto* sheet = new QWidget(Pages);
  sheet->setObjectName(Name);
  // Sheets take indexes in the order they are made; the first one added becomes the current page.
  Pages->addWidget(sheet);
  return sheet;
}

QWidget* AddSheet(QStackedWidget* Pages, const char* Name) {
  QWidget* sheet = NewSheet(Pages, Name);
  // The column becomes the sheet's layout, which SheetLayout and AddNote later reach through
  // QWidget::layout().
  NewSheetLayout(sheet);
  return sheet;
}

QWidget* AddSheet(QStackedWidget* Pages, const char* Name, QVBoxLayout*& Layout) {
  QWidget* sheet = NewSheet(Pages, Name);
  Layout = NewSheetLayout(sheet);
  return sheet;
}

QVBoxLayout* NewSheetLayout(QWidget* Sheet) {
  auto* layout = new QVBoxLayout(Sheet);
  SetSheetMargins(layout);
  return layout;
}

QVBoxLayout* NewColumn(QWidget* Parent, int MarginX, int MarginY) {
  auto* column = new QVBoxLayout(Parent);
  column->setContentsMargins(MarginX, MarginY, MarginX, MarginY);
  return column;
}

// An unchecked cast, valid only for a layout made by NewSheetLayout or NewColumn; a sheet with no
// layout gives null.
QVBoxLayout* SheetLayout(QWidget* Sheet) { return static_cast<QVBoxLayout*>(Sheet->layout()); }

void SetName(QWidget* Control, const char* Name) {
  // A null name leaves the object name unset, so a lookup by name cannot find the control.
  if (Name) Control->setObjectName(Name);
}

void AddToSheet(QWidget* Sheet, QWidget* Control) { SheetLayout(Sheet)->addWidget(Control); }

QLabel* NewLabel(QWidget* Parent, const char* Name, const char* Text, bool Wrap) {
  // The caption converts from UTF-8 through QString's const char* constructor.
  auto* label = new QLabel(Text, Parent);
  SetName(label, Name);
  label->setWordWrap(Wrap);
  return label;
}

QLabel* AddLabel(QWidget* Sheet, QBoxLayout* Layout, const char* Name, const char* Text, bool Wrap) {
  return Placed(Layout, NewLabel(Sheet, Name, Text, Wrap));
}

// Goes into the sheet's own column, so the sheet must have a layout from AddSheet or
// NewSheetLayout.
QLabel* AddNote(QWidget* Sheet, const char* Text) { return AddLabel(Sheet, SheetLayout(Sheet), nullptr, Text, true); }

QLineEdit* NewEdit(QWidget* Parent, const char* Name, bool Password) {
  auto* edit = new QLineEdit(Parent);
  SetName(edit, Name);
  // Only the display is masked; text(), which TextOf reads, returns what was typed.
  if (Password) edit->setEchoMode(QLineEdit::Password);
  return edit;
}

QLineEdit* AddEdit(QWidget* Sheet, QBoxLayout* Layout, const char* Name, bool Password) {
  return Placed(Layout, NewEdit(Sheet, Name, Password));
}

QComboBox* NewCombo(QWidget* Parent, const char* Name, bool Editable) {
  auto* combo = new QComboBox(Parent);
  SetName(combo, Name);
  combo->setEditable(Editable);
  if (Editable) combo->setInsertPolicy(QComboBox::NoInsert);
  return combo;
}

QComboBox* AddCombo(QWidget* Sheet, QBoxLayout* Layout, const char* Name, bool Editable) {
  return Placed(Layout, NewCombo(Sheet, Name, Editable));
}

QComboBox* NewWideCombo(QWidget* Parent, const char* Name, bool Editable) {
  QComboBox* combo = NewCombo(Parent, Name, Editable);
  // Expanding across and Fixed down: in a row it takes the room other controls leave, and its
  // height stays at its size hint.
  combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return combo;
}

QComboBox* NewHistoryCombo(QWidget* Parent) { return NewCombo(Parent, nullptr, true); }

TkvrFilenameCombo* NewFilenameBox(QWidget* Parent, const char* Name, const char* BrowseCaption,
                                  const char* EmptyText) {
  auto* box = new TkvrFilenameCombo(Parent);
  SetName(box, Name);
  box->SetBrowseButtonCaption(BrowseCaption);
  box->SetEmptySelectionText(EmptyText);
  return box;
}

QCheckBox* NewCheck(QWidget* Parent, const char* Name, const char* Caption) {
  auto* check = new QCheckBox(Caption, Parent);
  SetName(check, Name);
  return check;
}

QCheckBox* AddCheck(QWidget* Sheet, QBoxLayout* Layout, const char* Name, const char* Caption) {
  return Placed(Layout, NewCheck(Sheet, Name, Caption));
}

QGroupBox* NewRadioGroup(QWidget* Parent, const char* Name, const char* Caption,
                         std::initializer_list<const char*> Items, int Preset, QRadioButton** Buttons) {
  auto* group = new QGroupBox(Caption, Parent);
  SetName(group, Name);
  // The buttons share the group as parent, and radio buttons are auto-exclusive among siblings, so
  // at most one stays checked.
  auto* layout = new QVBoxLayout(group);
  int i = 0;
  for (const char* item : Items) {
    auto* button = new QRadioButton(item, group);
    // Example: items {"A", "B", "C"} with Preset 1 checks only B; -1, or any index past the end,
    // leaves every button unchecked.
    button->setChecked(i == Preset);
    layout->addWidget(button);
    // Buttons must have room for one pointer per item; it is filled by index.
    if (Buttons) Buttons[i] = button;
    ++i;
  }
  return group;
}

std::tuple<QLabel*, QLineEdit*, QLabel*, QLineEdit*, QCheckBox*> AddLoginGrid(QWidget* Sheet, QBoxLayout* Layout) {
  constexpr int kLabelWidth = 90;
  constexpr int kBoxWidth = 161;
  QLabel* userLabel = NewLabel(Sheet, "lblUsername", "Username:");
  QLineEdit* user = NewEdit(Sheet, "ebUsername");
  QLabel* passwordLabel = NewLabel(Sheet, "lblPassword", "Password:");
  QLineEdit* password = NewEdit(Sheet, "ebPassword", true);
  QCheckBox* remember = NewCheck(Sheet, "chkRememberPassword", "&Remember password");
  // Created without a parent; addLayout below adopts it into Layout.
  auto* grid = new QGridLayout();
  // Column 0 holds the labels, at least 90 px wide, and column 1 the boxes, at least 161 px. The
  // remember box below spans columns 1 and 2.
  grid->setColumnMinimumWidth(0, kLabelWidth);
  grid->addWidget(userLabel, 0, 0);
  grid->addWidget(user, 0, 1);
  grid->addWidget(passwordLabel, 1, 0);
  grid->addWidget(password, 1, 1);
  user->setMinimumWidth(kBoxWidth);
  password->setMinimumWidth(kBoxWidth);
  grid->addWidget(remember, 2, 1, 1, 2);
  // The boxes keep their width; what the page has more goes to the right of them.
  grid->setColumnStretch(2, 1);
  Layout->addLayout(grid);
  // Same order as TLoginColumn, so one std::tie serves both builders.
  return {userLabel, user, passwordLabel, password, remember};
}

TLoginColumn AddLoginColumn(QWidget* Sheet, QBoxLayout* Layout, const char* UserLabelName,
                            const char* PasswordLabelName, const char* RememberCaption, bool WrapLabels) {
  // Unlike the grid, each label sits above its box, and no minimum widths are set.
  QLabel* userLabel = AddLabel(Sheet, Layout, UserLabelName, "Username:", WrapLabels);
  QLineEdit* user = AddEdit(Sheet, Layout, "ebUsername");
  QLabel* passwordLabel = AddLabel(Sheet, Layout, PasswordLabelName, "Password:", WrapLabels);
  QLineEdit* password = AddEdit(Sheet, Layout, "ebPassword", true);
  QCheckBox* remember = AddCheck(Sheet, Layout, "chkRememberPassword", RememberCaption);
  return {userLabel, user, passwordLabel, password, remember};
}

TDatabaseChoice AddDatabaseChoice(QWidget* Sheet, QBoxLayout* Layout, const TDatabaseChoiceNames& Names) {
  QLabel* serverLabel = AddLabel(Sheet, Layout, Names.ServerLabel, Names.ServerCaption);
  QComboBox* server = AddCombo(Sheet, Layout, Names.Server, true);
  QLabel* databaseLabel = AddLabel(Sheet, Layout, Names.DatabaseLabel, Names.DatabaseCaption);
  QComboBox* database = AddCombo(Sheet, Layout, Names.Database, true);
  // A buddy lets the label's & mnemonic focus its box; a caption without an & gives no shortcut.
  serverLabel->setBuddy(server);
  databaseLabel->setBuddy(database);
  return {serverLabel, server, databaseLabel, database};
}

QPushButton* AddBrowseRow(QWidget* Parent, QBoxLayout* Layout, QWidget* Box, const char* ButtonName) {
  // The button's parent is Parent; Box is made by the caller and only placed here.
  auto* button = new QPushButton("&Browse...", Parent);
  SetName(button, ButtonName);
  auto* row = new QHBoxLayout();
  row->addWidget(Box, 1);
  row->addWidget(button);
  Layout->addLayout(row);
  return button;
}

QHBoxLayout* AddButtonRow(QBoxLayout* Layout) {
  // Added to Layout at once, so the row is owned before the caller fills it.
  auto* row = new QHBoxLayout();
  Layout->addLayout(row);
  return row;
}

QPushButton* NewActionButton(QWidget* Parent, QAction* Action, const char* Name) {
  auto* button = new QPushButton(Action->text(), Parent);
  SetName(button, Name);
  // clicked carries a checked flag that trigger does not take; Qt drops the argument.
  QObject::connect(button, &QPushButton::clicked, Action, &QAction::trigger);
  // Only the enabled state follows the action, updated when changed fires; the caption is copied
  // once, above. With the button as context, the connection goes away with the button.
  QObject::connect(Action, &QAction::changed, button, [button, Action] { button->setEnabled(Action->isEnabled()); });
  return button;
}

QHBoxLayout* AddOkCancelRow(QDialog* Dialog, QBoxLayout* Layout, QAction* Action, QPushButton*& OK,
                            QPushButton*& Cancel) {
  OK = NewActionButton(Dialog, Action, "btnOK");
  // As default button, Enter clicks OK, which only triggers Action; the action decides whether the
  // dialog closes.
  OK->setDefault(true);
  Cancel = new QPushButton("Cancel", Dialog);
  SetName(Cancel, "btnCancel");
  QHBoxLayout* row = AddButtonRow(Layout);
  // The leading stretch pushes OK and Cancel to the right edge.
  row->addStretch(1);
  row->addWidget(OK);
  row->addWidget(Cancel);
  // Unlike OK, Cancel rejects the dialog directly.
  QObject::connect(Cancel, &QPushButton::clicked, Dialog, &QDialog::reject);
  return row;
}

std::string TextOf(const QLineEdit* Edit) { return FromQString(Edit->text()); }
// Uses currentText, which for an editable box is the typed text rather than necessarily an item.
std::string TextOf(const QComboBox* Combo) { return FromQString(Combo->currentText()); }
void SetTextOf(QLineEdit* Edit, const std::string& Text) { Edit->setText(ToQString(Text)); }
// setEditText writes the line edit's text without choosing an item.
void SetTextOf(QComboBox* Combo, const std::string& Text) { Combo->setEditText(ToQString(Text)); }

}  // namespace pagekit
