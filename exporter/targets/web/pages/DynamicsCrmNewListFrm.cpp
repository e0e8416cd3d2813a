/*
 * A modal dialog that collects a new marketing list's name, member type and optional purpose,
 * source and description. ShowNewMarketingListDialog seeds the controls from the caller's values,
 * runs the dialog, and writes the edited values back only when it is accepted. OK stays disabled
 * until the name holds non-blank text, and the dialog recentres on its screen each time it is
 * shown.
 */
#include "exporter/targets/web/pages/DynamicsCrmNewListFrm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/forms/zanPageKit.h"
#include "ui/uiStrings.h"

TDynamicsCrmNewListForm::TDynamicsCrmNewListForm(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName("DynamicsCrmNewListForm");
  setWindowTitle("New Marketing List");
  auto* layout = new QVBoxLayout(this);
  // A fixed size constraint pins the dialog to its layout's size hint, so the user cannot resize
  // it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  auto* required = new QFormLayout();
  ebListName = pagekit::NewEdit(this, "ebListName");
  required->addRow("Name:", ebListName);
  cbMemberType = new QComboBox(this);
  cbMemberType->setObjectName("cbMemberType");
  // The item order is load-bearing: indices 0, 1 and 2 stand for account, contact and lead in both
  // MemberKind and SetMemberKind.
  cbMemberType->addItems({"Account", "Contact", "Lead"});
  required->addRow("Member Type:", cbMemberType);
  layout->addLayout(required);
  layout->addWidget(new QLabel("The following items are optional:", this));
  auto* optional = new QFormLayout();
  ebPurpose = pagekit::NewEdit(this, "ebPurpose");
  optional->addRow("Purpose:", ebPurpose);
  ebSource = pagekit::NewEdit(this, "ebSource");
  optional->addRow("Source:", ebSource);
  ebDescription = pagekit::NewEdit(this, "ebDescription");
  optional->addRow("Description:", ebDescription);
  layout->addLayout(optional);

  actOK = new QAction("&OK", this);
  actOK->setObjectName("actOK");
  pagekit::AddOkCancelRow(this, layout, actOK, btnOK, btnCancel);

  connect(actOK, &QAction::triggered, this, &QDialog::accept);
  connect(ebListName, &QLineEdit::textChanged, this, &TDynamicsCrmNewListForm::UpdateActions);
  // Running this once here makes OK start disabled for an empty name, before any textChanged
  // signal fires.
  UpdateActions();
}

// Any index other than 1 or 2, including -1 when nothing is selected, yields mkAccount.
TDynamicsCrmMemberKind TDynamicsCrmNewListForm::MemberKind() const {
  switch (cbMemberType->currentIndex()) {
    case 1: return mkContact;
    case 2: return mkLead;
    default: return mkAccount;
  }
}

void TDynamicsCrmNewListForm::SetMemberKind(TDynamicsCrmMemberKind Kind) {
  cbMemberType->setCurrentIndex(Kind == mkContact ? 1 : Kind == mkLead ? 2 : 0);
}

// A name of only spaces, such as "   ", trims to empty and keeps OK disabled.
void TDynamicsCrmNewListForm::UpdateActions() { actOK->setEnabled(!Trim(FromQString(ebListName->text())).empty()); }

void TDynamicsCrmNewListForm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // The base showEvent runs first so that rect() has its final size; centring is skipped when
  // there is no screen.
  if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}

bool ShowNewMarketingListDialog(std::string& Name, TDynamicsCrmMemberKind& MemberKind, std::string& Purpose,
                                std::string& Description, std::string& Source) {
  TDynamicsCrmNewListForm form(QApplication::activeWindow());
  form.ebListName->setText(ToQString(Name));
  form.SetMemberKind(MemberKind);
  form.ebPurpose->setText(ToQString(Purpose));
  form.ebDescription->setText(ToQString(Description));
  form.ebSource->setText(ToQString(Source));
  // On cancel or close, every output parameter is left untouched.
  if (form.exec() != QDialog::Accepted) return false;
  // The name is stored as typed, untrimmed.
  Name = FromQString(form.ebListName->text());
  MemberKind = form.MemberKind();
  Purpose = FromQString(form.ebPurpose->text());
  Description = FromQString(form.ebDescription->text());
  Source = FromQString(form.ebSource->text());
  return true;
}
