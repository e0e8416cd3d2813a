#include "exporter/targets/crm/pages/NewOutlookFolderDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/uiStrings.h"

TdlgNewOutlookFolder::TdlgNewOutlookFolder(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName("dlgNewOutlookFolder");
  setWindowTitle("Create New Outlook Contact Folder");
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  Label1 = new QLabel("Enter name for new Outlook contact folder:", this);
  Label1->setObjectName("Label1");
  layout->addWidget(Label1);
  ebFolderName = new QLineEdit(this);
  ebFolderName->setObjectName("ebFolderName");
  ebFolderName->setMinimumWidth(280);
  layout->addWidget(ebFolderName);
  chkMakeSubFolder = new QCheckBox("[SubFolder]", this);
  chkMakeSubFolder->setObjectName("chkMakeSubFolder");
  layout->addWidget(chkMakeSubFolder);

  actOK = new QAction("OK", this);
  actOK->setObjectName("actOK");
  btnOK = new QPushButton(actOK->text(), this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  // The name is first in the tab order.
  setTabOrder(ebFolderName, chkMakeSubFolder);
  setTabOrder(chkMakeSubFolder, btnOK);
  setTabOrder(btnOK, btnCancel);
  ebFolderName->setFocus();

  connect(btnOK, &QPushButton::clicked, actOK, &QAction::trigger);
  connect(actOK, &QAction::triggered, this, [this] { actOKExecute(); });
  connect(actOK, &QAction::changed, this, [this] { btnOK->setEnabled(actOK->isEnabled()); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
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
