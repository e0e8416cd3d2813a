#pragma once
// The "Preprocessor" page of the options dialog: the preprocessing script as a list of lines,
// one per instruction, with the actions that add, change, group, reorder and delete them, the
// ".pqf" script files, and a test run of the script on a text the user types in.

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QFileDialog;
class QListWidget;
class QPlainTextEdit;
class TPrepExpForm;
class TPreprocessor;
class TPreprocessorInstruction;
class TPreprocessorScript;

// The line that shows the instruction in the list.
std::string PreprocessorInstructionDisplayText(const TPreprocessorInstruction& Instruction);

class TPreprocessorSetupForm : public QWidget {
  Q_OBJECT
public:
  static constexpr const char* ScriptFileFilter = "Lumivox Preprocessor Script (*.pqf)|*.pqf|All files (*.*)|*.*";

  // ExpForm is the program's instruction dialog; without one the page makes its own.
  explicit TPreprocessorSetupForm(QWidget* Parent = nullptr, TPrepExpForm* ExpForm = nullptr);
  ~TPreprocessorSetupForm() override;

  void SetRunBeforeCapture(bool Value);
  bool GetRunBeforeCapture() const;
  // The list becomes copies of the script's instructions.
  void LoadScript(const TPreprocessorScript& Script);
  // The script becomes copies of the list's instructions, in list order.
  void StoreScript(TPreprocessorScript& Script) const;
  void ResetPage();
  void ActionListUpdate();

  int LineCount() const { return static_cast<int>(FLines.size()); }
  TPreprocessorInstruction* LineInstruction(int Index) const { return FLines.at(static_cast<size_t>(Index)).get(); }
  TPrepExpForm* ExpForm() const { return FExpForm; }

  // Set by the options dialog when the user enters the page.
  bool Visited = false;

  QCheckBox* chkEnabled;
  QListWidget* lbScript;
  QAction* actNewAction;
  QAction* actBeginGroup;
  QAction* actMoveUp;
  QAction* actMoveDown;
  QAction* actModify;
  QAction* actDelete;
  QAction* actClear;
  QAction* actLoadScript;
  QAction* actSaveScriptAs;
  QAction* actAppendScript;
  QAction* actRunTest;
  QAction* actClearTestData;
  QAction* actAcceptChanges;
  QAction* actAbandonChanges;
  QPlainTextEdit* memTestInput;
  QPlainTextEdit* memTestResults;
  QFileDialog* OpenDialog;
  QFileDialog* SaveDialog;

private:
  void AppendLine(std::unique_ptr<TPreprocessorInstruction> Instruction);
  void SelectLine(int Index);
  void NewActionExecute();
  void BeginGroupExecute();
  void ModifyExecute();
  void DeleteExecute();
  void MoveExecute(int Delta);
  void ClearExecute();
  void LoadScriptExecute(bool Append);
  void SaveScriptAsExecute();
  void RunTestExecute();
  void ShowError(const std::string& Message);

  TPrepExpForm* FExpForm;
  std::vector<std::unique_ptr<TPreprocessorInstruction>> FLines;
  std::unique_ptr<TPreprocessor> FPreprocessor;
};
