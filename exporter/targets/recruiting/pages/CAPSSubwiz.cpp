#include "exporter/targets/recruiting/pages/CAPSSubwiz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/targets/recruiting/Tova_CAPS.h"
#include "ui/uiStrings.h"

namespace caps_page {

QWidget* AddCAPSPage(QStackedWidget* Pages, const char* Name, QVBoxLayout*& Layout) {
  auto* page = new QWidget(Pages);
  page->setObjectName(Name);
  Pages->addWidget(page);
  Layout = new QVBoxLayout(page);
  Layout->setContentsMargins(16, 12, 16, 12);
  return page;
}

QLabel* AddCAPSLabel(QWidget* Page, QVBoxLayout* Layout, const char* Name, const char* Caption) {
  auto* label = new QLabel(Caption, Page);
  label->setObjectName(Name);
  Layout->addWidget(label);
  return label;
}

QComboBox* AddCAPSCombo(QWidget* Page, QVBoxLayout* Layout, const char* Name) {
  auto* combo = new QComboBox(Page);
  combo->setObjectName(Name);
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  Layout->addWidget(combo);
  return combo;
}

}  // namespace caps_page

TCAPSSubwizard::TCAPSSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  using namespace caps_page;
  setObjectName("CAPSSubwizard");
  resize(502, 340);
  pcMain = new QStackedWidget(this);
  pcMain->setObjectName("pcMain");
  auto* pageLayout = new QVBoxLayout(this);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  pageLayout->addWidget(pcMain);
  QVBoxLayout* layout = nullptr;

  tsUser = AddCAPSPage(pcMain, "tsUser", layout);
  lblUser = AddCAPSLabel(tsUser, layout, "lblUser", "User:");
  cboUser = AddCAPSCombo(tsUser, layout, "cboUser");
  layout->addStretch(1);

  tsSearchCode = AddCAPSPage(pcMain, "tsSearchCode", layout);
  lblSearchCodeNote = AddCAPSLabel(
      tsSearchCode, layout, "lblSearchCodeNote",
      "If you would like to tag all records exported with a specific search code, you may specify it here.");
  lblSearchCodeNote->setWordWrap(true);
  lblSearchCode = AddCAPSLabel(tsSearchCode, layout, "lblSearchCode", "Search Code (optional):");
  ebSearchCode = AddCAPSCombo(tsSearchCode, layout, "ebSearchCode");
  chkRememberSearchCode = new QCheckBox("&Remember this for every export", tsSearchCode);
  chkRememberSearchCode->setObjectName("chkRememberSearchCode");
  layout->addWidget(chkRememberSearchCode);
  layout->addStretch(1);

  lblUser->setBuddy(cboUser);
  lblSearchCode->setBuddy(ebSearchCode);
  QWidget::setTabOrder(ebSearchCode, chkRememberSearchCode);
}

TCAPSSubwizard::~TCAPSSubwizard() = default;

bool TCAPSSubwizard::Prepare() {
  if (!GetCAPSPreQuery().Installed) RaiseCAPSNotInstalled();
  return true;
}

void TCAPSSubwizard::AfterLoaded() { RegisterHistoryControl(ebSearchCode, "Search Code", 24); }

void TCAPSSubwizard::Start() {
  ResetPages();
  ShowPage(cboUser->count() > 0 ? tsUser : tsSearchCode);
}

void TCAPSSubwizard::NextPage() {
  QWidget* page = CurrentPage();
  if (page == tsUser)
    GoToPage(tsSearchCode);
  else if (page == tsSearchCode)
    Finish();
}

std::string TCAPSSubwizard::GetStepDescription() {
  QWidget* page = CurrentPage();
  if (page == tsUser) return "Select user ID";
  if (page == tsSearchCode) return "Enter search code";
  return {};
}

void TCAPSSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TCAPSConfiguration*>(Configuration);
  if (!config) return;
  ebSearchCode->setEditText(ToQString(config->SearchCode->Text));
  chkRememberSearchCode->setChecked(config->SearchCode->Remember);
  const TCAPSPreQuery& query = GetCAPSPreQuery();
  cboUser->clear();
  for (const std::string& user : query.Users) cboUser->addItem(ToQString(user));
  int index = cboUser->findText(ToQString(config->UserID->Value), Qt::MatchFixedString);
  if (config->UserID->Value.empty()) index = -1;
  if (index < 0 && !query.DefaultUser.empty()) index = cboUser->findText(ToQString(query.DefaultUser), Qt::MatchFixedString);
  if (index < 0 && cboUser->count() > 0) index = 0;
  cboUser->setCurrentIndex(index);
  if (index < 0) cboUser->setEditText(QString());
}

void TCAPSSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TCAPSConfiguration*>(Configuration);
  if (!config) return;
  config->SearchCode->Text = FromQString(ebSearchCode->currentText());
  config->SearchCode->Remember = chkRememberSearchCode->isChecked();
  config->UserID->Value = FromQString(cboUser->currentText());
}
