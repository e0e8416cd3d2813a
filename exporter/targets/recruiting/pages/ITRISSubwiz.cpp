/*
 * Builds the ITRIS login page and ties it to the one shared ITRIS connection. The page values are
 * copied onto that connection and logged in when the user leaves the page forward, presses Next or
 * runs unattended. A refused login is raised with the connection's own message. Loading the
 * configuration fills server, database and user from the settings first, then from the
 * connection's last values for any left empty. Saving writes the page back, password and remember
 * flag included.
 */
#include "exporter/targets/recruiting/pages/ITRISSubwiz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/recruiting/Tova_ITRIS.h"
#include "ui/uiStrings.h"

TITRISSubwizard::TITRISSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  using namespace pagekit;
  setObjectName("ITRISSubwizard");
  resize(502, 340);
  pcMain = pagekit::AddPageControl(this);

  QVBoxLayout* layout = nullptr;
  tsLogin = AddSheet(pcMain, "tsLogin", layout);
  Label2 = AddLabel(tsLogin, layout, "Label2", "Please select your database and enter your login credentials.");
  Label2->setWordWrap(true);
  // The helpers return their widgets as tuples, unpacked here into the named members.
  std::tie(Label1, cbServerName, Label5, cbDatabase) = AddDatabaseChoice(
      tsLogin, layout, {"Label1", "Server Name:", "cbServerName", "Label5", "Database:", "cbDatabase"});
  std::tie(Label3, ebUsername, Label4, ebPassword, chkRememberPassword) =
      AddLoginColumn(tsLogin, layout, "Label3", "Label4");
  layout->addStretch(1);

  Label3->setBuddy(ebUsername);
  Label4->setBuddy(ebPassword);
  QWidget::setTabOrder(cbServerName, cbDatabase);
  QWidget::setTabOrder(cbDatabase, ebUsername);
  QWidget::setTabOrder(ebUsername, ebPassword);
  QWidget::setTabOrder(ebPassword, chkRememberPassword);
  // Each edit of user name or password recomputes the wizard buttons as the user types.
  connect(ebUsername, &QLineEdit::textChanged, this, [this] { EditBoxChange(); });
  connect(ebPassword, &QLineEdit::textChanged, this, [this] { EditBoxChange(); });
}

TITRISSubwizard::~TITRISSubwizard() = default;

void TITRISSubwizard::EditBoxChange() { UpdateButtons(); }

std::string TITRISSubwizard::GetServerName() const { return FromQString(cbServerName->currentText()); }
std::string TITRISSubwizard::GetDatabase() const { return FromQString(cbDatabase->currentText()); }
std::string TITRISSubwizard::GetUserName() const { return FromQString(ebUsername->text()); }
std::string TITRISSubwizard::GetPassword() const { return FromQString(ebPassword->text()); }
bool TITRISSubwizard::GetRememberPassword() const { return chkRememberPassword->isChecked(); }
void TITRISSubwizard::SetServerName(const std::string& Value) { cbServerName->setEditText(ToQString(Value)); }
void TITRISSubwizard::SetDatabase(const std::string& Value) { cbDatabase->setEditText(ToQString(Value)); }
void TITRISSubwizard::SetUserName(const std::string& Value) { ebUsername->setText(ToQString(Value)); }
void TITRISSubwizard::SetPassword(const std::string& Value) { ebPassword->setText(ToQString(Value)); }
void TITRISSubwizard::SetRememberPassword(bool Value) { chkRememberPassword->setChecked(Value); }

std::string TITRISSubwizard::GetPrepareMessage() { return "Verifying ITRIS is installed..."; }

// No login is tried here; only whether the shared connection can be had is checked.
bool TITRISSubwizard::Prepare() { return GetITRISConnection() != nullptr; }

void TITRISSubwizard::Start() {
  ResetPages();
  ShowPage(tsLogin);
}

// The login is tried before finishing, so that a refused login leaves the sub-wizard unfinished
// on its page; leaving the page then finds the login open and makes no second call.
void TITRISSubwizard::AutoAdvance() {
  ResetPages();
  ShowPage(tsLogin);
  // An incomplete login leaves the page shown for the user to fill in, with no login attempt.
  if (!IsPageComplete(tsLogin)) return;
  TestLogin();
  Finish();
}

void TITRISSubwizard::NextPage() {
  if (CurrentPage() != tsLogin) return;
  TestLogin();
  Finish();
}

std::string TITRISSubwizard::GetStepDescription() {
  if (CurrentPage() == tsLogin) return "Login";
  return {};
}

bool TITRISSubwizard::IsPageComplete(QWidget* Page) {
  if (Page != tsLogin) return true;
  // E.g. server "SQL1", database "Main" and user "   " is incomplete, since blanks alone do not
  // count.
  return IsNotBlank(GetServerName()) && IsNotBlank(GetDatabase()) && IsNotBlank(GetUserName());
}

void TITRISSubwizard::PageLeave(QWidget* Page, bool GoingBack) {
  if (Page == tsLogin && !GoingBack) TestLogin();
}

TITRISConnector* TITRISSubwizard::GetConnection() {
  TITRISConnector* connection = GetITRISConnection();
  if (!connection) throw ETovaConnector("Could not connect to ITRIS.");
  return connection;
}

// The page values are stored on the shared connection before the login, so they stay there
// afterwards and a later LoadConfiguration in the same run can offer them.
void TITRISSubwizard::TestLogin() {
  TITRISConnector* connection = GetConnection();
  connection->ServerName = GetServerName();
  connection->Database = GetDatabase();
  connection->UserName = GetUserName();
  connection->Password = GetPassword();
  std::string error;
  bool signedIn = false;
  // The login waits for the server: on a worker, behind the wait box.
  WaitForServer("Logging in...", [&] { signedIn = connection->Login(error); });
  // The message filled in by Login becomes the raised error, which keeps the page open.
  if (!signedIn) throw ETovaConnector(error);
}

void TITRISSubwizard::AfterLoaded() {
  RegisterHistoryControl(cbServerName, "ServerName", 24);
  RegisterHistoryControl(cbDatabase, "Database", 24);
}

void TITRISSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TITRISConfiguration*>(Configuration);
  if (!config) return;
  SetServerName(config->ServerName->Value);
  SetDatabase(config->Database->Value);
  SetUserName(config->U->Value);
  SetPassword(config->P->Password);
  SetRememberPassword(config->P->Remember);
  // The last login of this program run fills what the settings leave empty. Without the
  // component there is none; the prerequisites check reports that.
  TITRISConnector* connection = nullptr;
  try {
    connection = GetConnection();
  } catch (const ETovaConnector&) {
    return;
  }
  // Only empty fields take the connection's values. E.g. settings server "" and database "Main",
  // with the connection at "SQL1" and "Old", give "SQL1" and "Main". The password is never taken
  // from the connection.
  if (GetServerName().empty()) SetServerName(connection->ServerName);
  if (GetDatabase().empty()) SetDatabase(connection->Database);
  if (GetUserName().empty()) SetUserName(connection->UserName);
}

void TITRISSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TITRISConfiguration*>(Configuration);
  if (!config) return;
  config->ServerName->Value = GetServerName();
  config->Database->Value = GetDatabase();
  config->U->Value = GetUserName();
  // The password is saved as typed, and the remember flag is stored beside it.
  config->P->Password = GetPassword();
  config->P->Remember = GetRememberPassword();
}
