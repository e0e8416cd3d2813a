/*
 * Runs the two REA pages. The login page collects the server, user name and password, and the team
 * page offers the logged-in user's teams. Prepare gathers the network's servers and the REA
 * client's settings, AfterHistoryLoaded merges those servers into the server combo, and Start
 * fills in whatever is still empty. Next on the login page logs in and lists the teams. Leaving
 * the team page turns the selection into SelectedTeamKey, which FillTeams uses to reselect a team
 * after another login and which SaveConfiguration stores.
 */
#include "exporter/targets/recruiting/pages/REASubwiz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/base/settings/zanPersistent.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/crm/zanSQLServerUtils.h"
#include "platform/ansicase.h"
#include "ui/uiStrings.h"

namespace {

// Case-insensitive suffix test. The size check comes first so substr never gets a start past the
// end. Example: "Host\rea9" ends with "\REA9", but "REA9" does not.
bool REAPageEndsWith(const std::string& Text, const std::string& Tail) {
  return Text.size() >= Tail.size() && AnsiSameText(Text.substr(Text.size() - Tail.size()), Tail);
}

}  // namespace

TREASubwizard::TREASubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  setObjectName("REASubwizard");
  resize(502, 340);
  // Case-insensitive so that Prepare's IndexOf finds the client's server among the discovered ones
  // in any letter case and doesn't add it twice.
  ServerList.SetCaseSensitive(false);
  pcMain = pagekit::AddPageControl(this);
  QVBoxLayout* layout = nullptr;

  tsLogin = pagekit::AddSheet(pcMain, "tsLogin", layout);
  Label4 = pagekit::AddLabel(tsLogin, layout, "Label4", "Please enter your login information.");
  Label4->setWordWrap(true);
  Label2 = pagekit::AddLabel(tsLogin, layout, "Label2", "Server Name:");
  cbServerName = pagekit::AddCombo(tsLogin, layout, "cbServerName", true);
  // AddLoginColumn hands back the user label, user edit, password label, password edit and
  // remember box, in that order.
  std::tie(Label5, ebUsername, Label6, ebPassword, chkRememberPassword) =
      pagekit::AddLoginColumn(tsLogin, layout, "Label5", "Label6");
  layout->addStretch(1);

  tsTeam = pagekit::AddSheet(pcMain, "tsTeam", layout);
  cxLabel1 = pagekit::AddLabel(tsTeam, layout, "cxLabel1", "Team:");
  cbTeams = pagekit::AddCombo(tsTeam, layout, "cbTeams", false);
  layout->addStretch(1);

  Label2->setBuddy(cbServerName);
  Label5->setBuddy(ebUsername);
  Label6->setBuddy(ebPassword);
  cxLabel1->setBuddy(cbTeams);
  QWidget::setTabOrder(cbServerName, ebUsername);
  QWidget::setTabOrder(ebUsername, ebPassword);
  QWidget::setTabOrder(ebPassword, chkRememberPassword);

  // Any edit that can change IsPageComplete's answer must refresh the wizard buttons.
  connect(cbServerName, &QComboBox::currentTextChanged, this, [this] { EditBoxChange(); });
  connect(cbTeams, &QComboBox::currentTextChanged, this, [this] { EditBoxChange(); });
  // The user name decides whether the login page is complete as well.
  connect(ebUsername, &QLineEdit::textChanged, this, [this] { EditBoxChange(); });
}

TREASubwizard::~TREASubwizard() = default;

void TREASubwizard::EditBoxChange() { UpdateButtons(); }

std::string TREASubwizard::ServerText() const { return FromQString(cbServerName->currentText()); }

// The key is taken on leaving in either direction, so after Back, a new login and FillTeams, the
// same team comes up again.
void TREASubwizard::PageLeave(QWidget* Page, bool GoingBack) {
  TcxPageControlSubwizard::PageLeave(Page, GoingBack);
  if (Page == tsTeam) RememberSelectedTeam();
}

void TREASubwizard::AfterLoaded() { RegisterHistoryControl(cbServerName, "Server", 24); }

// Focus goes to the first field still blank: the server, then the user name; with both filled, the
// password.
void TREASubwizard::ResolveFocusControl(QWidget* Page, QWidget*& Control) {
  if (Page != tsLogin) return;
  if (IsBlank(ServerText()))
    Control = cbServerName;
  else if (IsBlank(FromQString(ebUsername->text())))
    Control = ebUsername;
  else
    Control = ebPassword;
}

void TREASubwizard::AfterHistoryLoaded() {
  // Adding the first item to an empty editable combo makes it current and replaces the typed text,
  // so the text is kept here and put back after the loop. Items already present in any letter case
  // are not added again.
  const QString text = cbServerName->currentText();
  for (int i = 0; i < ServerList.Count(); i++)
    if (cbServerName->findText(ToQString(ServerList.Strings(i)), Qt::MatchFixedString) < 0)
      cbServerName->addItem(ToQString(ServerList.Strings(i)));
  cbServerName->setEditText(text);
}

void TREASubwizard::NextPage() {
  QWidget* page = CurrentPage();
  if (page == tsLogin) LoginNext();
  else if (page == tsTeam) TeamNext();
}

