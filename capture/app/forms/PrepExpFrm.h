#pragma once
// The dialog that edits one instruction of the preprocessing script: the expression (with the
// expressions typed before), whether it is a regular expression and matches letter case, the
// action, and the string the action puts in (with the strings typed before) for the actions
// that take one.

#include <QDialog>

#include <cstdint>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class TPrepExpForm : public QDialog {
  Q_OBJECT
public:
  explicit TPrepExpForm(QWidget* Parent = nullptr);
  // Writes the two check boxes' states for the next new instruction.
  ~TPrepExpForm() override;

  // Shows the dialog with the values; true, with them updated, when the user pressed OK.
  bool EditPreprocessorAction(std::string& Expression, std::string& Replacement, uint8_t& Options, int& ActionIndex);
  // The same for a new instruction: the check boxes and the action as last left.
  bool NewPreprocessorAction(std::string& Expression, std::string& Replacement, uint8_t& Options, int& ActionIndex);

  // Instruction kind <-> index of cbAction; kinds the list lacks show as "Preserve".
  static int KindToActionIndex(int Kind);
  static uint8_t ActionIndexToKind(int Index);
  static bool ActionTakesString(int Index);

  // Most entries each history list keeps.
  static constexpr int HistoryMax = 24;

  QComboBox* cbExpression;
  QCheckBox* chkRegularExp;
  QCheckBox* chkMatchCase;
  QComboBox* cbAction;
  QLabel* lblReplacement;
  QComboBox* cbReplacement;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

protected:
  void showEvent(QShowEvent* Event) override;

private:
  void ActionChanged();
  void OKClick();
};

// The registry keys of the dialog's history lists and check boxes.
std::string PreprocessorExpressionHistoryKey();
std::string PreprocessorReplaceHistoryKey();
std::string NewPreprocessorActionKey();
