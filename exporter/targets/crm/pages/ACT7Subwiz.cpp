/*
 * Builds and drives a five-sheet wizard page that collects an ACT! connection: the database type,
 * then either a database file or a host and database name, then the login and an optional group.
 * NextPage routes from the type sheet to one of the two database sheets, and IsPageComplete and
 * CanAutoAdvance gate each sheet. Edits in the path, host, name, username and password fields call
 * UpdateButtons. LoadConfiguration and SaveConfiguration copy the fields to and from a
 * TACT8Configuration, adding the group only for the export variant. Host names for the shared
 * sheet are fetched once through the replaceable ListHosts hook, which defaults to the SQL Server
 * listing filtered by FilterACTSQLHosts.
 */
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
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/crm/Tova_Act8.h"
#include "exporter/targets/crm/zanSQLServerUtils.h"
#include "platform/classes.h"
#include "platform/fileutils.h"
#include "platform/registry.h"
#include "ui/uiStrings.h"

namespace act7_page {

// The combo is not placed in any layout; callers add it themselves or through AddBrowseRow.
QComboBox* AddCombo(QWidget* Page, const char* Name) {
  auto* combo = new QComboBox(Page);
  combo->setObjectName(Name);
  combo->setEditable(true);
  return combo;
}

}  // namespace act7_page

