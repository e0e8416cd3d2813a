/*
 * Builds the folder-name dialog on the shared new-name dialog and runs it modally, returning the
 * typed name and the subfolder choice only on acceptance.
 */
#include "exporter/targets/crm/pages/NewOutlookFolderDlg.h"

TdlgNewOutlookFolder::TdlgNewOutlookFolder(QWidget* Parent)
    : TNewNameDialog(Parent, "dlgNewOutlookFolder", "Create New Outlook Contact Folder", "Label1",
                     "Enter name for new Outlook contact folder:", "ebFolderName", 280),
      Label1(lblPrompt),
      ebFolderName(ebName) {
  ebFolderName->setFocus();
}

bool ShowNewOutlookFolderDialog(const std::string& ParentName, std::string& Name, bool& MakeSubFolder) {
  TdlgNewOutlookFolder dialog(nullptr);
  // An empty parent name hides and unchecks the subfolder box.
  if (!ParentName.empty()) {
    dialog.SetMakeSubFolderCaption("Make this a subfolder of \"" + ParentName + "\"");
    dialog.SetMakeSubFolder(true);
    dialog.SetMakeSubFolderVisible(true);
  } else {
    dialog.SetMakeSubFolder(false);
    dialog.SetMakeSubFolderVisible(false);
  }
  if (dialog.exec() != QDialog::Accepted) return false;
  Name = dialog.FolderName();
  MakeSubFolder = dialog.MakeSubFolder();
  return true;
}
