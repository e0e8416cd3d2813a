/*
 * Builds a non-modal, stay-on-top find box that gathers a query and passes each search request to
 * whoever set OnFindNext or OnMarkAll. The dialog runs no search itself. The caller reads the
 * query back through FindText, SelectedField, the option getters and SearchKey. After each Find
 * Next or Mark All click, the text is moved to the head of FHistory. LoadHistory fills that list
 * from the registry and SaveHistory, which the destructor also calls, writes it back.
 * UpdateActions runs on every edit of the text and on each show, and OnUpdateActions may narrow
 * which buttons stay enabled.
 */
#include "capture/app/forms/FindDialogFrm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "components/records/zanRegPaths.h"
#include "components/base/settings/zanHistoryList.h"
#include "platform/classes.h"
#include "platform/codepage.h"
#include "platform/memtable/memtable.h"

namespace {
// The rest of the program holds text as Cp1252 in std::string while Qt holds UTF-8, so every
// crossing goes through codepage in one direction or the other.
QString FindDialogFrmToQ(const std::string& s) { return QString::fromStdString(codepage::Cp1252ToUtf8(s)); }
std::string FindDialogFrmFromQ(const QString& s) { return codepage::Utf8ToCp1252(s.toStdString()); }
// The history lives in a "Find" subkey under the program's history-lists key, shared by
// LoadHistory and SaveHistory.
std::string FindHistoryKey() { return GetAppRegKeyHistoryLists() + "\\Find"; }
}  // namespace

TFindDialogForm::TFindDialogForm(QWidget* Parent)
    : QDialog(Parent, Qt::Tool | Qt::WindowStaysOnTopHint), FHistory(std::make_unique<TStringList>()) {
  setObjectName("FindDialogForm");
  setWindowTitle("Find");
  setModal(false);
  cboFindText = new QComboBox(this);
  cboFindText->setObjectName("cboFindText");
  cboFindText->setEditable(true);
  // NoInsert keeps Enter from adding the typed text to the drop-down; only Searched and
  // RefillHistoryList change the list, so it mirrors FHistory exactly.
  cboFindText->setInsertPolicy(QComboBox::NoInsert);
  cbTargetField = new QComboBox(this);
  cbTargetField->setObjectName("cbTargetField");
  chkMatchWholeWords = new QCheckBox("Match &whole words", this);
  chkMatchWholeWords->setObjectName("chkMatchWholeWords");
  chkMatchCase = new QCheckBox("Match &case", this);
  chkMatchCase->setObjectName("chkMatchCase");
  chkRegularExpression = new QCheckBox("Regular &expression", this);
  chkRegularExpression->setObjectName("chkRegularExpression");
  auto* direction = new QGroupBox("Direction:", this);
  direction->setObjectName("rgrpDirection");
  rgrpDirection = new QButtonGroup(direction);
  rbUp = new QRadioButton("&Up", direction);
  rbDown = new QRadioButton("&Down", direction);
  // The ids 0 and 1 give the group a numeric value for the direction, matching SearchUp's two
  // states.
  rgrpDirection->addButton(rbUp, 0);
  rgrpDirection->addButton(rbDown, 1);
  // Down is the starting direction; SetSearchUp can change it later.
  rbDown->setChecked(true);
  auto* dirLayout = new QVBoxLayout(direction);
  dirLayout->addWidget(rbUp);
  dirLayout->addWidget(rbDown);
  btnFindNext = new QPushButton("&Find Next", this);
  btnFindNext->setObjectName("btnFindNext");
  // As the default button, Find Next takes Enter pressed in the text box.
  btnFindNext->setDefault(true);
  btnMarkAll = new QPushButton("&Mark All", this);
  btnMarkAll->setObjectName("btnMarkAll");
  btnClose = new QPushButton("Close", this);
  btnClose->setObjectName("btnClose");

  auto* grid = new QGridLayout(this);
  auto* findLabel = new QLabel("F&ind what:", this);
  findLabel->setBuddy(cboFindText);
  auto* fieldLabel = new QLabel("In field:", this);
  fieldLabel->setBuddy(cbTargetField);
  grid->addWidget(findLabel, 0, 0);
  grid->addWidget(cboFindText, 0, 1);
  grid->addWidget(fieldLabel, 1, 0);
  grid->addWidget(cbTargetField, 1, 1);
  auto* checks = new QVBoxLayout;
  checks->addWidget(chkMatchWholeWords);
  checks->addWidget(chkMatchCase);
  checks->addWidget(chkRegularExpression);
  grid->addLayout(checks, 2, 0, 1, 1);
  grid->addWidget(direction, 2, 1);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(btnFindNext);
  buttons->addWidget(btnMarkAll);
  buttons->addWidget(btnClose);
  buttons->addStretch();
  grid->addLayout(buttons, 0, 2, 3, 1);

  // The handler runs first and Searched only after it, so the text reaches the history even when
  // no handler is set, but not when the handler throws.
  connect(btnFindNext, &QPushButton::clicked, this, [this] {
    if (OnFindNext) OnFindNext(this);
    Searched();
  });
  connect(btnMarkAll, &QPushButton::clicked, this, [this] {
    if (OnMarkAll) OnMarkAll(this);
    Searched();
  });
  // Close only hides the non-modal dialog; the form lives on with its history until it is
  // destroyed.
  connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
  // The buttons follow every keystroke, so clearing the text greys them out at once.
  connect(cboFindText, &QComboBox::editTextChanged, this, [this] { UpdateActions(); });
  // Sets the first button states for the empty text before the dialog is ever shown.
  UpdateActions();
}

