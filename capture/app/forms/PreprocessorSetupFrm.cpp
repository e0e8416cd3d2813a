/*
 * Keeps the preprocessing script as a vector of owned instruction copies (FLines) that matches the
 * rows of lbScript one for one, so row i always shows FLines[i]. Every edit changes both in step:
 * new and changed instructions come from the TPrepExpForm dialog, groups are separator lines, and
 * script files are read into a separate script before they reach the list. ActionListUpdate runs
 * after each change and enables only the actions that fit the current count and selection.
 * LoadScript and StoreScript copy instructions in and out, and a test run gives the page's own
 * preprocessor a fresh copy of the list, with line ends converted both ways.
 */
#include "capture/app/forms/PreprocessorSetupFrm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "capture/app/forms/PrepExpFrm.h"
#include "capture/parser/preprocessor/LVEPreprocessor.h"
#include "platform/exception.h"
#include "ui/kvrFileDialogs.h"
#include "ui/uiStrings.h"

namespace {

// No escaping is done, so a quote inside Text shows as it is.
std::string Quoted(const std::string& Text) { return "\"" + Text + "\""; }

// Memos hold LF line ends; the script sees the CR LF of the program's texts.
std::string ToProgramLines(const QString& Text) {
  // Puts a CR before each LF, so "a\nb" becomes "a\r\nb"; any CR already in the text is copied
  // unchanged.
  std::string Result;
  for (char C : FromQString(Text)) {
    if (C == '\n') Result += '\r';
    Result += C;
  }
  return Result;
}

// Both CR LF and a lone CR become a single LF, and a lone LF is copied as it is: "a\r\nb\rc" gives
// "a\nb\nc".
QString ToMemoLines(const std::string& Text) {
  std::string Result;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '\r') {
      Result += '\n';
      // Skips the LF of a CR LF pair so that the pair makes one line break, not two; the bound
      // check keeps a CR at the very end from reading past the text.
      if (i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
    } else {
      Result += Text[i];
    }
  }
  return ToQString(Result);
}

// The list owns its own instances, so editing a line never touches the script it was loaded from,
// and the script never sees a line of the list.
std::unique_ptr<TPreprocessorInstruction> CopyOf(const TPreprocessorInstruction& Instruction) {
  auto Copy = std::make_unique<TPreprocessorInstruction>();
  Copy->Assign(&Instruction);
  return Copy;
}

// The button takes its text and enabled state from the action, so disabling an action also
// disables its button; expanding width makes every button in a column equally wide.
QToolButton* ActionButton(QWidget* Parent, QAction* Action, const char* Name) {
  auto* Button = new QToolButton(Parent);
  Button->setObjectName(Name);
  Button->setDefaultAction(Action);
  Button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  Button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return Button;
}

}  // namespace

// A regular expression shows between slashes and a plain one between quotes. For example, a regex
// Replace of a+ with b that matches case reads: Replace /a+/ (match case) with "b". Kinds that are
// not listed give an empty string.
std::string PreprocessorInstructionDisplayText(const TPreprocessorInstruction& Instruction) {
  std::string E = (Instruction.Options() & poRegularExpression) ? "/" + Instruction.GetExpression() + "/"
                                                               : Quoted(Instruction.GetExpression());
  if (Instruction.Options() & poMatchCase) E += " (match case)";
  switch (Instruction.InstructionType) {
    case pitPreserve: return "Preserve " + E;
    // The Begin Group line, whatever its expression, shows as dashes.
    case pitExecute: return "---------";
    case pitReplace: return "Replace " + E + " with " + Quoted(Instruction.Argument);
    case pitDelete: return "Delete " + E;
    case pitDeleteData: return "Delete label and data " + E;
    case pitInsertBefore: return "Insert " + Quoted(Instruction.Argument) + " before " + E;
    case pitInsertAfter: return "Insert " + Quoted(Instruction.Argument) + " after " + E;
    case pitTrimBefore: return "Trim before first " + E;
    case pitTrimAfter: return "Trim after last " + E;
    default: return {};
  }
}

