#pragma once
// The "Create New Outlook Contact Folder" dialog of the Outlook page: the name of the new
// folder and, when a folder is selected on the page, whether the new one goes below it.

#include <string>

#include "exporter/forms/NewNameDlg.h"

class TdlgNewOutlookFolder : public TNewNameDialog {
  Q_OBJECT
public:
  explicit TdlgNewOutlookFolder(QWidget* Parent = nullptr);

  // The prompt and the name box by this dialog's names.
  QLabel* Label1;
  QLineEdit* ebFolderName;

  std::string FolderName() const { return TypedName(); }
};

// Shows the dialog for a new folder below ParentName (empty: no folder selected, so the check
// box is hidden and the folder goes to the top). On OK: Name as typed, MakeSubFolder the box's
// state, true; otherwise false and both unchanged.
bool ShowNewOutlookFolderDialog(const std::string& ParentName, std::string& Name, bool& MakeSubFolder);
