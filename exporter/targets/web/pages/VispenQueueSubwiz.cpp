/*
 * Adds an options sheet with a subject combo to the simple login page. Next on the login sheet
 * logs in while a wait text shows, then moves to the options sheet; Next there finishes.
 * Configuration loading and saving move the user name, password, remember flag and subject between
 * the controls and a Vispen Queue export configuration.
 */
#include "exporter/targets/web/pages/VispenQueueSubwiz.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/web/ExportPlugin_VispenQueue.h"
#include "ui/uiStrings.h"

namespace vispenpage {

// Up to this many recent subjects are kept, once AfterLoaded registers the combo.
constexpr int kSubjectHistoryCount = 24;

}  // namespace vispenpage

TVispenQueueSubwizard::TVispenQueueSubwizard(QWidget* Owner) : TSimpleLoginSubwizard(Owner) {
  setObjectName("VispenQueueSubwizard");
  QVBoxLayout* layout = nullptr;
  tsOptions = pagekit::AddSheet(pcMain, "tsOptions", layout);
  lblSubject = pagekit::AddLabel(tsOptions, layout, "lblSubject", "Subject (optional):");
  cbSubject = pagekit::AddCombo(tsOptions, layout, "cbSubject", true);
  layout->addStretch(1);
  // Each edit of the subject text refreshes the wizard's buttons.
  connect(cbSubject, &QComboBox::editTextChanged, this, [this] { UpdateButtons(); });
}

void TVispenQueueSubwizard::AfterLoaded() {
  TSimpleLoginSubwizard::AfterLoaded();
  RegisterHistoryControl(cbSubject, "Subject", vispenpage::kSubjectHistoryCount);
}

bool TVispenQueueSubwizard::IsPageComplete(QWidget* Page) {
  // Only the login sheet can hold Next back; the subject is optional, so the options sheet always
  // counts as complete.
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
    // If the login raises, GoToPage is never reached and the wizard stays on the login sheet.
    CheckLogin();
    GoToPage(tsOptions);
  } else if (page == tsOptions) {
    Finish();
  }
}

void TVispenQueueSubwizard::CheckLogin() {
  // The credentials are read once, before the wait starts, and the lambda uses these copies.
  const std::string userName = GetUsername(), password = GetPassword();
  WaitForServer("Logging in...", [&] { GetVispenSession({userName, password}, kVispenSessionMinutes); });
}

void TVispenQueueSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TVispenQueueExportConfiguration*>(Configuration);
  // A configuration of any other type is ignored, and the controls keep their values.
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
  config->Subject->Value = pagekit::TextOf(cbSubject);
}
