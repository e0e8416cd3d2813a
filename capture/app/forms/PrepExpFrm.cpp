/*
 * Runs the dialog in which one preprocessor instruction is entered: an expression, its
 * regular-expression and match-case flags, one of eight actions and, for three of them, a string.
 * EditPreprocessorAction fills the controls from its reference arguments, runs the dialog modally,
 * and on OK writes them back and moves the typed texts to the front of their history lists.
 * NewPreprocessorAction starts the same run with empty texts and the current action and check
 * boxes. The constructor reads the two check boxes from the registry and the destructor writes
 * them back, so each new dialog starts as the last one ended.
 */
#include "capture/app/forms/PrepExpFrm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <iterator>

#include "capture/parser/preprocessor/LVEPreprocessor.h"
#include "components/records/zanRegPaths.h"
#include "components/base/text/kvrRegExpr.h"
#include "components/base/settings/zanHistoryList.h"
#include "platform/classes.h"
#include "platform/registry.h"
#include "ui/uiStrings.h"

namespace {

constexpr const char* kActionTexts[] = {
    "Replace with string:", "Delete", "Delete label and following data", "Insert string before:",
    "Insert string after:", "Trim before first", "Trim after last", "Preserve (do nothing)",
};
// Eight entries; index kActionCount - 1, 7, is "Preserve (do nothing)", which out-of-range indexes
// fall back to.
constexpr int kActionCount = static_cast<int>(std::size(kActionTexts));

void ComboToList(const QComboBox& Combo, TStringList& List) {
  List.Clear();
  for (int i = 0; i < Combo.count(); ++i) List.Add(FromQString(Combo.itemText(i)));
}

// The items become the list; the typed text stays.
void ListToCombo(const TStringList& List, QComboBox& Combo) {
  // QComboBox::clear also empties the edit text, so the text is saved here and put back after the
  // items are replaced.
  const QString Text = Combo.currentText();
  Combo.clear();
  for (int i = 0; i < List.Count(); ++i) Combo.addItem(ToQString(List.Strings(i)));
  // With no current item, the edit text set next is not overwritten by the first item.
  Combo.setCurrentIndex(-1);
  Combo.setEditText(Text);
}

void LoadHistory(const std::string& Key, QComboBox& Combo) {
  TStringList List;
  LoadHistoryList(Key, List);
  ListToCombo(List, Combo);
}

// The text goes to the front of the box's list, which keeps the most recent entries, and the
// list is saved when that changed it.
void PromoteAndSave(const std::string& Key, QComboBox& Combo) {
  TStringList List;
  ComboToList(Combo, List);
  // The list holds at most HistoryMax entries; an unchanged list is neither put back into the box
  // nor saved.
  if (!PromoteHistoryItem(FromQString(Combo.currentText()), List, TPrepExpForm::HistoryMax)) return;
  ListToCombo(List, Combo);
  SaveHistoryList(Key, List, TPrepExpForm::HistoryMax);
}

QComboBox* NewHistoryCombo(QWidget* Parent, const char* Name) {
  auto* Combo = new QComboBox(Parent);
  Combo->setObjectName(Name);
  Combo->setEditable(true);
  // Enter does not add the typed text to the list; the history changes only through PromoteAndSave
  // after OK.
  Combo->setInsertPolicy(QComboBox::NoInsert);
  Combo->setDuplicatesEnabled(false);
  Combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return Combo;
}

}  // namespace

std::string PreprocessorExpressionHistoryKey() { return GetAppRegKeyHistoryLists() + "\\PreprocessorExpression"; }
std::string PreprocessorReplaceHistoryKey() { return GetAppRegKeyHistoryLists() + "\\PreprocessorReplace"; }
std::string NewPreprocessorActionKey() { return GetAppRegKeyDialogs() + "\\NewPreprocessorAction"; }

int TPrepExpForm::KindToActionIndex(int Kind) {
  // A kind from pitReplace to pitTrimAfter gives its offset from pitReplace, so pitReplace gives
  // 0; any other kind gives 7, the Preserve entry.
  if (Kind >= pitReplace && Kind <= pitTrimAfter) return Kind - pitReplace;
  return 7;
}

