#pragma once
// The small dialog that asks for the name of a new Tamrin folder or a new Orvant plan and, when
// a folder is selected in the calling page, whether the new one becomes its sub-folder. The two
// entry points dress the one form for either product; creating the folder is the caller's
// business.

#include <QDialog>

#include <string>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TdlgNewVelmoraPlan : public QDialog {
  Q_OBJECT
public:
  explicit TdlgNewVelmoraPlan(QWidget* Parent = nullptr);

  QLineEdit* ebPlanName;
  QCheckBox* chkMakeSubFolder;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QLabel* lblPrompt;
  QObject* MainActionList;
  QAction* actOK;

  // The name as typed (a name of blanks counts).
  std::string PlanName() const;
  void SetPlanName(const std::string& Name);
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

// The dialog for a new Orvant plan: the sub-plan box (when ParentName is not empty) shows
// MakeSub as passed in. On OK, Name and MakeSub take the dialog's values and the answer is
// true; otherwise they stay as they were.
bool AskNewOrvantPlan(const std::string& ParentName, std::string& Name, bool& MakeSub);
// The same for a new Tamrin folder; its sub-folder box starts unchecked.
bool AskNewTamrinFolder(const std::string& ParentName, std::string& Name, bool& MakeSub);
