/*
 * Builds and drives the PCRecruiter ASP settings page as three sheets shown in order: address,
 * login and description. The address feeds the login sheet. Entering that sheet forward asks the
 * service for the database list at the address, and leaving it forward checks the login against
 * the chosen database behind a wait box. SelectedDatabase carries the database name across these
 * steps and between LoadConfiguration and SaveConfiguration, so a remembered choice is picked
 * again whenever the list is reloaded.
 */
#include "exporter/targets/web/pages/PCRASPSubwiz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/web/Tova_PCRASP.h"
#include "exporter/targets/web/pages/BatchDescriptionSheet.h"
#include "ui/GlobalProxySettingsFrm.h"
#include "ui/uiStrings.h"

namespace pcrasp_page {

// How many past entries the URL and description history combos keep; AfterLoaded registers both
// combos with this count.
constexpr int kHistoryCount = 24;

}  // namespace pcrasp_page

TPCRASPSubwizard::TPCRASPSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  using namespace pcrasp_page;
  using namespace pagekit;
  pcMain = pagekit::AddPageControl(this, "PCRASPSubwizard");

  tsURL = AddSheet(pcMain, "tsURL");
  AddNote(tsURL, "Please enter the URL you use to access PCRecruiter.");
  AddNote(tsURL, "URL:");
  ebURL = AddNamed(tsURL, NewHistoryCombo(tsURL), "ebURL");
  SheetLayout(tsURL)->addStretch(1);
  // Left empty here; FormCreate fills it with the shared proxy settings panel, placed after the
  // stretch so it sits at the bottom of the address sheet.
  pnlProxy = AddNamed(tsURL, new QWidget(tsURL), "pnlProxy");

  tsLogin = AddSheet(pcMain, "tsLogin");
  AddNote(tsLogin, "Please select your database and enter your login credentials.");
  AddNote(tsLogin, "Database:");
  cbDatabaseName = AddNamed(tsLogin, new QComboBox(tsLogin), "cbDatabaseName");
  std::tie(std::ignore, ebUsername, std::ignore, ebPassword, chkRememberPassword) =
      pagekit::AddLoginColumn(tsLogin, pagekit::SheetLayout(tsLogin), nullptr, nullptr, "&Remember password", true);
  SheetLayout(tsLogin)->addStretch(1);

  tsDescription = AddSheet(pcMain, "tsDescription");
  std::tie(ebDescription, chkRememberDescription) = AddBatchDescription(
      tsDescription, "Description (optional, 255 characters max):", "ebDescription", "chkRememberDescription");
  SheetLayout(tsDescription)->addStretch(1);

  tsProxy = AddSheet(pcMain, "tsProxy");

  // Each edit that can change a sheet's completeness refreshes the wizard buttons, so Next turns
  // on and off while the user types.
  connect(ebURL, &QComboBox::editTextChanged, this, [this] { UpdateButtons(); });
  connect(ebUsername, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  connect(ebPassword, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  connect(cbDatabaseName, &QComboBox::currentIndexChanged, this, [this] { UpdateButtons(); });
  connect(ebDescription, &QComboBox::editTextChanged, this, [this] { UpdateButtons(); });
}

TPCRASPSubwizard::~TPCRASPSubwizard() = default;

void TPCRASPSubwizard::FormCreate() {
  TcxPageControlSubwizard::FormCreate();
  AddProxySettingsPanel(pnlProxy);
}

void TPCRASPSubwizard::Start() {
  ResetPages();
  ShowPage(tsURL);
}

void TPCRASPSubwizard::AutoAdvance() {
  Start();
  // Each step runs only when the step before left the wizard on the sheet it checks, so the run
  // stops at the first sheet it cannot pass. For example, a filled address with the password not
  // remembered ends on the login sheet.
  if (CurrentPage() == tsURL && IsPageComplete(tsURL)) GoToPage(tsLogin);
  if (CurrentPage() == tsLogin && chkRememberPassword->isChecked() && IsPageComplete(tsLogin))
    GoToPage(tsDescription);
  if (CurrentPage() == tsDescription && IsPageComplete(tsDescription)) Finish();
}

void TPCRASPSubwizard::NextPage() {
  QWidget* page = CurrentPage();
  if (page == tsURL) GoToPage(tsLogin);
  else if (page == tsLogin) GoToPage(tsDescription);
  else if (page == tsDescription) Finish();
}

bool TPCRASPSubwizard::IsPageComplete(QWidget* Page) {
  using pagekit::TextOf;
  if (Page == tsURL) return IsNotBlank(TextOf(ebURL));
  if (Page == tsLogin) return IsNotBlank(TextOf(ebUsername));
  return true;
}

std::string TPCRASPSubwizard::GetStepDescription() {
  QWidget* page = CurrentPage();
  if (page == tsURL) return "Specify URL";
  if (page == tsLogin) return "Login";
  if (page == tsDescription) return "Specify export description";
  return std::string();
}

void TPCRASPSubwizard::ResolveFocusControl(QWidget* Page, QWidget*& Control) {
  TcxPageControlSubwizard::ResolveFocusControl(Page, Control);
  // Runs after the base choice and overrides it only when that choice is the user-name box and the
  // box already has text.
  if (Page == tsLogin && Control == ebUsername && IsNotBlank(pagekit::TextOf(ebUsername))) Control = ebPassword;
}

void TPCRASPSubwizard::AfterLoaded() {
  TcxPageControlSubwizard::AfterLoaded();
  RegisterHistoryControl(ebURL, "URL", pcrasp_page::kHistoryCount);
  RegisterHistoryControl(ebDescription, "Description", pcrasp_page::kHistoryCount);
}

void TPCRASPSubwizard::PageEnter(QWidget* Page, bool GoingBack) {
  TcxPageControlSubwizard::PageEnter(Page, GoingBack);
  if (Page == tsLogin && !GoingBack) LoadDatabaseList();
}

void TPCRASPSubwizard::PageLeave(QWidget* Page, bool GoingBack) {
  TcxPageControlSubwizard::PageLeave(Page, GoingBack);
  if (Page == tsLogin) StoreSelectedDatabase(GoingBack);
}

void TPCRASPSubwizard::LoadDatabaseList() {
  TStringList databases;
  int32_t selected = -1;
  GetPCRDatabaseList(pagekit::TextOf(ebURL), databases, selected);
  // Chooses the remembered name, matched without regard to case, else the service's index when it
  // falls within the list, else the first item. For a list of Main and Test with SelectedDatabase
  // "test", chosen is 1. An empty list leaves chosen at -1, so the combo shows no item.
  int chosen = -1;
  for (int i = 0; i < databases.Count() && chosen < 0; ++i)
    if (!SelectedDatabase.empty() && SameText(databases.Strings(i), SelectedDatabase)) chosen = i;
  if (chosen < 0 && selected >= 0 && selected < databases.Count()) chosen = selected;
  if (chosen < 0 && databases.Count() > 0) chosen = 0;
  cbDatabaseName->clear();
  for (int i = 0; i < databases.Count(); ++i) cbDatabaseName->addItem(ToQString(databases.Strings(i)));
  cbDatabaseName->setCurrentIndex(chosen);
}

void TPCRASPSubwizard::StoreSelectedDatabase(bool GoingBack) {
  using pagekit::TextOf;
  // The name is kept in both directions, so going back and then forward again reselects it in
  // LoadDatabaseList; with no current item it becomes empty.
  SelectedDatabase = cbDatabaseName->currentIndex() >= 0 ? TextOf(cbDatabaseName) : std::string();
  if (GoingBack) return;
  // The texts are copied out first because the lambda captures them by reference and runs inside
  // WaitForServer.
  const std::string url = TextOf(ebURL), database = SelectedDatabase, userName = TextOf(ebUsername),
                    password = TextOf(ebPassword);
  WaitForServer("Logging in...", [&] { VerifyPCRLogin(url, database, userName, password); });
}

void TPCRASPSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TPCRASPConfiguration*>(Configuration);
  if (!config) return;
  // Set before the widgets so the next LoadDatabaseList can match it against the service's list.
  SelectedDatabase = config->SelectedDatabase->Value;
  ebURL->setEditText(ToQString(config->URL->Value));
  ebUsername->setText(ToQString(config->U->Value));
  ebPassword->setText(ToQString(config->P->Password));
  chkRememberPassword->setChecked(config->P->Remember);
  ebDescription->setEditText(ToQString(config->BatchDescription->Value));
  chkRememberDescription->setChecked(config->RememberDescription->Value);
}

void TPCRASPSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  using pagekit::TextOf;
  auto* config = dynamic_cast<TPCRASPConfiguration*>(Configuration);
  if (!config) return;
  config->SelectedDatabase->Value = SelectedDatabase;
  config->URL->Value = TextOf(ebURL);
  config->U->Value = TextOf(ebUsername);
  config->P->Password = TextOf(ebPassword);
  config->P->Remember = chkRememberPassword->isChecked();
  config->BatchDescription->Value = TextOf(ebDescription);
  config->RememberDescription->Value = chkRememberDescription->isChecked();
}
