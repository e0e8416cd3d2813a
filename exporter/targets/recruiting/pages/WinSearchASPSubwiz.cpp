/*
 * Extends the simple login page with a second sheet that holds an editable, history-backed
 * description for the export batch. The constructor puts a 12-pixel panel at the top of the proxy
 * container and builds the sheet. FormCreate caps the description at 32 characters, and
 * AfterLoaded registers its history. Navigation goes from login to description to Finish, and only
 * the login sheet has a requirement. The configuration carries the user name, the password with
 * its remember flag, and the description.
 */
#include "exporter/targets/recruiting/pages/WinSearchASPSubwiz.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/recruiting/Tova_WinSearchASP.h"
#include "ui/uiStrings.h"

namespace winsearchasppage {

// The number of past descriptions kept in the combo's history.
constexpr int kDescriptionHistoryCount = 24;
// The service keeps the first 32 characters of a batch name.
constexpr int kDescriptionLength = 32;

}  // namespace winsearchasppage

TWinSearchASPSubwizard::TWinSearchASPSubwizard(QWidget* Owner) : TSimpleLoginSubwizard(Owner) {
  setObjectName("WinSearchASPSubwizard");
  // The panel fills the room above the proxy block.
  Panel1 = new QWidget(pnlProxyContainer);
  // A fixed 12-pixel panel inserted at index 0 with zero margins, so it sits above whatever the
  // container already holds.
  Panel1->setObjectName("Panel1");
  Panel1->setFixedHeight(12);
  auto* proxyLayout = static_cast<QVBoxLayout*>(pnlProxyContainer->layout());
  proxyLayout->setContentsMargins(0, 0, 0, 0);
  proxyLayout->insertWidget(0, Panel1);

  QVBoxLayout* layout = nullptr;
  tsExtraParams = pagekit::AddSheet(pcMain, "tsExtraParams", layout);
  lblDescriptionNote =
      pagekit::AddLabel(tsExtraParams, layout, "lblDescriptionNote",
                        "If you would like to enter a description of this export batch, you may do so here.", true);
  layout->addSpacing(6);
  lblDescription = pagekit::AddLabel(tsExtraParams, layout, "lblDescription", "Description");
  ebBatchDescription = pagekit::NewCombo(tsExtraParams, "ebBatchDescription", true);
  ebBatchDescription->setMinimumWidth(300);
  layout->addWidget(ebBatchDescription, 0, Qt::AlignLeft);
  layout->addStretch(1);
  lblDescription->setBuddy(ebBatchDescription);
}

void TWinSearchASPSubwizard::FormCreate() {
  TSimpleLoginSubwizard::FormCreate();
  // Runs after the base FormCreate and applies to the combo's line edit. Text longer than 32
  // characters is cut and further typing stops there.
  ebBatchDescription->lineEdit()->setMaxLength(winsearchasppage::kDescriptionLength);
}

void TWinSearchASPSubwizard::AfterLoaded() {
  TSimpleLoginSubwizard::AfterLoaded();
  RegisterHistoryControl(ebBatchDescription, "Description", winsearchasppage::kDescriptionHistoryCount);
}

// Calls TSubWizardForm's version directly, skipping TSimpleLoginSubwizard in the chain.
void TWinSearchASPSubwizard::AutoAdvance() { TSubWizardForm::AutoAdvance(); }

void TWinSearchASPSubwizard::NextPage() {
  QWidget* page = CurrentPage();
  if (page == tsLogin)
    GoToPage(tsExtraParams);
  else if (page == tsExtraParams)
    Finish();
}

bool TWinSearchASPSubwizard::IsPageComplete(QWidget* Page) {
  // Only the user name is checked; an empty password passes.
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
  // The description is read through pagekit::TextOf, while Load writes it as the combo's edit
  // text.
  config->BatchDescription->Value = pagekit::TextOf(ebBatchDescription);
}
