#include "exporter/targets/crm/pages/NewOutlookFolderDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "exporter/forms/zanPageKit.h"
#include "ui/uiStrings.h"

TdlgNewOutlookFolder::TdlgNewOutlookFolder(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName("dlgNewOutlookFolder");
  setWindowTitle("Create New Outlook Contact Folder");
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  Label1 = pagekit::AddLabel(this, layout, "Label1", "Enter name for new Outlook contact folder:");
  ebFolderName = pagekit::NewEdit(this, "ebFolderName");
  ebFolderName->setMinimumWidth(280);
  layout->addWidget(ebFolderName);
  chkMakeSubFolder = pagekit::AddCheck(this, layout, "chkMakeSubFolder", "[SubFolder]");

  actOK = new QAction("OK", this);
  actOK->setObjectName("actOK");
  pagekit::AddOkCancelRow(this, layout, actOK, btnOK, btnCancel);
  // The name is first in the tab order.
  setTabOrder(ebFolderName, chkMakeSubFolder);
  setTabOrder(chkMakeSubFolder, btnOK);
  setTabOrder(btnOK, btnCancel);
  ebFolderName->setFocus();

  connect(actOK, &QAction::triggered, this, [this] { actOKExecute(); });
  connect(ebFolderName, &QLineEdit::textChanged, this, [this] { MainActionListUpdate(); });
  MainActionListUpdate();
}

std::string TdlgNewOutlookFolder::FolderName() const { return FromQString(ebFolderName->text()); }
bool TdlgNewOutlookFolder::MakeSubFolder() const { return chkMakeSubFolder->isChecked(); }
void TdlgNewOutlookFolder::SetMakeSubFolder(bool Value) { chkMakeSubFolder->setChecked(Value); }
void TdlgNewOutlookFolder::SetMakeSubFolderVisible(bool Value) { chkMakeSubFolder->setVisible(Value); }
void TdlgNewOutlookFolder::SetMakeSubFolderCaption(const std::string& Caption) {
  chkMakeSubFolder->setText(ToQString(Caption));
}

void TdlgNewOutlookFolder::MainActionListUpdate() { actOK->setEnabled(!FolderName().empty()); }

void TdlgNewOutlookFolder::actOKExecute() {
  if (!FolderName().empty()) accept();
}

void TdlgNewOutlookFolder::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}

bool ShowNewOutlookFolderDialog(const std::string& ParentName, std::string& Name, bool& MakeSubFolder) {
  TdlgNewOutlookFolder dialog(nullptr);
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
