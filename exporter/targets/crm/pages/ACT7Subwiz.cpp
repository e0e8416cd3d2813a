#include "exporter/targets/crm/pages/ACT7Subwiz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/base/process/kvrSysUtils.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/targets/crm/Tova_Act8.h"
#include "exporter/targets/crm/zanSQLServerUtils.h"
#include "platform/classes.h"
#include "platform/fileutils.h"
#include "platform/registry.h"
#include "ui/uiStrings.h"

namespace act7_page {

QWidget* AddPage(QStackedWidget* Pages, const char* Name, QVBoxLayout*& Layout) {
  auto* page = new QWidget(Pages);
  page->setObjectName(Name);
  Pages->addWidget(page);
  Layout = new QVBoxLayout(page);
  Layout->setContentsMargins(16, 12, 16, 12);
  return page;
}

QLabel* AddLabel(QWidget* Page, QVBoxLayout* Layout, const char* Name, const char* Caption, bool Wrap = false) {
  auto* label = new QLabel(Caption, Page);
  label->setObjectName(Name);
  label->setWordWrap(Wrap);
  Layout->addWidget(label);
  return label;
}

QComboBox* AddCombo(QWidget* Page, const char* Name) {
  auto* combo = new QComboBox(Page);
  combo->setObjectName(Name);
  combo->setEditable(true);
  return combo;
}

std::string Text(QComboBox* Combo) { return FromQString(Combo->currentText()); }
void SetText(QComboBox* Combo, const std::string& Value) { Combo->setEditText(ToQString(Value)); }

}  // namespace act7_page

void FilterACTSQLHosts(TStringList& List) {
  for (int i = List.Count() - 1; i >= 0; --i) {
    const std::string entry = List.Strings(i);
    const std::string rest = entry.empty() ? std::string() : entry.substr(0, entry.size() - 1);
    if (rest.size() >= 4 && UpperCase(rest.substr(rest.size() - 4)) == "\\ACT")
      List.SetStrings(i, rest.substr(0, rest.size() - 4));
    else
      List.Delete(i);
  }
}

void ListACTSQLHosts(TStringList& List, int TimeoutMs) {
  GetSQLServerList(&List, TimeoutMs);
  FilterACTSQLHosts(List);
}