// FPreprocessor is used only by the test run; LoadScript and StoreScript are what share the script
// with the rest of the program.
TPreprocessorSetupForm::TPreprocessorSetupForm(QWidget* Parent, TPrepExpForm* ExpForm)
    : QWidget(Parent), FExpForm(ExpForm), FPreprocessor(std::make_unique<TPreprocessor>()) {
  setObjectName("PreprocessorSetupForm");
  setWindowTitle("Preprocessor Setup");
  // The page's own dialog is a child widget, so Qt deletes it together with the page.
  if (!FExpForm) FExpForm = new TPrepExpForm(this);

  chkEnabled = new QCheckBox("&Run Script Before Every Capture", this);
  chkEnabled->setObjectName("chkEnabled");
  chkEnabled->setChecked(true);
  lbScript = new QListWidget(this);
  lbScript->setObjectName("lbScript");
  // Every action works on currentRow only.
  lbScript->setSelectionMode(QAbstractItemView::SingleSelection);

  auto NewAction = [this](const char* Text, const char* Name) {
    auto* Action = new QAction(Text, this);
    Action->setObjectName(Name);
    return Action;
  };
  actNewAction = NewAction("&Add New Action", "actNewAction");
  actBeginGroup = NewAction("Begin New &Group", "actBeginGroup");
  actMoveUp = NewAction("Move Up", "actMoveUp");
  actMoveDown = NewAction("Move Down", "actMoveDown");
  actModify = NewAction("Modify", "actModify");
  actDelete = NewAction("Delete", "actDelete");
  actClear = NewAction("Clear", "actClear");
  actLoadScript = NewAction("Load...", "actLoadScript");
  actLoadScript->setToolTip("Load a previously saved script");
  actSaveScriptAs = NewAction("Save As...", "actSaveScriptAs");
  actAppendScript = NewAction("A&ppend...", "actAppendScript");
  actAppendScript->setToolTip("Appending an existing script to this one");
  actRunTest = NewAction("Run &Test", "actRunTest");
  actClearTestData = NewAction("Clear Test", "actClearTestData");
  actAcceptChanges = NewAction("OK", "actAcceptChanges");
  actAbandonChanges = NewAction("Cancel", "actAbandonChanges");

  connect(actNewAction, &QAction::triggered, this, [this] { NewActionExecute(); });
  connect(actBeginGroup, &QAction::triggered, this, [this] { BeginGroupExecute(); });
  connect(actMoveUp, &QAction::triggered, this, [this] { MoveExecute(-1); });
  connect(actMoveDown, &QAction::triggered, this, [this] { MoveExecute(1); });
  connect(actModify, &QAction::triggered, this, [this] { ModifyExecute(); });
  connect(actDelete, &QAction::triggered, this, [this] { DeleteExecute(); });
  connect(actClear, &QAction::triggered, this, [this] { ClearExecute(); });
  connect(actLoadScript, &QAction::triggered, this, [this] { LoadScriptExecute(false); });
  connect(actAppendScript, &QAction::triggered, this, [this] { LoadScriptExecute(true); });
  connect(actSaveScriptAs, &QAction::triggered, this, [this] { SaveScriptAsExecute(); });
  connect(actRunTest, &QAction::triggered, this, [this] { RunTestExecute(); });
  connect(actClearTestData, &QAction::triggered, this, [this] {
    memTestInput->clear();
    memTestResults->clear();
  });
  // Each change of row recomputes which actions are enabled.
  connect(lbScript, &QListWidget::currentRowChanged, this, [this] { ActionListUpdate(); });
  // Opens only when Modify is enabled, so a double-click on a group separator or a stale row does
  // nothing.
  connect(lbScript, &QListWidget::itemDoubleClicked, this, [this] {
    if (actModify->isEnabled()) actModify->trigger();
  });

  memTestInput = new QPlainTextEdit(this);
  memTestInput->setObjectName("memTestInput");
  memTestResults = new QPlainTextEdit(this);
  memTestResults->setObjectName("memTestResults");
  // Only RunTestExecute writes the results.
  memTestResults->setReadOnly(true);

  // Both dialogs share one filter; a file name typed without an extension gets ".pqf".
  const QString Filter = ToQtFileFilter(ScriptFileFilter);
  OpenDialog = new QFileDialog(this);
  OpenDialog->setObjectName("OpenDialog");
  OpenDialog->setOption(QFileDialog::DontUseNativeDialog, true);
  OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog->setFileMode(QFileDialog::ExistingFile);
  OpenDialog->setNameFilter(Filter);
  OpenDialog->setDefaultSuffix("pqf");
  SaveDialog = new QFileDialog(this);
  SaveDialog->setObjectName("SaveDialog");
  SaveDialog->setOption(QFileDialog::DontUseNativeDialog, true);
  SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog->setFileMode(QFileDialog::AnyFile);
  SaveDialog->setNameFilter(Filter);
  SaveDialog->setDefaultSuffix("pqf");
  SaveDialog->setWindowTitle("Save As");

  auto* Edit = new QVBoxLayout;
  Edit->addWidget(ActionButton(this, actNewAction, "btnNewAction"));
  Edit->addWidget(ActionButton(this, actBeginGroup, "btnBeginGroup"));
  Edit->addWidget(ActionButton(this, actModify, "btnModify"));
  Edit->addWidget(ActionButton(this, actMoveUp, "btnMoveUp"));
  Edit->addWidget(ActionButton(this, actMoveDown, "btnMoveDown"));
  Edit->addWidget(ActionButton(this, actDelete, "btnDelete"));
  Edit->addWidget(ActionButton(this, actClear, "btnClear"));
  auto* Files = new QGroupBox("Script Files", this);
  auto* FilesLayout = new QVBoxLayout(Files);
  FilesLayout->addWidget(ActionButton(Files, actLoadScript, "btnLoadScript"));
  FilesLayout->addWidget(ActionButton(Files, actSaveScriptAs, "btnSaveScriptAs"));
  FilesLayout->addWidget(ActionButton(Files, actAppendScript, "btnAppendScript"));
  Edit->addWidget(Files);
  Edit->addStretch();
  auto* Top = new QHBoxLayout;
  Top->addWidget(lbScript, 1);
  Top->addLayout(Edit);

  auto* Test = new QGridLayout;
  Test->addWidget(new QLabel("Test Input", this), 0, 0);
  Test->addWidget(new QLabel("Test Results", this), 0, 1);
  Test->addWidget(memTestInput, 1, 0);
  Test->addWidget(memTestResults, 1, 1);
  auto* TestButtons = new QHBoxLayout;
  TestButtons->addStretch();
  TestButtons->addWidget(ActionButton(this, actRunTest, "btnRunTest"));
  TestButtons->addWidget(ActionButton(this, actClearTestData, "btnClearTestData"));
  Test->addLayout(TestButtons, 2, 0, 1, 2);

  auto* Layout = new QVBoxLayout(this);
  Layout->addWidget(chkEnabled);
  Layout->addLayout(Top, 2);
  Layout->addLayout(Test, 1);
  // Runs last, so that with the empty list Begin Group, Modify, Delete, Move and Save As start
  // disabled, while Add New Action is always enabled.
  ActionListUpdate();
}

