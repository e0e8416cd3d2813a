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
#include "exporter/targets/crm/zanSQLServerUtils.h"
#include "platform/ansicase.h"
#include "ui/uiStrings.h"

namespace {

QWidget* REAPageAdd(QStackedWidget* Pages, const char* Name, QVBoxLayout*& Layout) {
  auto* page = new QWidget(Pages);
  page->setObjectName(Name);
  Pages->addWidget(page);
  Layout = new QVBoxLayout(page);
  Layout->setContentsMargins(16, 12, 16, 12);
  return page;
}

QLabel* REAPageLabel(QWidget* Page, QVBoxLayout* Layout, const char* Name, const char* Caption) {
  auto* label = new QLabel(Caption, Page);
  label->setObjectName(Name);
  Layout->addWidget(label);
  return label;
}

bool REAPageEndsWith(const std::string& Text, const std::string& Tail) {
  return Text.size() >= Tail.size() && AnsiSameText(Text.substr(Text.size() - Tail.size()), Tail);
}

}  // namespace

TREASubwizard::TREASubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  setObjectName("REASubwizard");
  resize(502, 340);
  ServerList.SetCaseSensitive(false);
  pcMain = new QStackedWidget(this);
  pcMain->setObjectName("pcMain");
  auto* pageLayout = new QVBoxLayout(this);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  pageLayout->addWidget(pcMain);
  QVBoxLayout* layout = nullptr;

  tsLogin = REAPageAdd(pcMain, "tsLogin", layout);
  Label4 = REAPageLabel(tsLogin, layout, "Label4", "Please enter your login information.");
  Label4->setWordWrap(true);
  Label2 = REAPageLabel(tsLogin, layout, "Label2", "Server Name:");
  cbServerName = new QComboBox(tsLogin);
  cbServerName->setObjectName("cbServerName");
  cbServerName->setEditable(true);
  cbServerName->setInsertPolicy(QComboBox::NoInsert);
  layout->addWidget(cbServerName);
  Label5 = REAPageLabel(tsLogin, layout, "Label5", "Username:");
  ebUsername = new QLineEdit(tsLogin);
  ebUsername->setObjectName("ebUsername");
  layout->addWidget(ebUsername);
  Label6 = REAPageLabel(tsLogin, layout, "Label6", "Password:");
  ebPassword = new QLineEdit(tsLogin);
  ebPassword->setObjectName("ebPassword");
  ebPassword->setEchoMode(QLineEdit::Password);
  layout->addWidget(ebPassword);
  chkRememberPassword = new QCheckBox("&Remember password", tsLogin);
  chkRememberPassword->setObjectName("chkRememberPassword");
  layout->addWidget(chkRememberPassword);
  layout->addStretch(1);

  tsTeam = REAPageAdd(pcMain, "tsTeam", layout);
  cxLabel1 = REAPageLabel(tsTeam, layout, "cxLabel1", "Team:");
  cbTeams = new QComboBox(tsTeam);
  cbTeams->setObjectName("cbTeams");
  cbTeams->setEditable(false);
  layout->addWidget(cbTeams);
  layout->addStretch(1);

  Label2->setBuddy(cbServerName);
  Label5->setBuddy(ebUsername);
  Label6->setBuddy(ebPassword);
  cxLabel1->setBuddy(cbTeams);
  QWidget::setTabOrder(cbServerName, ebUsername);
  QWidget::setTabOrder(ebUsername, ebPassword);
  QWidget::setTabOrder(ebPassword, chkRememberPassword);

  connect(cbServerName, &QComboBox::currentTextChanged, this, [this] { EditBoxChange(); });
  connect(cbTeams, &QComboBox::currentTextChanged, this, [this] { EditBoxChange(); });
  // The user name decides whether the login page is complete as well.
  connect(ebUsername, &QLineEdit::textChanged, this, [this] { EditBoxChange(); });
}

TREASubwizard::~TREASubwizard() = default;

void TREASubwizard::EditBoxChange() { UpdateButtons(); }

std::string TREASubwizard::ServerText() const { return FromQString(cbServerName->currentText()); }

void TREASubwizard::PageLeave(QWidget* Page, bool GoingBack) {
  TcxPageControlSubwizard::PageLeave(Page, GoingBack);
  if (Page == tsTeam) RememberSelectedTeam();
}

void TREASubwizard::AfterLoaded() { RegisterHistoryControl(cbServerName, "Server", 24); }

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
  if (ServerText().empty()) PrefillServerName();
  if (ebUsername->text().isEmpty()) ebUsername->setText(ToQString(ClientSettings.UserName));
  ShowPage(tsLogin);
}

void TREASubwizard::PrefillServerName() {
  if (!ClientSettings.Server.empty()) {
    cbServerName->setEditText(ToQString(ClientSettings.Server));
    return;
  }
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
  UserConnection = GetREAUserConnection(settings);
  FillTeams(*UserConnection);
  GoToPage(tsTeam);
}

void TREASubwizard::FillTeams(const TREAUserConnection& Connection) {
  cbTeams->clear();
  int selected = -1;
  for (size_t i = 0; i < Connection.Teams.size(); i++) {
    TREAUserTeamConnection* team = Connection.Teams[i].get();
    cbTeams->addItem(ToQString(team->DisplayName), QVariant::fromValue(static_cast<void*>(team)));
    if (TeamMatchesKey(*team, SelectedTeamKey)) selected = static_cast<int>(i);
  }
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
