#include "exporter/targets/recruiting/pages/WinSearchASPSubwiz.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/targets/recruiting/Tova_WinSearchASP.h"
#include "ui/uiStrings.h"

namespace winsearchasppage {

constexpr int kDescriptionHistoryCount = 24;
// The service keeps the first 32 characters of a batch name.
constexpr int kDescriptionLength = 32;

}  // namespace winsearchasppage

TWinSearchASPSubwizard::TWinSearchASPSubwizard(QWidget* Owner) : TSimpleLoginSubwizard(Owner) {
  setObjectName("WinSearchASPSubwizard");
  Panel1 = new QWidget(pnlProxyContainer);
  Panel1->setObjectName("Panel1");
  Panel1->setGeometry(0, 0, pnlProxyContainer->width(), 12);

  tsExtraParams = new QWidget(pcMain);
  tsExtraParams->setObjectName("tsExtraParams");
  pcMain->addWidget(tsExtraParams);
  lblDescriptionNote =
      new QLabel("If you would like to enter a description of this export batch, you may do so here.", tsExtraParams);
  lblDescriptionNote->setObjectName("lblDescriptionNote");
  lblDescriptionNote->setWordWrap(true);
  lblDescriptionNote->setGeometry(16, 12, 408, 36);
  lblDescription = new QLabel("Description", tsExtraParams);
  lblDescription->setObjectName("lblDescription");
  lblDescription->setGeometry(16, 58, 408, 16);
  ebBatchDescription = new QComboBox(tsExtraParams);
  ebBatchDescription->setObjectName("ebBatchDescription");
  ebBatchDescription->setEditable(true);
  ebBatchDescription->setInsertPolicy(QComboBox::NoInsert);
  ebBatchDescription->setGeometry(16, 78, 300, 22);
  lblDescription->setBuddy(ebBatchDescription);
}

void TWinSearchASPSubwizard::FormCreate() {
  TSimpleLoginSubwizard::FormCreate();
  ebBatchDescription->lineEdit()->setMaxLength(winsearchasppage::kDescriptionLength);
}

void TWinSearchASPSubwizard::AfterLoaded() {
  TSimpleLoginSubwizard::AfterLoaded();
  RegisterHistoryControl(ebBatchDescription, "Description", winsearchasppage::kDescriptionHistoryCount);
}

void TWinSearchASPSubwizard::AutoAdvance() { TSubWizardForm::AutoAdvance(); }

void TWinSearchASPSubwizard::NextPage() {
  QWidget* page = CurrentPage();
  if (page == tsLogin)
    GoToPage(tsExtraParams);
  else if (page == tsExtraParams)
    Finish();
}

bool TWinSearchASPSubwizard::IsPageComplete(QWidget* Page) {
  if (Page == tsLogin) return IsNotBlank(GetUsername());
  return true;
}

std::string TWinSearchASPSubwizard::GetStepDescription() {
  QWidget* page = CurrentPage();
  if (page == tsLogin) return "Enter username and password";
  if (page == tsExtraParams) return "Enter export description";
  return {};
}

void TWinSearchASPSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TWinSearchASPExportConfiguration*>(Configuration);
  if (!config) return;
  SetUsername(config->U->Value);
  SetPassword(config->P->Password);
  SetRememberPassword(config->P->Remember);
  ebBatchDescription->setEditText(ToQString(config->BatchDescription->Value));
}

void TWinSearchASPSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TWinSearchASPExportConfiguration*>(Configuration);
  if (!config) return;
  config->U->Value = GetUsername();
  config->P->Password = GetPassword();
  config->P->Remember = GetRememberPassword();
  config->BatchDescription->Value = FromQString(ebBatchDescription->currentText());
}