TACT7Subwizard::TACT7Subwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  using namespace act7_page;
  setObjectName("ACT7Subwizard");
  resize(502, 322);
  pcMain = new QStackedWidget(this);
  pcMain->setObjectName("pcMain");
  auto* formLayout = new QVBoxLayout(this);
  formLayout->setContentsMargins(0, 0, 0, 0);
  formLayout->addWidget(pcMain);
  QVBoxLayout* layout = nullptr;

  tsDatabaseType = AddPage(pcMain, "tsDatabaseType", layout);
  lblDatabaseType = AddLabel(tsDatabaseType, layout, "lblDatabaseType",
                             "Would you like to export to a single user database or a shared database?", true);
  rgDatabaseType = new QGroupBox("Database type", tsDatabaseType);
  rgDatabaseType->setObjectName("rgDatabaseType");
  auto* radios = new QVBoxLayout(rgDatabaseType);
  rbSingleUser = new QRadioButton("Single &user", rgDatabaseType);
  rbSingleUser->setObjectName("rbSingleUser");
  rbShared = new QRadioButton("&Shared", rgDatabaseType);
  rbShared->setObjectName("rbShared");
  radios->addWidget(rbSingleUser);
  radios->addWidget(rbShared);
  rbSingleUser->setChecked(true);
  layout->addWidget(rgDatabaseType);
  layout->addStretch(1);

  tsDatabaseSingle = AddPage(pcMain, "tsDatabaseSingle", layout);
  lblDatabasePath = AddLabel(tsDatabaseSingle, layout, "lblDatabasePath", "Location of ACT! database file");
  auto* row = new QHBoxLayout();
  cbDatabasePath = AddCombo(tsDatabaseSingle, "cbDatabasePath");
  btnDatabaseBrowse = new QPushButton("&Browse...", tsDatabaseSingle);
  btnDatabaseBrowse->setObjectName("btnDatabaseBrowse");
  row->addWidget(cbDatabasePath, 1);
  row->addWidget(btnDatabaseBrowse);
  layout->addLayout(row);
  layout->addStretch(1);

  tsDatabaseShared = AddPage(pcMain, "tsDatabaseShared", layout);
  lblShared = AddLabel(tsDatabaseShared, layout, "lblShared", "Please specify host and database name.", true);
  lblHostname = AddLabel(tsDatabaseShared, layout, "lblHostname", "Host:");
  cbHostname = AddCombo(tsDatabaseShared, "cbHostname");
  layout->addWidget(cbHostname);
  lblDatabaseName = AddLabel(tsDatabaseShared, layout, "lblDatabaseName", "Database Name:");
  cbDatabaseName = AddCombo(tsDatabaseShared, "cbDatabaseName");
  layout->addWidget(cbDatabaseName);
  layout->addStretch(1);

  tsLogin = AddPage(pcMain, "tsLogin", layout);
  lblLogin = AddLabel(tsLogin, layout, "lblLogin", "Please enter your username and password for this database.", true);
  lblUsername = AddLabel(tsLogin, layout, "lblUsername", "Username:");
  ebUsername = new QLineEdit(tsLogin);
  ebUsername->setObjectName("ebUsername");
  layout->addWidget(ebUsername);
  lblPassword = AddLabel(tsLogin, layout, "lblPassword", "Password:");
  ebPassword = new QLineEdit(tsLogin);
  ebPassword->setObjectName("ebPassword");
  ebPassword->setEchoMode(QLineEdit::Password);
  layout->addWidget(ebPassword);
  chkRememberPassword = new QCheckBox("&Remember password", tsLogin);
  chkRememberPassword->setObjectName("chkRememberPassword");
  layout->addWidget(chkRememberPassword);
  layout->addStretch(1);

  tsGroup = AddPage(pcMain, "tsGroup", layout);
  lblGroup = AddLabel(tsGroup, layout, "lblGroup",
                      "Please specify the group you would like to export to.  If you don't want to export to a group, "
                      "leave this blank.",
                      true);
  lblGroupName = AddLabel(tsGroup, layout, "lblGroupName", "Group Name");
  cbGroupName = AddCombo(tsGroup, "cbGroupName");
  layout->addWidget(cbGroupName);
  chkRememberGroup = new QCheckBox("&Remember this for every export", tsGroup);
  chkRememberGroup->setObjectName("chkRememberGroup");
  layout->addWidget(chkRememberGroup);
  layout->addStretch(1);

  lblDatabasePath->setBuddy(cbDatabasePath);
  lblHostname->setBuddy(cbHostname);
  lblDatabaseName->setBuddy(cbDatabaseName);
  lblUsername->setBuddy(ebUsername);
  lblPassword->setBuddy(ebPassword);
  lblGroupName->setBuddy(cbGroupName);

  OpenDialog = new QFileDialog(this);
  OpenDialog->setObjectName("OpenDialog");
  OpenDialog->setOption(QFileDialog::DontUseNativeDialog, true);
  OpenDialog->setOption(QFileDialog::ReadOnly, false);
  OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog->setFileMode(QFileDialog::ExistingFile);
  OpenDialog->setWindowTitle("Select ACT! Database");
  OpenDialog->setNameFilter("ACT! Database (*.PAD)");
  OpenDialog->setDefaultSuffix("PAD");
  OpenDialog->setSizeGripEnabled(true);
  ExecuteDialog = [](QFileDialog& Dialog) { return Dialog.exec() == QDialog::Accepted; };
  ListHosts = ListACTSQLHosts;

  connect(cbDatabasePath, &QComboBox::editTextChanged, this, &TACT7Subwizard::EditBoxChange);
  connect(cbDatabaseName, &QComboBox::editTextChanged, this, &TACT7Subwizard::EditBoxChange);
  connect(cbHostname, &QComboBox::editTextChanged, this, &TACT7Subwizard::EditBoxChange);
  connect(ebUsername, &QLineEdit::textChanged, this, &TACT7Subwizard::EditBoxChange);
  connect(ebPassword, &QLineEdit::textChanged, this, &TACT7Subwizard::EditBoxChange);
  connect(btnDatabaseBrowse, &QPushButton::clicked, this, &TACT7Subwizard::btnDatabaseBrowseClick);
}

TACT7Subwizard::~TACT7Subwizard() = default;

int TACT7Subwizard::DatabaseType() const { return rbShared->isChecked() ? 1 : 0; }

void TACT7Subwizard::SetDatabaseType(int Index) {
  if (Index == 1) rbShared->setChecked(true);
  else rbSingleUser->setChecked(true);
}

bool TACT7Subwizard::Prepare() {
  RegisterACTAddOnLibrary();
  return true;
}

void TACT7Subwizard::Start() {
  TRegistry reg(KEY_READ);
  reg.SetRootKey(HKEY_CURRENT_USER);
  if (reg.OpenKeyReadOnly("\\Software\\Act")) {
    if (IsBlank(act7_page::Text(cbDatabasePath))) act7_page::SetText(cbDatabasePath, reg.ReadString("LastDBFileUsed"));
    if (ebUsername->text().isEmpty()) ebUsername->setText(ToQString(reg.ReadString("LastUser")));
  }
  ResetPages();
  ShowPage(tsDatabaseType);
}

std::string TACT7Subwizard::GetStepDescription() {
  QWidget* page = CurrentPage();
  if (page == tsDatabaseType) return "Select database type";
  if (page == tsDatabaseSingle || page == tsDatabaseShared) return "Select database";
  if (page == tsLogin) return "Enter username and password";
  if (page == tsGroup) return "Select group (optional)";
  return "";
}