// Walks backwards so that Delete only shifts entries already visited. Each entry loses its last
// character, and the rest must end in \ACT, in any case, to be kept as the part before it. For
// example, "SRV01\ACT7" gives rest "SRV01\ACT" and is kept as "SRV01", while "SRV01\SQLEXPRESS"
// and an empty entry are deleted.
void FilterACTSQLHosts(TStringList& List) {
  for (int i = List.Count() - 1; i >= 0; --i) {
    const std::string entry = List.Strings(i);
    const std::string rest = entry.empty() ? std::string() : entry.substr(0, entry.size() - 1);
    // An entry of just "\ACT7" is kept as an empty host name, since rest is exactly 4 characters
    // long.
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
  using namespace pagekit;
  setObjectName("ACT7Subwizard");
  resize(502, 322);
  pcMain = pagekit::AddPageControl(this);
  QVBoxLayout* layout = nullptr;

  // AddSheet hands back the new sheet's layout through layout, so each following row lands on that
  // sheet until the next AddSheet.
  tsDatabaseType = AddSheet(pcMain, "tsDatabaseType", layout);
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
  // Single user is preselected, so DatabaseType reads 0 until the user or SetDatabaseType picks
  // shared.
  rbSingleUser->setChecked(true);
  layout->addWidget(rgDatabaseType);
  layout->addStretch(1);

  tsDatabaseSingle = AddSheet(pcMain, "tsDatabaseSingle", layout);
  lblDatabasePath = AddLabel(tsDatabaseSingle, layout, "lblDatabasePath", "Location of ACT! database file");
  cbDatabasePath = AddCombo(tsDatabaseSingle, "cbDatabasePath");
  btnDatabaseBrowse = pagekit::AddBrowseRow(tsDatabaseSingle, layout, cbDatabasePath, "btnDatabaseBrowse");
  layout->addStretch(1);

  tsDatabaseShared = AddSheet(pcMain, "tsDatabaseShared", layout);
  lblShared = AddLabel(tsDatabaseShared, layout, "lblShared", "Please specify host and database name.", true);
  lblHostname = AddLabel(tsDatabaseShared, layout, "lblHostname", "Host:");
  cbHostname = AddCombo(tsDatabaseShared, "cbHostname");
  layout->addWidget(cbHostname);
  lblDatabaseName = AddLabel(tsDatabaseShared, layout, "lblDatabaseName", "Database Name:");
  cbDatabaseName = AddCombo(tsDatabaseShared, "cbDatabaseName");
  layout->addWidget(cbDatabaseName);
  layout->addStretch(1);

  tsLogin = AddSheet(pcMain, "tsLogin", layout);
  lblLogin = AddLabel(tsLogin, layout, "lblLogin", "Please enter your username and password for this database.", true);
  // AddLoginColumn returns the five login controls as one tuple, and std::tie unpacks them into
  // the members in this order.
  std::tie(lblUsername, ebUsername, lblPassword, ebPassword, chkRememberPassword) =
      pagekit::AddLoginColumn(tsLogin, layout, "lblUsername", "lblPassword");
  layout->addStretch(1);

  tsGroup = AddSheet(pcMain, "tsGroup", layout);
  lblGroup = AddLabel(tsGroup, layout, "lblGroup",
                      "Please specify the group you would like to export to.  If you don't want to export to a group, "
                      "leave this blank.",
                      true);
  lblGroupName = AddLabel(tsGroup, layout, "lblGroupName", "Group Name");
  cbGroupName = AddCombo(tsGroup, "cbGroupName");
  layout->addWidget(cbGroupName);
  chkRememberGroup = pagekit::AddCheck(tsGroup, layout, "chkRememberGroup", "&Remember this for every export");
  layout->addStretch(1);

  lblDatabasePath->setBuddy(cbDatabasePath);
  lblHostname->setBuddy(cbHostname);
  lblDatabaseName->setBuddy(cbDatabaseName);
  lblUsername->setBuddy(ebUsername);
  lblPassword->setBuddy(ebPassword);
  lblGroupName->setBuddy(cbGroupName);

  // The Qt dialog is used in place of the native one, and ExistingFile means only a file that
  // already exists can be accepted.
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
  // The default hooks run the real dialog and the real SQL Server listing; tests may assign their
  // own, and both hooks are checked for being empty where they are called.
  ExecuteDialog = [](QFileDialog& Dialog) { return Dialog.exec() == QDialog::Accepted; };
  ListHosts = ListACTSQLHosts;

  // The group combo is not connected: the group sheet is always complete, so its edits need no
  // button update.
  connect(cbDatabasePath, &QComboBox::editTextChanged, this, &TACT7Subwizard::EditBoxChange);
  connect(cbDatabaseName, &QComboBox::editTextChanged, this, &TACT7Subwizard::EditBoxChange);
  connect(cbHostname, &QComboBox::editTextChanged, this, &TACT7Subwizard::EditBoxChange);
  connect(ebUsername, &QLineEdit::textChanged, this, &TACT7Subwizard::EditBoxChange);
  connect(ebPassword, &QLineEdit::textChanged, this, &TACT7Subwizard::EditBoxChange);
  connect(btnDatabaseBrowse, &QPushButton::clicked, this, &TACT7Subwizard::btnDatabaseBrowseClick);
}

TACT7Subwizard::~TACT7Subwizard() = default;

int TACT7Subwizard::DatabaseType() const { return rbShared->isChecked() ? 1 : 0; }

// Every index other than 1 selects single user, so 2 or -1 reads back as 0 from DatabaseType.
void TACT7Subwizard::SetDatabaseType(int Index) {
  if (Index == 1) rbShared->setChecked(true);
  else rbSingleUser->setChecked(true);
}

// Always returns true; the registration runs here, before any sheet shows.
bool TACT7Subwizard::Prepare() {
  RegisterACTAddOnLibrary();
  return true;
}

void TACT7Subwizard::Start() {
  TRegistry reg(KEY_READ);
  reg.SetRootKey(HKEY_CURRENT_USER);
  // Only the current user's ACT key is read. When it cannot be opened, both fields stay as they
  // are, and a path or username that is already present is never overwritten.
  if (reg.OpenKeyReadOnly("\\Software\\Act")) {
    if (IsBlank(pagekit::TextOf(cbDatabasePath))) pagekit::SetTextOf(cbDatabasePath, reg.ReadString("LastDBFileUsed"));
    if (ebUsername->text().isEmpty()) ebUsername->setText(ToQString(reg.ReadString("LastUser")));
  }
  // Each start resets the page sequence and begins at the type sheet, whatever sheet was shown
  // last.
  ResetPages();
  ShowPage(tsDatabaseType);
}

std::string TACT7Subwizard::GetStepDescription() {
  QWidget* page = CurrentPage();
  if (page == tsDatabaseType) return "Select database type";
  // Both database sheets share one step text; any other page yields an empty string.
  if (page == tsDatabaseSingle || page == tsDatabaseShared) return "Select database";
  if (page == tsLogin) return "Enter username and password";
  if (page == tsGroup) return "Select group (optional)";
  return "";
}

void TACT7Subwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* settings = dynamic_cast<TACT8Configuration*>(Configuration);
  // A configuration that is not a TACT8Configuration leaves every field untouched.
  if (!settings) return;
  SetDatabaseType(settings->Shared->Value ? 1 : 0);
  pagekit::SetTextOf(cbDatabasePath, settings->DBPath->Value);
  pagekit::SetTextOf(cbDatabaseName, settings->DBName->Value);
  pagekit::SetTextOf(cbHostname, settings->Host->Value);
  ebUsername->setText(ToQString(settings->U->Value));
  ebPassword->setText(ToQString(settings->P->Password));
  chkRememberPassword->setChecked(settings->P->Remember);
  if (auto* exportSettings = dynamic_cast<TACT8ExportConfiguration*>(Configuration)) {
    pagekit::SetTextOf(cbGroupName, exportSettings->Group->Text);
    chkRememberGroup->setChecked(exportSettings->Group->Remember);
  } else {
    pagekit::SetTextOf(cbGroupName, "");
    chkRememberGroup->setChecked(false);
  }
}

