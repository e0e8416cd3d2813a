/*
 * Builds the Salesforce Enterprise page as a login sheet followed by a sheet that chooses whether
 * exported people become Contacts or Leads. The choice lives only in the radio buttons of the mode
 * group. ContactExportModeIndex and SetContactExportModeIndex read and set it by index, and the
 * configuration methods go through that pair. Index 0 therefore stands for Contacts and 1 for
 * Leads on both the load and the save side.
 */
#include "exporter/targets/web/pages/SalesForceEnterpriseSubwiz.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/web/Tova_Salesforce.h"
#include "ui/uiStrings.h"

TSalesForceEnterpriseSubwizard::TSalesForceEnterpriseSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  pcMain = pagekit::AddPageControl(this, "SalesForceEnterpriseSubwizard");

  QVBoxLayout* login = nullptr;
  tsLogin = pagekit::AddSheet(pcMain, "tsLogin", login);
  lblPrompt = pagekit::AddLabel(tsLogin, login, "lblPrompt", "Please enter your username and password.");
  std::tie(std::ignore, ebUsername, std::ignore, ebPassword, chkRememberPassword) =
      pagekit::AddLoginColumn(tsLogin, login, nullptr, nullptr);
  login->addStretch(1);

  QVBoxLayout* people = nullptr;
  tsPeople = pagekit::AddSheet(pcMain, "tsPeople", people);
  people->addWidget(new QLabel("What would you like exported person records to be created as?", tsPeople));
  rgContactExportMode = new QGroupBox("Contact Export Mode", tsPeople);
  rgContactExportMode->setObjectName("rgContactExportMode");
  auto* modes = new QVBoxLayout(rgContactExportMode);
  // The other methods treat the first button made here, Contacts, as index 0 and Leads as index 1.
  for (const char* text : {"Contacts", "Leads"}) modes->addWidget(new QRadioButton(text, rgContactExportMode));
  people->addWidget(rgContactExportMode);
  people->addStretch(1);
  // Contacts is checked from the start, so the group never shows with nothing checked before a
  // configuration is loaded.
  SetContactExportModeIndex(0);

  // Only the user name decides completeness, yet both boxes refresh the buttons as they change.
  connect(ebUsername, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  connect(ebPassword, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
}

int TSalesForceEnterpriseSubwizard::ContactExportModeIndex() const {
  const QList<QRadioButton*> buttons = rgContactExportMode->findChildren<QRadioButton*>();
  for (int i = 0; i < buttons.size(); i++)
    if (buttons[i]->isChecked()) return i;
  // With no button checked the answer is 0, the same as Contacts.
  return 0;
}

void TSalesForceEnterpriseSubwizard::SetContactExportModeIndex(int Index) {
  const QList<QRadioButton*> buttons = rgContactExportMode->findChildren<QRadioButton*>();
  // An out-of-range index checks nothing and leaves the current button as it was.
  if (Index >= 0 && Index < buttons.size()) buttons[Index]->setChecked(true);
}

void TSalesForceEnterpriseSubwizard::Start() {
  ResetPages();
  ShowPage(tsLogin);
}

void TSalesForceEnterpriseSubwizard::NextPage() {
  if (CurrentPage() == tsLogin)
    GoToPage(tsPeople);
  else if (CurrentPage() == tsPeople)
    Finish();
}

bool TSalesForceEnterpriseSubwizard::IsPageComplete(QWidget*) {
  if (CurrentPage() != tsLogin) return true;
  return IsNotBlank(FromQString(ebUsername->text()));
}

std::string TSalesForceEnterpriseSubwizard::GetStepDescription() {
  return CurrentPage() == tsLogin ? "Enter login information" : std::string();
}

void TSalesForceEnterpriseSubwizard::ResolveFocusControl(QWidget* Page, QWidget*& Control) {
  if (Page == tsLogin && Control == ebUsername && IsNotBlank(FromQString(ebUsername->text()))) Control = ebPassword;
}

void TSalesForceEnterpriseSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TSalesForceEnterpriseConfiguration*>(Configuration);
  if (!config) return;
  ebUsername->setText(ToQString(config->U->Value));
  ebPassword->setText(ToQString(config->P->Password));
  chkRememberPassword->setChecked(config->P->Remember);
  // Only the export configuration carries a mode. For any other Salesforce configuration, and for
  // an empty or unknown mode value, Contacts is checked.
  auto* exportConfig = dynamic_cast<TSalesForceEnterpriseExportConfiguration*>(config);
  SetContactExportModeIndex(exportConfig && exportConfig->ContactExportMode->Value &&
                                    exportConfig->ContactExportMode->Value == seSalesforceLeads
                                ? 1
                                : 0);
}

void TSalesForceEnterpriseSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TSalesForceEnterpriseConfiguration*>(Configuration);
  if (!config) return;
  config->U->Value = FromQString(ebUsername->text());
  config->P->Password = FromQString(ebPassword->text());
  config->P->Remember = chkRememberPassword->isChecked();
  // A plain Salesforce configuration gets only the credentials. The mode is written only to the
  // export configuration: Leads for index 1 and Contacts otherwise.
  if (auto* exportConfig = dynamic_cast<TSalesForceEnterpriseExportConfiguration*>(config)) {
    RegisterSalesforceContactExportModes();
    exportConfig->ContactExportMode->Value = ContactExportModeIndex() == 1 ? seSalesforceLeads : seSalesforceContacts;
  }
}
