#include "exporter/targets/web/pages/VispenQueueSubwiz.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/targets/web/ExportPlugin_VispenQueue.h"
#include "ui/uiStrings.h"

namespace vispenpage {

constexpr int kSubjectHistoryCount = 24;

}  // namespace vispenpage

TVispenQueueSubwizard::TVispenQueueSubwizard(QWidget* Owner) : TSimpleLoginSubwizard(Owner) {
  setObjectName("VispenQueueSubwizard");
  tsOptions = new QWidget(pcMain);
  tsOptions->setObjectName("tsOptions");
  pcMain->addWidget(tsOptions);
  lblSubject = new QLabel("Subject (optional):", tsOptions);
  lblSubject->setObjectName("lblSubject");
  lblSubject->setGeometry(16, 12, 408, 16);
  cbSubject = new QComboBox(tsOptions);
  cbSubject->setObjectName("cbSubject");
  cbSubject->setEditable(true);
  cbSubject->setInsertPolicy(QComboBox::NoInsert);
  cbSubject->setGeometry(16, 32, 408, 22);
  connect(cbSubject, &QComboBox::editTextChanged, this, [this] { UpdateButtons(); });
}

void TVispenQueueSubwizard::AfterLoaded() {
  TSimpleLoginSubwizard::AfterLoaded();
  RegisterHistoryControl(cbSubject, "Subject", vispenpage::kSubjectHistoryCount);
}

bool TVispenQueueSubwizard::IsPageComplete(QWidget* Page) {
  if (Page != tsLogin) return true;
  return IsNotBlank(GetUsername()) && IsNotBlank(GetPassword());
}

std::string TVispenQueueSubwizard::GetStepDescription() {
  QWidget* page = CurrentPage();
  if (page == tsLogin) return "Login";
  if (page == tsOptions) return "Options";
  return {};
}

void TVispenQueueSubwizard::NextPage() {
  QWidget* page = CurrentPage();
  if (page == tsLogin) {
    CheckLogin();
    GoToPage(tsOptions);
  } else if (page == tsOptions) {
    Finish();
  }
}

void TVispenQueueSubwizard::CheckLogin() {
  const std::string userName = GetUsername(), password = GetPassword();
  WaitForServer("Logging in...", [&] { GetVispenSession({userName, password}, kVispenSessionMinutes); });
}

void TVispenQueueSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TVispenQueueExportConfiguration*>(Configuration);
  if (!config) return;
  SetUsername(config->U->Value);
  SetPassword(config->P->Password);
  SetRememberPassword(config->P->Remember);
  cbSubject->setEditText(ToQString(config->Subject->Value));
}

void TVispenQueueSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TVispenQueueExportConfiguration*>(Configuration);
  if (!config) return;
  config->U->Value = GetUsername();
  config->P->Password = GetPassword();
  config->P->Remember = GetRememberPassword();
  config->Subject->Value = FromQString(cbSubject->currentText());
}
