/*
 * Builds the new-name dialog from the page kit helpers and keeps its OK action in step with the
 * name box. Every text change decides again whether OK is enabled, and the action checks the name
 * once more before it accepts. The accessors only forward to the widgets, so a target can set the
 * name, the box's state, visibility and caption before running the dialog and read them back
 * afterwards.
 */
#include "exporter/forms/NewNameDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "exporter/forms/zanPageKit.h"
#include "ui/uiStrings.h"

TNewNameDialog::TNewNameDialog(QWidget* Parent, const char* DialogName, const char* Title, const char* PromptName,
                               const char* Prompt, const char* EditName, int EditWidth)
    : QDialog(Parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(DialogName);
  setWindowTitle(Title);
  auto* layout = new QVBoxLayout(this);
  // The fixed size constraint sizes the dialog to its layout and stops the user from resizing it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  lblPrompt = pagekit::AddLabel(this, layout, PromptName, Prompt);
  ebName = pagekit::NewEdit(this, EditName);
  ebName->setMinimumWidth(EditWidth);
  layout->addWidget(ebName);
  // The box's caption stays "[SubFolder]" unless a target calls SetMakeSubFolderCaption.
  chkMakeSubFolder = pagekit::AddCheck(this, layout, "chkMakeSubFolder", "[SubFolder]");

  actOK = new QAction("OK", this);
  actOK->setObjectName("actOK");
  // This call sets btnOK and btnCancel, and the tab order below needs both of them.
  pagekit::AddOkCancelRow(this, layout, actOK, btnOK, btnCancel);
  setTabOrder(ebName, chkMakeSubFolder);
  setTabOrder(chkMakeSubFolder, btnOK);
  setTabOrder(btnOK, btnCancel);

  connect(actOK, &QAction::triggered, this, &TNewNameDialog::actOKExecute);
  connect(ebName, &QLineEdit::textChanged, this, &TNewNameDialog::MainActionListUpdate);
  // The first call disables OK for the empty box. SetTypedName later raises textChanged, so OK
  // follows any name that is set in code.
  MainActionListUpdate();
}

std::string TNewNameDialog::TypedName() const { return FromQString(ebName->text()); }
void TNewNameDialog::SetTypedName(const std::string& Name) { ebName->setText(ToQString(Name)); }
bool TNewNameDialog::MakeSubFolder() const { return chkMakeSubFolder->isChecked(); }
void TNewNameDialog::SetMakeSubFolder(bool Checked) { chkMakeSubFolder->setChecked(Checked); }
// isHidden is used instead of isVisible so the answer holds before the dialog is shown.
bool TNewNameDialog::MakeSubFolderVisible() const { return !chkMakeSubFolder->isHidden(); }
void TNewNameDialog::SetMakeSubFolderVisible(bool Visible) { chkMakeSubFolder->setVisible(Visible); }
std::string TNewNameDialog::MakeSubFolderCaption() const { return FromQString(chkMakeSubFolder->text()); }
void TNewNameDialog::SetMakeSubFolderCaption(const std::string& Caption) {
  chkMakeSubFolder->setText(ToQString(Caption));
}

void TNewNameDialog::MainActionListUpdate() { actOK->setEnabled(!ebName->text().isEmpty()); }

void TNewNameDialog::actOKExecute() {
  // With an empty name the dialog stays open.
  if (!ebName->text().isEmpty()) accept();
}

void TNewNameDialog::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // The base class runs first, and the dialog is then centred on the available area of its own
  // screen, using its current size.
  if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}
