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
#include "ui/uiStrings.h"

TDynamicsCrmNewListForm::TDynamicsCrmNewListForm(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName("DynamicsCrmNewListForm");
  setWindowTitle("New Marketing List");
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  auto* required = new QFormLayout();
  ebListName = new QLineEdit(this);
  ebListName->setObjectName("ebListName");
  required->addRow("Name:", ebListName);
  cbMemberType = new QComboBox(this);
  cbMemberType->setObjectName("cbMemberType");
  cbMemberType->addItems({"Account", "Contact", "Lead"});
  required->addRow("Member Type:", cbMemberType);
  layout->addLayout(required);
  layout->addWidget(new QLabel("The following items are optional:", this));
  auto* optional = new QFormLayout();
  ebPurpose = new QLineEdit(this);
  ebPurpose->setObjectName("ebPurpose");
  optional->addRow("Purpose:", ebPurpose);
  ebSource = new QLineEdit(this);
  ebSource->setObjectName("ebSource");
  optional->addRow("Source:", ebSource);
  ebDescription = new QLineEdit(this);
  ebDescription->setObjectName("ebDescription");
  optional->addRow("Description:", ebDescription);
  layout->addLayout(optional);

  actOK = new QAction("&OK", this);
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

  connect(btnOK, &QPushButton::clicked, actOK, &QAction::trigger);
  connect(actOK, &QAction::triggered, this, &QDialog::accept);
  connect(actOK, &QAction::changed, this, [this] { btnOK->setEnabled(actOK->isEnabled()); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ebListName, &QLineEdit::textChanged, this, &TDynamicsCrmNewListForm::UpdateActions);
  UpdateActions();
}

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

void TDynamicsCrmNewListForm::UpdateActions() { actOK->setEnabled(!Trim(FromQString(ebListName->text())).empty()); }

void TDynamicsCrmNewListForm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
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
  if (form.exec() != QDialog::Accepted) return false;
  Name = FromQString(form.ebListName->text());
  MemberKind = form.MemberKind();
  Purpose = FromQString(form.ebPurpose->text());
  Description = FromQString(form.ebDescription->text());
  Source = FromQString(form.ebSource->text());
  return true;
}
