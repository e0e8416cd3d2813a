#include "exporter/targets/recruiting/pages/NewVelmoraPlanDlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "exporter/forms/zanPageKit.h"
#include "ui/uiStrings.h"

TdlgNewVelmoraPlan::TdlgNewVelmoraPlan(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName("dlgNewVelmoraPlan");
  setWindowTitle("Create New Orvant Plan");
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  lblPrompt = pagekit::AddLabel(this, layout, "lblPrompt", "Enter name for new Orvant plan");
  ebPlanName = pagekit::NewEdit(this, "ebPlanName");
  ebPlanName->setMinimumWidth(285);
  lblPrompt->setBuddy(ebPlanName);
  layout->addWidget(ebPlanName);
  chkMakeSubFolder = pagekit::AddCheck(this, layout, "chkMakeSubFolder", "[SubFolder]");

  MainActionList = new QObject(this);
  MainActionList->setObjectName("MainActionList");
  actOK = new QAction("OK", MainActionList);
  actOK->setObjectName("actOK");
  pagekit::AddOkCancelRow(this, layout, actOK, btnOK, btnCancel);
  btnOK->setAutoDefault(true);
  // Tab order: the name, the box, OK, Cancel.
  setTabOrder(ebPlanName, chkMakeSubFolder);
  setTabOrder(chkMakeSubFolder, btnOK);
  setTabOrder(btnOK, btnCancel);

  connect(actOK, &QAction::triggered, this, &TdlgNewVelmoraPlan::actOKExecute);
  connect(ebPlanName, &QLineEdit::textChanged, this, &TdlgNewVelmoraPlan::MainActionListUpdate);
  MainActionListUpdate();
}

std::string TdlgNewVelmoraPlan::PlanName() const { return FromQString(ebPlanName->text()); }
void TdlgNewVelmoraPlan::SetPlanName(const std::string& Name) { ebPlanName->setText(ToQString(Name)); }
bool TdlgNewVelmoraPlan::MakeSubFolder() const { return chkMakeSubFolder->isChecked(); }
void TdlgNewVelmoraPlan::SetMakeSubFolder(bool Checked) { chkMakeSubFolder->setChecked(Checked); }
bool TdlgNewVelmoraPlan::MakeSubFolderVisible() const { return !chkMakeSubFolder->isHidden(); }
void TdlgNewVelmoraPlan::SetMakeSubFolderVisible(bool Visible) { chkMakeSubFolder->setVisible(Visible); }
std::string TdlgNewVelmoraPlan::MakeSubFolderCaption() const { return FromQString(chkMakeSubFolder->text()); }
void TdlgNewVelmoraPlan::SetMakeSubFolderCaption(const std::string& Caption) {
  chkMakeSubFolder->setText(ToQString(Caption));
}

void TdlgNewVelmoraPlan::MainActionListUpdate() { actOK->setEnabled(!ebPlanName->text().isEmpty()); }

void TdlgNewVelmoraPlan::actOKExecute() {
  if (!ebPlanName->text().isEmpty()) accept();
}

void TdlgNewVelmoraPlan::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}

namespace newvelmoraplan {

bool Ask(const char* Caption, const char* Prompt, const char* SubCaption, bool Checked, const std::string& ParentName,
         std::string& Name, bool& MakeSub) {
  TdlgNewVelmoraPlan dialog(QApplication::activeWindow());
  dialog.setWindowTitle(Caption);
  dialog.lblPrompt->setText(Prompt);
  if (ParentName.empty()) {
    dialog.SetMakeSubFolderVisible(false);
    dialog.SetMakeSubFolder(false);
  } else {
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
  return newvelmoraplan::Ask("Create New Orvant Plan", "Enter name for new Orvant plan", "Make this a &subplan of ",
                             MakeSub, ParentName, Name, MakeSub);
}

bool AskNewTamrinFolder(const std::string& ParentName, std::string& Name, bool& MakeSub) {
  return newvelmoraplan::Ask("Create New Tamrin Folder", "Enter name for new Tamrin folder",
                             "Make this a &subfolder of ", false, ParentName, Name, MakeSub);
}