TPreprocessorSetupForm::~TPreprocessorSetupForm() = default;

void TPreprocessorSetupForm::SetRunBeforeCapture(bool Value) { chkEnabled->setChecked(Value); }
bool TPreprocessorSetupForm::GetRunBeforeCapture() const { return chkEnabled->isChecked(); }

// Adds the row and the instruction together so the two stay in step; it does not refresh the
// actions, so each caller calls ActionListUpdate.
void TPreprocessorSetupForm::AppendLine(std::unique_ptr<TPreprocessorInstruction> Instruction) {
  lbScript->addItem(ToQString(PreprocessorInstructionDisplayText(*Instruction)));
  FLines.push_back(std::move(Instruction));
}

// setCurrentRow signals only when the row actually changes, so the explicit update covers
// reselecting the same row.
void TPreprocessorSetupForm::SelectLine(int Index) {
  lbScript->setCurrentRow(Index);
  ActionListUpdate();
}

void TPreprocessorSetupForm::LoadScript(const TPreprocessorScript& Script) {
  // Clearing first makes a load replace the list rather than add to it.
  ClearExecute();
  for (int i = 0; i < Script.Count(); ++i) AppendLine(CopyOf(*Script.GetInstruction(i)));
  ActionListUpdate();
}

void TPreprocessorSetupForm::StoreScript(TPreprocessorScript& Script) const {
  // Each AddInstruction gets a copy of its line, so the script and the page never share
  // instruction objects.
  Script.Clear();
  for (const auto& Line : FLines) Script.AddInstruction()->Assign(Line.get());
}

