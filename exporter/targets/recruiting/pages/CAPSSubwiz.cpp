/*
 * Builds the two CAPS pages, user and search code, and moves the configuration in and out of them.
 * Prepare refuses to start when the pre-query reports CAPS not installed. LoadConfiguration fills
 * the user list from the same pre-query, run once behind the wait box, and picks the user to show.
 * Start skips the user page when that list is empty, and Next walks from user to search code, then
 * finishes.
 */
#include "exporter/targets/recruiting/pages/CAPSSubwiz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/recruiting/Tova_CAPS.h"
#include "ui/uiStrings.h"

TCAPSSubwizard::TCAPSSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  using namespace pagekit;
  setObjectName("CAPSSubwizard");
  resize(502, 340);
  pcMain = pagekit::AddPageControl(this);
  QVBoxLayout* layout = nullptr;

  // AddSheet sets layout to the new sheet's own layout, which the following calls fill.
  tsUser = AddSheet(pcMain, "tsUser", layout);
  lblUser = AddLabel(tsUser, layout, "lblUser", "User:");
  cboUser = AddCombo(tsUser, layout, "cboUser", true);
  layout->addStretch(1);

  tsSearchCode = AddSheet(pcMain, "tsSearchCode", layout);
  lblSearchCodeNote =
      AddLabel(tsSearchCode, layout, "lblSearchCodeNote",
               "If you would like to tag all records exported with a specific search code, you may specify it here.");
  lblSearchCodeNote->setWordWrap(true);
  lblSearchCode = AddLabel(tsSearchCode, layout, "lblSearchCode", "Search Code (optional):");
  ebSearchCode = AddCombo(tsSearchCode, layout, "ebSearchCode", true);
  chkRememberSearchCode = AddCheck(tsSearchCode, layout, "chkRememberSearchCode", "&Remember this for every export");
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
  // With no users in the list the user page is skipped and the search-code page comes first.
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
  // The first probe starts CAPS's data pump and waits for its answers: on a worker, behind the
  // wait box. Later ones answer at once from what the first found.
  WaitForServer("Connecting...", [] { GetCAPSPreQuery(); });
  const TCAPSPreQuery& query = GetCAPSPreQuery();
  cboUser->clear();
  for (const std::string& user : query.Users) cboUser->addItem(ToQString(user));
  // Choice order: the saved user, then CAPS's default user, then the first entry, else none. E.g.
  // saved "bob" missing from ["ann", "cy"] with default "cy" gives index 1; matching ignores case.
  int index = cboUser->findText(ToQString(config->UserID->Value), Qt::MatchFixedString);
  // An empty saved user counts as no choice, even if the list holds an empty entry.
  if (config->UserID->Value.empty()) index = -1;
  if (index < 0 && !query.DefaultUser.empty()) index = cboUser->findText(ToQString(query.DefaultUser), Qt::MatchFixedString);
  if (index < 0 && cboUser->count() > 0) index = 0;
  cboUser->setCurrentIndex(index);
  // With no choice the edit text is cleared, so no stale name is shown or saved later.
  if (index < 0) cboUser->setEditText(QString());
}

void TCAPSSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TCAPSConfiguration*>(Configuration);
  if (!config) return;
  config->SearchCode->Text = FromQString(ebSearchCode->currentText());
  config->SearchCode->Remember = chkRememberSearchCode->isChecked();
  // The user is saved as the shown text, so it is empty when no user was chosen.
  config->UserID->Value = FromQString(cboUser->currentText());
}