void TACT7Subwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* settings = dynamic_cast<TACT8Configuration*>(Configuration);
  if (!settings) return;
  // The path, name and host are all stored whatever the type, so a later load refills the sheet of
  // the type that is not selected too.
  settings->Shared->Value = DatabaseType() == 1;
  settings->DBPath->Value = pagekit::TextOf(cbDatabasePath);
  settings->DBName->Value = pagekit::TextOf(cbDatabaseName);
  settings->Host->Value = pagekit::TextOf(cbHostname);
  settings->U->Value = FromQString(ebUsername->text());
  settings->P->Password = FromQString(ebPassword->text());
  settings->P->Remember = chkRememberPassword->isChecked();
  // Only an export configuration has a group; for any other, the group fields are not written.
  if (auto* exportSettings = dynamic_cast<TACT8ExportConfiguration*>(Configuration)) {
    exportSettings->Group->Text = pagekit::TextOf(cbGroupName);
    exportSettings->Group->Remember = chkRememberGroup->isChecked();
  }
}

void TACT7Subwizard::NextPage() {
  QWidget* page = CurrentPage();
  // The type sheet branches on DatabaseType, the group sheet finishes, and any other page does
  // nothing.
  if (page == tsDatabaseType) GoToPage(DatabaseType() == 1 ? tsDatabaseShared : tsDatabaseSingle);
  else if (page == tsDatabaseSingle || page == tsDatabaseShared) GoToPage(tsLogin);
  else if (page == tsLogin) GoToPage(tsGroup);
  else if (page == tsGroup) Finish();
}

bool TACT7Subwizard::IsPageComplete(QWidget* Page) {
  // The single-user path must name a file that exists at this moment. The shared sheet needs both
  // host and name, the login needs a username but allows an empty password, and the type and group
  // sheets are always complete.
  if (Page == tsDatabaseSingle) {
    const std::string path = pagekit::TextOf(cbDatabasePath);
    return IsNotBlank(path) && fileutils::FileExists(path);
  }
  if (Page == tsDatabaseShared)
    return IsNotBlank(pagekit::TextOf(cbHostname)) && IsNotBlank(pagekit::TextOf(cbDatabaseName));
  if (Page == tsLogin) return IsNotBlank(FromQString(ebUsername->text()));
  return true;
}

bool TACT7Subwizard::CanAutoAdvance(QWidget* Page) {
  // The type and both database sheets always pass.
  if (Page == tsLogin) return chkRememberPassword->isChecked();
  if (Page == tsGroup) return chkRememberGroup->isChecked();
  return true;
}

void TACT7Subwizard::ResolveFocusControl(QWidget* Page, QWidget*& Control) {
  // When the username is already filled in, for example by Start from the registry, focus goes
  // straight to the password.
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
  // Listing happens only on a forward entry into the shared sheet, and only once per wizard
  // object; later entries keep the combo as it is.
  if (Page != tsDatabaseShared || GoingBack || HostsListed) return;
  PushCursor(crHourGlass);
  try {
    TStringList hosts;
    // The listing waits up to 2000 ms; with no hook set, hosts stays empty and nothing is added.
    if (ListHosts) ListHosts(hosts, 2000);
    for (int i = 0; i < hosts.Count(); ++i) {
      const QString host = ToQString(hosts.Strings(i));
      // A host already in the combo, compared as a fixed string without regard to case, is not
      // added twice.
      if (cbHostname->findText(host, Qt::MatchFixedString) < 0) cbHostname->addItem(host);
    }
  } catch (...) {
    // A failed listing leaves the history's hosts; the user may still type one.
  }
  // HostsListed is set even after a failure, so a failed listing is not retried. PopCursor after
  // the catch restores the cursor on both paths.
  HostsListed = true;
  PopCursor();
}

void TACT7Subwizard::btnDatabaseBrowseClick() {
  // The dialog starts on the current path text. Only the first selected file is taken, and the
  // buttons update only when the dialog is accepted.
  OpenDialog->selectFile(cbDatabasePath->currentText());
  if (ExecuteDialog && ExecuteDialog(*OpenDialog)) {
    const QStringList chosen = OpenDialog->selectedFiles();
    if (!chosen.isEmpty()) cbDatabasePath->setEditText(chosen.front());
    UpdateButtons();
  }
}

// Shared slot for every connected field edit, so the buttons follow each keystroke.
void TACT7Subwizard::EditBoxChange() { UpdateButtons(); }