// Only the flag and the results are reset; the test input and the script list stay.
void TPreprocessorSetupForm::ResetPage() {
  Visited = false;
  memTestResults->clear();
}

// Example: with 3 lines and row 2 selected, Move Up is on and Move Down is off (2 < 2 fails); with
// no selection (row -1), only Begin Group and Save As can be on, and only when lines exist.
void TPreprocessorSetupForm::ActionListUpdate() {
  const int Count = LineCount();
  const int Index = lbScript->currentRow();
  const bool Selected = Index >= 0 && Index < Count;
  actBeginGroup->setEnabled(Count > 0);
  // Group separators can't be modified; Selected is tested first, so FLines is never indexed with
  // -1.
  actModify->setEnabled(Selected && FLines[static_cast<size_t>(Index)]->InstructionType != pitExecute);
  actDelete->setEnabled(Selected);
  actMoveUp->setEnabled(Selected && Index > 0);
  actMoveDown->setEnabled(Selected && Index < Count - 1);
  actSaveScriptAs->setEnabled(Count > 0);
}

// The dialog supplies the check boxes and the action as they were last left; on Cancel nothing is
// appended.
void TPreprocessorSetupForm::NewActionExecute() {
  std::string Expression, Replacement;
  uint8_t Options = 0;
  int ActionIndex = 0;
  if (!FExpForm->NewPreprocessorAction(Expression, Replacement, Options, ActionIndex)) return;
  AppendLine(TPreprocessorInstruction::CreateWith(TPrepExpForm::ActionIndexToKind(ActionIndex), Options,
                                                  Replacement, Expression));
  ActionListUpdate();
}

// The separator always goes at the end of the list, whatever row is selected.
void TPreprocessorSetupForm::BeginGroupExecute() {
  AppendLine(TPreprocessorInstruction::CreateWith(pitExecute, 0, "", ""));
  ActionListUpdate();
}

void TPreprocessorSetupForm::ModifyExecute() {
  // Refreshes the enabled state first, so a call with no selection or on a separator returns
  // without opening the dialog.
  ActionListUpdate();
  if (!actModify->isEnabled()) return;
  const int Index = lbScript->currentRow();
  TPreprocessorInstruction& Instruction = *FLines[static_cast<size_t>(Index)];
  std::string Expression = Instruction.GetExpression();
  std::string Replacement = Instruction.Argument;
  uint8_t Options = Instruction.Options();
  int ActionIndex = TPrepExpForm::KindToActionIndex(Instruction.InstructionType);
  // On Cancel the instruction stays as it was; on OK all four values are written back and only
  // that row's text is redrawn.
  if (!FExpForm->EditPreprocessorAction(Expression, Replacement, Options, ActionIndex)) return;
  Instruction.SetOptions(Options);
  Instruction.SetExpression(Expression);
  Instruction.InstructionType = TPrepExpForm::ActionIndexToKind(ActionIndex);
  Instruction.Argument = Replacement;
  lbScript->item(Index)->setText(ToQString(PreprocessorInstructionDisplayText(Instruction)));
  ActionListUpdate();
}