uint8_t TPrepExpForm::ActionIndexToKind(int Index) {
  // Indexes 0 to 6 map back by adding pitReplace; 7, -1 or any other index gives pitPreserve.
  if (Index >= 0 && Index <= 6) return static_cast<uint8_t>(Index + pitReplace);
  return pitPreserve;
}

// 0, 3 and 4 are the replace, insert-before and insert-after actions, the only ones that use the
// string.
bool TPrepExpForm::ActionTakesString(int Index) { return Index == 0 || Index == 3 || Index == 4; }

TPrepExpForm::TPrepExpForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName("PrepExpForm");
  setWindowTitle("Enter Expression and Action");

  auto* lblExpression = new QLabel("Expression", this);
  cbExpression = NewHistoryCombo(this, "cbExpression");
  lblExpression->setBuddy(cbExpression);
  chkRegularExp = new QCheckBox("&Regular Expression", this);
  chkRegularExp->setObjectName("chkRegularExp");
  chkMatchCase = new QCheckBox("Match &Case", this);
  chkMatchCase->setObjectName("chkMatchCase");
  auto* lblAction = new QLabel("Action", this);
  cbAction = new QComboBox(this);
  cbAction->setObjectName("cbAction");
  for (const char* Text : kActionTexts) cbAction->addItem(Text);
  cbAction->setCurrentIndex(0);
  lblReplacement = new QLabel("String", this);
  lblReplacement->setObjectName("lblReplacement");
  cbReplacement = NewHistoryCombo(this, "cbReplacement");

  btnOK = new QPushButton("OK", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  btnHelp = new QPushButton("&Help", this);
  btnHelp->setObjectName("btnHelp");
  // No help file comes with this build.
  btnHelp->setEnabled(false);

  auto* Grid = new QGridLayout;
  Grid->addWidget(lblExpression, 0, 0);
  Grid->addWidget(cbExpression, 0, 1, 1, 2);
  Grid->addWidget(chkRegularExp, 1, 1);
  Grid->addWidget(chkMatchCase, 1, 2);
  Grid->addWidget(lblAction, 2, 0);
  Grid->addWidget(cbAction, 2, 1, 1, 2);
  Grid->addWidget(lblReplacement, 3, 0);
  Grid->addWidget(cbReplacement, 3, 1, 1, 2);
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch();
  Buttons->addWidget(btnOK);
  Buttons->addWidget(btnCancel);
  Buttons->addWidget(btnHelp);
  auto* Layout = new QVBoxLayout(this);
  Layout->addLayout(Grid);
  Layout->addStretch();
  Layout->addLayout(Buttons);
  resize(420, 170);

  // The connection comes after the setCurrentIndex(0) above, so that first selection runs no
  // ActionChanged; the call at the end of the constructor sets the string row instead.
  connect(cbAction, &QComboBox::currentIndexChanged, this, [this] { ActionChanged(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  // The check boxes as the last new instruction left them; a faulty key changes nothing.
  try {
    TRegistry Reg;
    if (Reg.OpenKeyReadOnly(NewPreprocessorActionKey())) {
      if (Reg.ValueExists("UseRegularExpression")) chkRegularExp->setChecked(Reg.ReadInteger("UseRegularExpression") != 0);
      if (Reg.ValueExists("MatchCase")) chkMatchCase->setChecked(Reg.ReadInteger("MatchCase") != 0);
    }
  } catch (const Exception&) {
  }
  ActionChanged();
}

TPrepExpForm::~TPrepExpForm() {
  try {
    TRegistry Reg;
    // Opened with create set to true, so the first dialog to close makes the key.
    if (Reg.OpenKey(NewPreprocessorActionKey(), true)) {
      Reg.WriteInteger("UseRegularExpression", chkRegularExp->isChecked() ? 1 : 0);
      Reg.WriteInteger("MatchCase", chkMatchCase->isChecked() ? 1 : 0);
    }
  } catch (const Exception&) {
  }
}

void TPrepExpForm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Only shows from show() or exec() reload the histories, so each run picks up lists saved by
  // other dialogs; shows caused by the window system keep what the boxes hold.
  if (Event->spontaneous()) return;
  LoadHistory(PreprocessorExpressionHistoryKey(), *cbExpression);
  LoadHistory(PreprocessorReplaceHistoryKey(), *cbReplacement);
  cbExpression->setFocus();
}

void TPrepExpForm::ActionChanged() {
  const bool Takes = ActionTakesString(cbAction->currentIndex());
  lblReplacement->setVisible(Takes);
  cbReplacement->setVisible(Takes);
}

void TPrepExpForm::OKClick() {
  const std::string Expression = FromQString(cbExpression->currentText());
  if (Expression.empty()) {
    QMessageBox::information(this, QApplication::applicationDisplayName(), "Please enter an expression string.");
    return;
  }
  if (chkRegularExp->isChecked()) {
    try {
      TkvrRegExpr RegExpr;
      RegExpr.SetExpression(Expression);
      // Compiling only tests the expression; a failure shows the exception's message and keeps the
      // dialog open.
      RegExpr.Compile();
    } catch (const Exception& E) {
      QMessageBox::critical(this, QApplication::applicationDisplayName(),
                            ToQString("Invalid regular expression: " + E.Message));
      return;
    }
  }
  accept();
}

bool TPrepExpForm::EditPreprocessorAction(std::string& Expression, std::string& Replacement, uint8_t& Options,
                                          int& ActionIndex) {
  cbExpression->setEditText(ToQString(Expression));
  chkRegularExp->setChecked((Options & poRegularExpression) != 0);
  chkMatchCase->setChecked((Options & poMatchCase) != 0);
  // An index outside 0 to 7 selects Preserve; 9 gives 7.
  cbAction->setCurrentIndex(ActionIndex >= 0 && ActionIndex < kActionCount ? ActionIndex : kActionCount - 1);
  // setCurrentIndex emits no change when the index is already current, so the string row is
  // updated here by hand.
  ActionChanged();
  cbReplacement->setEditText(ActionTakesString(cbAction->currentIndex()) ? ToQString(Replacement) : QString());

  // On Cancel no argument is changed and no history is saved.
  if (exec() != QDialog::Accepted) return false;

  Expression = FromQString(cbExpression->currentText());
  // Only the two flag bits are replaced; any other bits of Options pass through.
  Options = static_cast<uint8_t>(Options & ~(poRegularExpression | poMatchCase));
  if (chkRegularExp->isChecked()) Options |= poRegularExpression;
  if (chkMatchCase->isChecked()) Options |= poMatchCase;
  ActionIndex = cbAction->currentIndex();
  const bool Takes = ActionTakesString(ActionIndex);
  // An action without a string returns an empty Replacement, whatever the hidden box holds.
  Replacement = Takes ? FromQString(cbReplacement->currentText()) : std::string();

  PromoteAndSave(PreprocessorExpressionHistoryKey(), *cbExpression);
  // The replacement history only gets the text when the chosen action used it.
  if (Takes) PromoteAndSave(PreprocessorReplaceHistoryKey(), *cbReplacement);
  return true;
}

bool TPrepExpForm::NewPreprocessorAction(std::string& Expression, std::string& Replacement, uint8_t& Options,
                                         int& ActionIndex) {
  Expression.clear();
  Replacement.clear();
  // A new instruction starts with the action left selected by this dialog's last run, or 0 when
  // none is selected.
  ActionIndex = cbAction->currentIndex() >= 0 ? cbAction->currentIndex() : 0;
  Options = 0;
  // The check boxes hold the state read from the registry or left by this dialog's last run.
  if (chkRegularExp->isChecked()) Options |= poRegularExpression;
  if (chkMatchCase->isChecked()) Options |= poMatchCase;
  return EditPreprocessorAction(Expression, Replacement, Options, ActionIndex);
}