TFindDialogForm::~TFindDialogForm() {
  try {
    // The history is written on destruction so that searches made during the session survive to
    // the next start.
    SaveHistory();
  } catch (...) {
    // The history is a convenience: a registry that cannot be written must not stop the exit.
  }
}

void TFindDialogForm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // The text is selected on every show, so typing after reopening the box replaces the previous
  // search.
  FocusFindText();
  // Showing asks the window again, since its answer (for example an empty table) may have changed
  // while the box was hidden.
  UpdateActions();
}

void TFindDialogForm::FocusFindText() {
  cboFindText->setFocus();
  if (cboFindText->lineEdit()) cboFindText->lineEdit()->selectAll();
}

void TFindDialogForm::UpdateActions() {
  // Both flags start from the text alone; the handler is consulted only when there is text, so
  // empty text disables both buttons whatever the handler would say.
  const bool hasText = !cboFindText->currentText().isEmpty();
  bool canFindNext = hasText, canMarkAll = hasText;
  if (hasText && OnUpdateActions) OnUpdateActions(this, canFindNext, canMarkAll);
  // The AND with hasText is redundant while both flags start as hasText, but it keeps empty text
  // from enabling a button even if the handler sets a flag to true.
  btnFindNext->setEnabled(hasText && canFindNext);
  btnMarkAll->setEnabled(hasText && canMarkAll);
}

void TFindDialogForm::Searched() {
  // PromoteHistoryItem moves or inserts the text at the front and trims the list to 24 entries;
  // the combo is refilled only when it reports a change, so repeating the top entry costs nothing.
  if (PromoteHistoryItem(FindText(), *FHistory, HistoryLimit)) RefillHistoryList();
}

void TFindDialogForm::RefillHistoryList() {
  // clear() would wipe the edit text, so the current text is kept and put back after refilling.
  const QString text = cboFindText->currentText();
  // Signals stay blocked so clearing and refilling do not fire editTextChanged and run
  // UpdateActions on the transient empty text.
  cboFindText->blockSignals(true);
  cboFindText->clear();
  for (int i = 0; i < FHistory->Count(); ++i) cboFindText->addItem(FindDialogFrmToQ(FHistory->Strings(i)));
  cboFindText->setEditText(text);
  cboFindText->blockSignals(false);
}

void TFindDialogForm::SetFields(const std::vector<TFieldChoice>& List) {
  cbTargetField->clear();
  for (const auto& [name, field] : List)
    cbTargetField->addItem(FindDialogFrmToQ(name), QVariant::fromValue(reinterpret_cast<quintptr>(field)));
  // The first entry becomes current, so a non-empty list never leaves the field unchosen.
  if (!List.empty()) cbTargetField->setCurrentIndex(0);
}

std::string TFindDialogForm::FindText() const { return FindDialogFrmFromQ(cboFindText->currentText()); }
void TFindDialogForm::SetFindText(const std::string& Text) { cboFindText->setEditText(FindDialogFrmToQ(Text)); }

memtable::TField* TFindDialogForm::SelectedField() const {
  // An empty field list gives index -1, which reads as "no field", the same as the "All fields"
  // entry's null pointer.
  if (cbTargetField->currentIndex() < 0) return nullptr;
  return reinterpret_cast<memtable::TField*>(cbTargetField->currentData().value<quintptr>());
}

bool TFindDialogForm::MatchWholeWords() const { return chkMatchWholeWords->isChecked(); }
bool TFindDialogForm::MatchCase() const { return chkMatchCase->isChecked(); }
bool TFindDialogForm::RegularExpression() const { return chkRegularExpression->isChecked(); }
bool TFindDialogForm::SearchUp() const { return rbUp->isChecked(); }
void TFindDialogForm::SetSearchUp(bool Value) { (Value ? rbUp : rbDown)->setChecked(true); }

std::string TFindDialogForm::SearchKey() const {
  // A table field's number is its place in the table from 1, so that 0 stays "All fields".
  const memtable::TField* field = SelectedField();
  // A field at Index 3 gives id 4; no field gives 0, so the two cases never collide.
  const int id = field ? field->Index() + 1 : 0;
  // With text "smith" in field id 4 and only Match case ticked, the key is "smith\r\n4\r\n010",
  // the three flags in the order whole words, case, regular expression.
  std::string key = FindText() + "\r\n" + std::to_string(id) + "\r\n";
  key += MatchWholeWords() ? '1' : '0';
  key += MatchCase() ? '1' : '0';
  key += RegularExpression() ? '1' : '0';
  return key;
}

void TFindDialogForm::LoadHistory() {
  // Replaces the in-memory list with the stored one, then mirrors it into the drop-down while
  // keeping the typed text.
  LoadHistoryList(FindHistoryKey(), *FHistory);
  RefillHistoryList();
}

// At most HistoryLimit entries are written, matching the limit used when promoting.
void TFindDialogForm::SaveHistory() { SaveHistoryList(FindHistoryKey(), *FHistory, HistoryLimit); }
