#pragma once
// The "Create New Outlook Contact Folder" dialog of the Outlook page: the name of the new
// folder and, when a folder is selected on the page, whether the new one goes below it.

#include <QDialog>

#include <string>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TdlgNewOutlookFolder : public QDialog {
  Q_OBJECT
public:
  explicit TdlgNewOutlookFolder(QWidget* Parent = nullptr);

  QLabel* Label1;
  QLineEdit* ebFolderName;
  QCheckBox* chkMakeSubFolder;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QAction* actOK;

  // The name as typed.
  std::string FolderName() const;
  bool MakeSubFolder() const;
  void SetMakeSubFolder(bool Value);
  void SetMakeSubFolderVisible(bool Value);
  void SetMakeSubFolderCaption(const std::string& Caption);

  // OK only for a name that is not empty.
  void MainActionListUpdate();
  // Closes with the OK result when the name is not empty.
  void actOKExecute();

protected:
  void showEvent(QShowEvent* Event) override;
};

// Shows the dialog for a new folder below ParentName (empty: no folder selected, so the check
// box is hidden and the folder goes to the top). On OK: Name as typed, MakeSubFolder the box's
// state, true; otherwise false and both unchanged.
bool ShowNewOutlookFolderDialog(const std::string& ParentName, std::string& Name, bool& MakeSubFolder);