void TACT7Subwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* settings = dynamic_cast<TACT8Configuration*>(Configuration);
  if (!settings) return;
  SetDatabaseType(settings->Shared->Value ? 1 : 0);
  act7_page::SetText(cbDatabasePath, settings->DBPath->Value);
  act7_page::SetText(cbDatabaseName, settings->DBName->Value);
  act7_page::SetText(cbHostname, settings->Host->Value);
  ebUsername->setText(ToQString(settings->U->Value));
  ebPassword->setText(ToQString(settings->P->Password));
  chkRememberPassword->setChecked(settings->P->Remember);
  if (auto* exportSettings = dynamic_cast<TACT8ExportConfiguration*>(Configuration)) {
    act7_page::SetText(cbGroupName, exportSettings->Group->Text);
    chkRememberGroup->setChecked(exportSettings->Group->Remember);
  } else {
    act7_page::SetText(cbGroupName, "");
    chkRememberGroup->setChecked(false);
  }
}

void TACT7Subwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* settings = dynamic_cast<TACT8Configuration*>(Configuration);
  if (!settings) return;
  settings->Shared->Value = DatabaseType() == 1;
  settings->DBPath->Value = act7_page::Text(cbDatabasePath);
  settings->DBName->Value = act7_page::Text(cbDatabaseName);
  settings->Host->Value = act7_page::Text(cbHostname);
  settings->U->Value = FromQString(ebUsername->text());
  settings->P->Password = FromQString(ebPassword->text());
  settings->P->Remember = chkRememberPassword->isChecked();
  if (auto* exportSettings = dynamic_cast<TACT8ExportConfiguration*>(Configuration)) {
    exportSettings->Group->Text = act7_page::Text(cbGroupName);
    exportSettings->Group->Remember = chkRememberGroup->isChecked();
  }
}

void TACT7Subwizard::NextPage() {
  QWidget* page = CurrentPage();
  if (page == tsDatabaseType) GoToPage(DatabaseType() == 1 ? tsDatabaseShared : tsDatabaseSingle);
  else if (page == tsDatabaseSingle || page == tsDatabaseShared) GoToPage(tsLogin);
  else if (page == tsLogin) GoToPage(tsGroup);
  else if (page == tsGroup) Finish();
}

bool TACT7Subwizard::IsPageComplete(QWidget* Page) {
  if (Page == tsDatabaseSingle) {
    const std::string path = act7_page::Text(cbDatabasePath);
    return IsNotBlank(path) && fileutils::FileExists(path);
  }
  if (Page == tsDatabaseShared) return IsNotBlank(act7_page::Text(cbHostname)) && IsNotBlank(act7_page::Text(cbDatabaseName));
  if (Page == tsLogin) return IsNotBlank(FromQString(ebUsername->text()));
  return true;
}

bool TACT7Subwizard::CanAutoAdvance(QWidget* Page) {
  if (Page == tsLogin) return chkRememberPassword->isChecked();
  if (Page == tsGroup) return chkRememberGroup->isChecked();
  return true;
}

void TACT7Subwizard::ResolveFocusControl(QWidget* Page, QWidget*& Control) {
  if (Page == tsLogin && Control == ebUsername && IsNotBlank(FromQString(ebUsername->text()))) Control = ebPassword;
}

void TACT7Subwizard::AfterLoaded() {
  TcxPageControlSubwizard::AfterLoaded();
  RegisterHistoryControl(cbDatabaseName, "DBName", 24);
  RegisterHistoryControl(cbDatabasePath, "DBPath", 24);
  RegisterHistoryControl(cbGroupName, "Group", 24);
  RegisterHistoryControl(cbHostname, "Host", 24);
}

void TACT7Subwizard::PageEnter(QWidget* Page, bool GoingBack) {
  TcxPageControlSubwizard::PageEnter(Page, GoingBack);
  if (Page != tsDatabaseShared || GoingBack || HostsListed) return;
  PushCursor(crHourGlass);
  try {
    TStringList hosts;
    if (ListHosts) ListHosts(hosts, 2000);
    for (int i = 0; i < hosts.Count(); ++i) {
      const QString host = ToQString(hosts.Strings(i));
      if (cbHostname->findText(host, Qt::MatchFixedString) < 0) cbHostname->addItem(host);
    }
  } catch (...) {
    // A failed listing leaves the history's hosts; the user may still type one.
  }
  HostsListed = true;
  PopCursor();
}

void TACT7Subwizard::btnDatabaseBrowseClick() {
  OpenDialog->selectFile(cbDatabasePath->currentText());
  if (ExecuteDialog && ExecuteDialog(*OpenDialog)) {
    const QStringList chosen = OpenDialog->selectedFiles();
    if (!chosen.isEmpty()) cbDatabasePath->setEditText(chosen.front());
    UpdateButtons();
  }
}

void TACT7Subwizard::EditBoxChange() { UpdateButtons(); }