bool TREASubwizard::Prepare() {
  ServerList.Clear();
  GetSQLServerList(&ServerList, 2000);
  ReadREAClientSettings(ClientSettings);
  if (!ClientSettings.Server.empty() && ServerList.IndexOf(ClientSettings.Server) < 0)
    ServerList.Insert(0, ClientSettings.Server);
  return true;
}

void TREASubwizard::Start() {
  ResetPages();
  // Only empty fields are filled, so values from LoadConfiguration or the history win over the
  // client's settings.
  if (ServerText().empty()) PrefillServerName();
  if (ebUsername->text().isEmpty()) ebUsername->setText(ToQString(ClientSettings.UserName));
  ShowPage(tsLogin);
}

void TREASubwizard::PrefillServerName() {
  if (!ClientSettings.Server.empty()) {
    cbServerName->setEditText(ToQString(ClientSettings.Server));
    return;
  }
  // Example: items "A\REA9" and "B\SQLEXPRESS" give one match, and the text becomes "A\REA9". With
  // two REA9 items none is picked and the text stays as it was.
  int found = -1, count = 0;
  for (int i = 0; i < cbServerName->count(); i++)
    if (REAPageEndsWith(FromQString(cbServerName->itemText(i)), "\\REA9")) {
      found = i;
      count++;
    }
  if (count == 1) cbServerName->setEditText(cbServerName->itemText(found));
}

bool TREASubwizard::IsPageComplete(QWidget* Page) {
  if (Page == tsLogin) return IsNotBlank(ServerText()) && IsNotBlank(FromQString(ebUsername->text()));
  if (Page == tsTeam) return cbTeams->currentIndex() >= 0;
  return true;
}

std::string TREASubwizard::GetStepDescription() {
  QWidget* page = CurrentPage();
  if (page == tsLogin) return "Enter login information";
  if (page == tsTeam) return "Select team";
  return {};
}

void TREASubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TREAConfiguration*>(Configuration);
  if (!config) return;
  cbServerName->setEditText(ToQString(config->ServerName->Value));
  ebUsername->setText(ToQString(config->U->Value));
  ebPassword->setText(ToQString(config->P->Password));
  chkRememberPassword->setChecked(config->P->Remember);
  // The team key exists only in export configurations. It is kept as a key because the teams are
  // listed only after login.
  if (auto* exportConfig = dynamic_cast<TREAExportConfiguration*>(config))
    SelectedTeamKey = exportConfig->TeamID->Value;
}

void TREASubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TREAConfiguration*>(Configuration);
  if (!config) return;
  config->ServerName->Value = ServerText();
  config->U->Value = FromQString(ebUsername->text());
  config->P->Password = FromQString(ebPassword->text());
  config->P->Remember = chkRememberPassword->isChecked();
  if (auto* exportConfig = dynamic_cast<TREAExportConfiguration*>(config))
    exportConfig->TeamID->Value = SelectedTeamKey;
}

void TREASubwizard::LoginNext() {
  TREAConnectionSettings settings;
  settings.Server = ServerText();
  settings.UserName = FromQString(ebUsername->text());
  settings.Password = FromQString(ebPassword->text());
  // The login waits for the database server: on a worker, behind the wait box.
  TREAUserConnection* connection = nullptr;
  // connection is captured by reference and copied into UserConnection only once WaitForServer
  // returns, so an error thrown from the login leaves the previous connection in place.
  WaitForServer("Logging in...", [&] { connection = GetREAUserConnection(settings); });
  UserConnection = connection;
  FillTeams(*UserConnection);
  GoToPage(tsTeam);
}

void TREASubwizard::FillTeams(const TREAUserConnection& Connection) {
  cbTeams->clear();
  int selected = -1;
  for (size_t i = 0; i < Connection.Teams.size(); i++) {
    TREAUserTeamConnection* team = Connection.Teams[i].get();
    // Each item carries a raw pointer to its team, owned by the connection's Teams; SelectedTeam
    // casts it back.
    cbTeams->addItem(ToQString(team->DisplayName), QVariant::fromValue(static_cast<void*>(team)));
    if (TeamMatchesKey(*team, SelectedTeamKey)) selected = static_cast<int>(i);
  }
  // Without a team matching SelectedTeamKey the first team is chosen. The index stays -1 only for
  // an empty list, which keeps the team page incomplete.
  if (selected < 0 && cbTeams->count() > 0) selected = 0;
  cbTeams->setCurrentIndex(selected);
}

TREAUserTeamConnection* TREASubwizard::SelectedTeam() const {
  const int index = cbTeams->currentIndex();
  if (index < 0) return nullptr;
  return static_cast<TREAUserTeamConnection*>(cbTeams->itemData(index).value<void*>());
}

void TREASubwizard::RememberSelectedTeam() {
  TREAUserTeamConnection* team = SelectedTeam();
  SelectedTeamKey = team ? team->GroupKey : std::string();
}

void TREASubwizard::TeamNext() {
  TREAUserTeamConnection* team = SelectedTeam();
  if (!team) throw ETovaConnector("No team is selected");
  CheckCanAddContacts(*team);
  Finish();
}
