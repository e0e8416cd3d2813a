#pragma once
// The small dialog a page shows for the name of a new folder (or plan) of its product and, when
// one is selected on the page, whether the new one goes below it: a prompt over the name box,
// the sub-folder box, OK and Cancel, in that tab order. OK is enabled exactly while the name is
// not empty; the dialog opens in the middle of its screen. Each target dresses it with names
// and captions of its own; creating the folder is the caller's business.

#include <QDialog>

#include <string>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TNewNameDialog : public QDialog {
  Q_OBJECT
public:
  // The dialog's object name and title, the prompt's object name and text, and the name box's
  // object name and least width.
  TNewNameDialog(QWidget* Parent, const char* DialogName, const char* Title, const char* PromptName, const char* Prompt,
                 const char* EditName, int EditWidth);

  QLabel* lblPrompt;
  QLineEdit* ebName;
  QCheckBox* chkMakeSubFolder;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QAction* actOK;

  // The name as typed (a name of blanks counts).
  std::string TypedName() const;
  void SetTypedName(const std::string& Name);
  bool MakeSubFolder() const;
  void SetMakeSubFolder(bool Checked);
  bool MakeSubFolderVisible() const;
  void SetMakeSubFolderVisible(bool Visible);
  std::string MakeSubFolderCaption() const;
  void SetMakeSubFolderCaption(const std::string& Caption);

  // OK is enabled exactly while the name is not empty.
  void MainActionListUpdate();
  // Accepts the dialog when the name is not empty.
  void actOKExecute();

protected:
  void showEvent(QShowEvent* Event) override;
};
