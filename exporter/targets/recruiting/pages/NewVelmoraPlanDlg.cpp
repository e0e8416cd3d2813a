/*
 * Dresses the shared new-name dialog for Orvant plans or Tamrin folders and runs it modally over
 * the active window. Ask sets caption and prompt and shows the sub-folder box only when there is a
 * parent name. It copies the name and the box back only on OK.
 */
#include "exporter/targets/recruiting/pages/NewVelmoraPlanDlg.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>

TdlgNewVelmoraPlan::TdlgNewVelmoraPlan(QWidget* Parent)
    : TNewNameDialog(Parent, "dlgNewVelmoraPlan", "Create New Orvant Plan", "lblPrompt",
                     "Enter name for new Orvant plan", "ebPlanName", 285),
      ebPlanName(ebName),
      MainActionList(new QObject(this)) {
  // ebPlanName is the base dialog's name box under another name, so the prompt label is linked to
  // it.
  lblPrompt->setBuddy(ebPlanName);
  MainActionList->setObjectName("MainActionList");
  // The OK action is reparented under MainActionList, which this dialog owns.
  actOK->setParent(MainActionList);
  btnOK->setAutoDefault(true);
}

namespace newvelmoraplan {

bool Ask(const char* Caption, const char* Prompt, const char* SubCaption, bool Checked, const std::string& ParentName,
         std::string& Name, bool& MakeSub) {
  TdlgNewVelmoraPlan dialog(QApplication::activeWindow());
  dialog.setWindowTitle(Caption);
  dialog.lblPrompt->setText(Prompt);
  if (ParentName.empty()) {
    // Without a parent the box is hidden and unchecked, so MakeSub comes back false.
    dialog.SetMakeSubFolderVisible(false);
    dialog.SetMakeSubFolder(false);
  } else {
    // E.g. "Make this a &subfolder of " and parent "Jobs" give the caption: Make this a &subfolder
    // of "Jobs".
    dialog.SetMakeSubFolderCaption(SubCaption + ("\"" + ParentName + "\""));
    dialog.SetMakeSubFolder(Checked);
  }
  if (dialog.exec() != QDialog::Accepted) return false;
  Name = dialog.PlanName();
  MakeSub = dialog.MakeSubFolder();
  return true;
}

}  // namespace newvelmoraplan

bool AskNewOrvantPlan(const std::string& ParentName, std::string& Name, bool& MakeSub) {
  // MakeSub serves both as the box's start value and as the answer.
  return newvelmoraplan::Ask("Create New Orvant Plan", "Enter name for new Orvant plan", "Make this a &subplan of ",
                             MakeSub, ParentName, Name, MakeSub);
}

bool AskNewTamrinFolder(const std::string& ParentName, std::string& Name, bool& MakeSub) {
  return newvelmoraplan::Ask("Create New Tamrin Folder", "Enter name for new Tamrin folder",
                             "Make this a &subfolder of ", false, ParentName, Name, MakeSub);
}
