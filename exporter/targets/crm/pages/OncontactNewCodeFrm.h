#pragma once
// The small dialog of the OnContact pages that asks for a new code and its description: a
// source or campaign code alone, or a list code with a subgroup code. Codes are typed and read
// in upper case; OK needs a code and a description that are more than blanks.

#include <QDialog>

#include <string>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QWidget;

class TOncontactNewCodeDialog : public QDialog {
  Q_OBJECT
public:
  explicit TOncontactNewCodeDialog(QWidget* Parent = nullptr);

  QWidget* pnlBottom;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QAction* actOK;
  QLabel* lblDescription;
  QLineEdit* ebDescription;
  QStackedWidget* pcMain;
  QWidget* tsCodeOnly;
  QLabel* lblCode;
  QLineEdit* ebCode;
  QWidget* tsList;
  QLabel* lblListCode;
  QLineEdit* ebListCode;
  QLabel* lblSubgroupCode;
  QLineEdit* ebSubgroupCode;

  // Whether the code-only page is the one shown; the other is the list page.
  bool CodeOnly() const;
  void SetCodeOnly(bool Value);
  // The code box of the page shown, upper-cased.
  std::string Code() const;
  void SetCode(const std::string& Value);
  // Empty on the code-only page.
  std::string SubgroupCode() const;
  void SetSubgroupCode(const std::string& Value);
  // As typed.
  std::string Description() const;
  void SetDescription(const std::string& Value);
  // The longest code the code-only box takes; the list code box has no limit.
  void SetMaxCodeLength(int Value);

  // OK only with a code and a description that hold more than blanks.
  void ActionListUpdate();
  void actOKExecute();

protected:
  void FormCreate();
  void showEvent(QShowEvent* Event) override;
};

// Asks for a new code. On OK the three values come back (the codes upper-cased) and the answer
// is true; otherwise they stay as they were.
bool ExecuteNewCodeDialog(std::string& Code, std::string& SubgroupCode, std::string& Description, int MaxLength,
                          bool IsList, const std::string& Caption);
// The same for a code without a subgroup.
bool ExecuteNewSimpleCodeDialog(std::string& Code, std::string& Description, const std::string& Caption,
                                int MaxLength);