// After a row is removed, the selection moves to the row that took its place, or to the new last
// row: deleting row 2 of 3 leaves rows 0 and 1 and selects min(2, 1) = 1.
void TPreprocessorSetupForm::DeleteExecute() {
  const int Index = lbScript->currentRow();
  if (Index < 0 || Index >= LineCount()) return;
  // takeItem only detaches the item, so it is deleted here.
  delete lbScript->takeItem(Index);
  FLines.erase(FLines.begin() + Index);
  if (LineCount() > 0) SelectLine(std::min(Index, LineCount() - 1));
  ActionListUpdate();
}

// Delta -1 moves the line up and +1 moves it down. The instruction pointers and the row texts are
// swapped in place, and the moved line stays selected: row 1 with -1 swaps with row 0 and selects
// row 0. A move past either end does nothing.
void TPreprocessorSetupForm::MoveExecute(int Delta) {
  const int Index = lbScript->currentRow();
  const int Other = Index + Delta;
  if (Index < 0 || Index >= LineCount() || Other < 0 || Other >= LineCount()) return;
  std::swap(FLines[static_cast<size_t>(Index)], FLines[static_cast<size_t>(Other)]);
  const QString Text = lbScript->item(Index)->text();
  lbScript->item(Index)->setText(lbScript->item(Other)->text());
  lbScript->item(Other)->setText(Text);
  SelectLine(Other);
}

void TPreprocessorSetupForm::ClearExecute() {
  lbScript->clear();
  FLines.clear();
  ActionListUpdate();
}

void TPreprocessorSetupForm::ShowError(const std::string& Message) {
  QMessageBox::critical(this, QApplication::applicationDisplayName(), ToQString(Message));
}

// Load and Append share one dialog, which is titled "Open" or "Append"; Cancel or an empty
// selection changes nothing.
void TPreprocessorSetupForm::LoadScriptExecute(bool Append) {
  OpenDialog->setWindowTitle(Append ? "Append" : "Open");
  if (OpenDialog->exec() != QDialog::Accepted || OpenDialog->selectedFiles().isEmpty()) return;
  const std::string FileName = FromQString(OpenDialog->selectedFiles().first());
  // Read into a script of its own first, so that a failed read leaves the list as it was.
  TPreprocessorScript Script;
  try {
    Script.LoadFromFile(FileName);
  } catch (const Exception& E) {
    ShowError(E.Message);
    return;
  }
  // A load replaces the list through LoadScript; an append adds copies after the existing lines.
  if (!Append) {
    LoadScript(Script);
    return;
  }
  for (int i = 0; i < Script.Count(); ++i) AppendLine(CopyOf(*Script.GetInstruction(i)));
  ActionListUpdate();
}

void TPreprocessorSetupForm::SaveScriptAsExecute() {
  // The file gets a copy of the list as it is now; both failure and success are reported in a
  // message box.
  if (SaveDialog->exec() != QDialog::Accepted || SaveDialog->selectedFiles().isEmpty()) return;
  const std::string FileName = FromQString(SaveDialog->selectedFiles().first());
  TPreprocessorScript Script;
  StoreScript(Script);
  try {
    Script.SaveToFile(FileName);
  } catch (const Exception& E) {
    ShowError(E.Message);
    return;
  }
  QMessageBox::information(this, QApplication::applicationDisplayName(),
                           ToQString("Script successfully saved to " + FileName));
}

void TPreprocessorSetupForm::RunTestExecute() {
  // The current list is copied in on every run, so unsaved edits are what gets tested.
  StoreScript(FPreprocessor->Script());
  std::string Result;
  try {
    // The memo's LF line ends become CR LF before the script runs, and the result is converted
    // back for display.
    Result = FPreprocessor->Execute(ToProgramLines(memTestInput->toPlainText()));
  } catch (const Exception& E) {
    ShowError(E.Message);
    return;
  }
  // Reached only on success; after an error the results memo keeps its previous text.
  QApplication::beep();
  memTestResults->setPlainText(ToMemoLines(Result));
}
