/*
 * Builds a three-sheet subwizard that leads through the SQL Server login, the choice of a
 * Maximizer database and the Maximizer login, in that order. The constructor lays out the sheets
 * and wires the security radio buttons. FormCreate creates the configuration that every Load and
 * Save method below works on. Entering a sheet loads its boxes from that configuration and leaving
 * it saves them back. Entering the database sheet runs the blocking pre-query with the stored SQL
 * login, and NextPage stores the chosen database before moving on to the Maximizer login.
 */
#include "exporter/targets/crm/pages/MaximizerSubwiz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/base/settings/zanPersistent.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/XELTTargetHooks.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/crm/Tova_Maximizer.h"
#include "exporter/targets/crm/pages/MaximizerPreQueryProgressFrm.h"
#include "platform/ansicase.h"
#include "platform/exception.h"
#include "ui/uiStrings.h"

TMaximizerSubwizard::TMaximizerSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  using namespace pagekit;
  setObjectName("MaximizerSubwizard");
  resize(523, 338);
  pcMain = AddPageControl(this);

  // "Login"
  tsLogin = AddSheet(pcMain, "tsLogin");
  Label5 = NewLabel(tsLogin, "Label5",
                    "Please enter your Maximizer login information.  If security is not enabled in Maximizer, leave "
                    "this blank.",
                    true);
  Label3 = NewLabel(tsLogin, "Label3", "User &name:");
  ebUsername = Named(new QLineEdit(tsLogin), "ebUsername");
  // The buddy makes the "&n" mnemonic in the label move the focus into the user name box.
  Label3->setBuddy(ebUsername);
  Label4 = NewLabel(tsLogin, "Label4", "&Password:");
  ebPassword = Named(new QLineEdit(tsLogin), "ebPassword");
  ebPassword->setEchoMode(QLineEdit::Password);
  Label4->setBuddy(ebPassword);
  chkAllowSavePassword = Named(new QCheckBox("Allow &saving password", tsLogin), "chkAllowSavePassword");
  {
    // The static cast assumes AddSheet gave the sheet a QVBoxLayout; the same holds for the other
    // two sheets further down.
    auto* v = static_cast<QVBoxLayout*>(tsLogin->layout());
    v->addWidget(Label5);
    auto* grid = new QGridLayout();
    grid->addWidget(Label3, 0, 0);
    grid->addWidget(ebUsername, 0, 1);
    grid->addWidget(Label4, 1, 0);
    grid->addWidget(ebPassword, 1, 1);
    grid->addWidget(chkAllowSavePassword, 2, 1);
    // Only the box column stretches, so the labels keep their natural width and the edit boxes
    // take the spare room.
    grid->setColumnStretch(1, 1);
    v->addLayout(grid);
    v->addStretch(1);
  }

  // "SQL Login"
  tsSQLLogin = AddSheet(pcMain, "tsSQLLogin");
  lblSQLLoginMessage = NewLabel(tsSQLLogin, "lblSQLLoginMessage", "", true);
  pnlSQLSettings = Named(new QWidget(tsSQLLogin), "pnlSQLSettings");
  rbNTSecurity = Named(new QRadioButton("Use &Windows NT integrated security", pnlSQLSettings), "rbNTSecurity");
  rbUseSQLLogin = Named(new QRadioButton("&Use a specific user name and password", pnlSQLSettings), "rbUseSQLLogin");
  // The login boxes sit in their own panel inside the settings panel, so one setEnabled call on it
  // dims all of them together.
  pnlSQLLogin = Named(new QWidget(pnlSQLSettings), "pnlSQLLogin");
  lblSQLUsername = NewLabel(pnlSQLLogin, "lblSQLUsername", "User &name:");
  ebSQLUsername = Named(new QLineEdit(pnlSQLLogin), "ebSQLUsername");
  lblSQLUsername->setBuddy(ebSQLUsername);
  lblSQLPassword = NewLabel(pnlSQLLogin, "lblSQLPassword", "&Password:");
  ebSQLPassword = Named(new QLineEdit(pnlSQLLogin), "ebSQLPassword");
  ebSQLPassword->setEchoMode(QLineEdit::Password);
  lblSQLPassword->setBuddy(ebSQLPassword);
  chkSQLAllowSavePassword = Named(new QCheckBox("Allow &saving password", pnlSQLLogin), "chkSQLAllowSavePassword");
  {
    auto* grid = new QGridLayout(pnlSQLLogin);
    // The left margin of 20 indents the login boxes under the second radio button they belong to.
    grid->setContentsMargins(20, 0, 0, 0);
    grid->addWidget(lblSQLUsername, 0, 0);
    grid->addWidget(ebSQLUsername, 0, 1);
    grid->addWidget(lblSQLPassword, 1, 0);
    grid->addWidget(ebSQLPassword, 1, 1);
    grid->addWidget(chkSQLAllowSavePassword, 2, 1);
    grid->setColumnStretch(1, 1);
    auto* settings = pagekit::NewColumn(pnlSQLSettings, 0, 0);
    settings->addWidget(rbNTSecurity);
    settings->addWidget(rbUseSQLLogin);
    settings->addWidget(pnlSQLLogin);
    auto* v = static_cast<QVBoxLayout*>(tsSQLLogin->layout());
    v->addWidget(lblSQLLoginMessage);
    v->addWidget(pnlSQLSettings);
    v->addStretch(1);
  }
  // Both radio buttons share pnlSQLSettings as parent, so Qt's auto-exclusivity keeps exactly one
  // of them checked; integrated security is the default.
  rbNTSecurity->setChecked(true);

  // "Select Database"
  tsDatabase = AddSheet(pcMain, "tsDatabase");
  Label2 = NewLabel(tsDatabase, "Label2", "Please select which database you would like to export to.", true);
  Label1 = NewLabel(tsDatabase, "Label1", "Select Maximizer database");
  cbDatabase = Named(new QComboBox(tsDatabase), "cbDatabase");
  // Not editable, so the only indexes possible are those of listed databases, which
  // StoreSelectedDatabase maps one to one onto DatabaseList.
  cbDatabase->setEditable(false);
  Label1->setBuddy(cbDatabase);
  {
    auto* v = static_cast<QVBoxLayout*>(tsDatabase->layout());
    v->addWidget(Label2);
    v->addWidget(Label1);
    v->addWidget(cbDatabase);
    v->addStretch(1);
  }

  // Only these inputs feed IsPageComplete; the passwords never affect it, so they are not
  // connected.
  connect(ebSQLUsername, &QLineEdit::textChanged, this, &TMaximizerSubwizard::EditBoxChange);
  connect(cbDatabase, &QComboBox::currentIndexChanged, this, &TMaximizerSubwizard::EditBoxChange);
  // toggled fires on both check and uncheck, so switching either way refreshes the box states and
  // the buttons.
  connect(rbNTSecurity, &QRadioButton::toggled, this, [this] {
    ApplySecurityStates();
    UpdateButtons();
  });
  ApplySecurityStates();
}

TMaximizerSubwizard::~TMaximizerSubwizard() = default;

void TMaximizerSubwizard::FormCreate() {
  TcxPageControlSubwizard::FormCreate();
  // Created here rather than in the constructor; the Load and Save methods dereference it
  // unchecked, so they need FormCreate to have run.
  Configuration = TPersistentConfiguration::Create<TMaximizerConfiguration>();
}

void TMaximizerSubwizard::EditBoxChange() { UpdateButtons(); }

void TMaximizerSubwizard::ApplySecurityStates() {
  const bool sqlLogin = !rbNTSecurity->isChecked();
  // Choosing integrated security empties the SQL boxes and the remember flag, so nothing typed for
  // a SQL login stays behind.
  if (!sqlLogin) {
    chkSQLAllowSavePassword->setChecked(false);
    ebSQLUsername->clear();
    ebSQLPassword->clear();
  }
  pnlSQLLogin->setEnabled(sqlLogin);
  chkSQLAllowSavePassword->setEnabled(sqlLogin);
  for (QLineEdit* edit : {ebSQLUsername, ebSQLPassword}) {
    edit->setReadOnly(!sqlLogin);
    edit->setEnabled(sqlLogin);
  }
  lblSQLUsername->setEnabled(sqlLogin);
  lblSQLPassword->setEnabled(sqlLogin);
}

// Returns the sheet to its default of integrated security with empty boxes; LoadSQLLogin replaces
// this with the stored values when the sheet is entered.
void TMaximizerSubwizard::ResetSQLLoginControls() {
  rbNTSecurity->setChecked(true);
  ebSQLUsername->clear();
  ebSQLPassword->clear();
  chkSQLAllowSavePassword->setChecked(false);
  ApplySecurityStates();
}

// There are three outcomes. If GetMaximizerVersion fails, the user sees a message and the method
// returns false. If the kind is anything other than 2, the user sees a message and EAbort is
// raised. Otherwise the method records the upper-cased server and returns true.
bool TMaximizerSubwizard::Prepare() {
  bool isVersion8 = false;
  uint8_t kind = 0;
  if (!GetMaximizerVersion(isVersion8, kind)) {
    ShowInformationBox("Maximizer is not installed.");
    return false;
  }
  if (kind != 2) {
    ShowInformationBox(
        "The version of Maximizer you have installed is not supported yet.\rCurrently, only Maximizer Enterprise SQL "
        "is supported.");
    throw EAbort();
  }
  std::string server;
  GetMaximizerDBServer(server);
  // Upper-cased once here, this is the server shown in the SQL login message and passed to the
  // pre-query.
  SQLServer = AnsiUpperCase(server);
  SQLMode = kind == 2;
  return true;
}

void TMaximizerSubwizard::Start() {
  ResetPages();
  if (SQLMode) ResetSQLLoginControls();
  // The first page is entered like any other: its message and the stored login are loaded.
  PageEnter(tsSQLLogin, false);
  ShowPage(tsSQLLogin);
  UpdateButtons();
}

// Each test reads CurrentPage after the step before it, so one call can pass several sheets.
// Example: stored integrated security, then a non-empty database list, then a remembered password
// with a user name, gives SQL Login, Select Database, Login and Finish.
void TMaximizerSubwizard::AutoAdvance() {
  Start();
  if (CurrentPage() == tsSQLLogin && CanAutoAdvance(tsSQLLogin) && IsPageComplete(tsSQLLogin)) NextPage();
  // The database sheet has no CanAutoAdvance test. FillDatabaseList selects item 0 when the stored
  // database is missing, so an unattended run takes the first database whenever the list is not
  // empty.
  if (CurrentPage() == tsDatabase && IsPageComplete(tsDatabase)) NextPage();
  if (CurrentPage() == tsLogin && !Finished && chkAllowSavePassword->isChecked() &&
      IsNotBlank(pagekit::TextOf(ebUsername)))
    Finish();
}

void TMaximizerSubwizard::NextPage() {
  QWidget* page = CurrentPage();
  if (page == tsSQLLogin) {
    GoToPage(tsDatabase);
  } else if (page == tsDatabase) {
    // The selection is written before leaving, so Configuration holds the chosen name and server
    // once the Login sheet shows.
    StoreSelectedDatabase();
    GoToPage(tsLogin);
  } else if (page == tsLogin) {
    // The last page: its Next ends the pages, or the wizard could never be completed.
    Finish();
  }
}

// The SQL login needs integrated security or a non-blank user name, and the password may be empty.
// The database sheet needs a selection. Any other sheet, including the Maximizer login that may be
// left blank, counts as complete.
bool TMaximizerSubwizard::IsPageComplete(QWidget* Page) {
  if (Page == tsSQLLogin) return rbNTSecurity->isChecked() || IsNotBlank(pagekit::TextOf(ebSQLUsername));
  if (Page == tsDatabase) return cbDatabase->currentIndex() >= 0;
  return true;
}

bool TMaximizerSubwizard::CanAutoAdvance(QWidget* Page) {
  if (Page == tsSQLLogin)
    return rbNTSecurity->isChecked() ||
           (chkSQLAllowSavePassword->isChecked() && IsNotBlank(pagekit::TextOf(ebSQLUsername)));
  return true;
}

std::string TMaximizerSubwizard::GetStepDescription() {
  QWidget* page = CurrentPage();
  if (page == tsLogin) return "Login";
  if (page == tsSQLLogin) return "SQL Login";
  if (page == tsDatabase) return "Select Database";
  return std::string();
}

// On the Login sheet the focus skips to the password when a user name is already filled in. On the
// SQL sheet Control is cleared and the focus goes through FocusControlLater to the radio button,
// the empty user name box or else the password box.
void TMaximizerSubwizard::ResolveFocusControl(QWidget* Page, QWidget*& Control) {
  if (Page == tsLogin) {
    if (Control == ebUsername && IsNotBlank(pagekit::TextOf(ebUsername))) Control = ebPassword;
  } else if (Page == tsSQLLogin) {
    Control = nullptr;
    if (rbNTSecurity->isChecked())
      FocusControlLater(rbNTSecurity);
    else if (IsBlank(pagekit::TextOf(ebSQLUsername)))
      FocusControlLater(ebSQLUsername);
    else
      FocusControlLater(ebSQLPassword);
  }
}

// The base class runs first. Entering the database sheet runs the blocking pre-query, which can
// raise.
void TMaximizerSubwizard::PageEnter(QWidget* Page, bool GoingBack) {
  TcxPageControlSubwizard::PageEnter(Page, GoingBack);
  if (Page == tsDatabase) {
    FillDatabaseList();
  } else if (Page == tsSQLLogin) {
    lblSQLLoginMessage->setText(ToQString(
        "If a username and password are needed to log in to the SQL server (" + SQLServer +
        "), please enter it here.  (Note:  this is not the same as your Maximizer login;  see your administrator if "
        "you need assistance.)"));
    LoadSQLLogin();
  } else if (Page == tsLogin) {
    LoadLogin();
  }
}

// Saves in both directions (GoingBack is ignored), so going back also keeps what was typed.
void TMaximizerSubwizard::PageLeave(QWidget* Page, bool GoingBack) {
  TcxPageControlSubwizard::PageLeave(Page, GoingBack);
  if (Page == tsSQLLogin) SaveSQLLogin();
  else if (Page == tsLogin) SaveLogin();
}

void TMaximizerSubwizard::LoadLogin() {
  ebUsername->setText(ToQString(Configuration->U->Value));
  ebPassword->setText(ToQString(Configuration->P->Password));
  chkAllowSavePassword->setChecked(Configuration->P->Remember);
}

void TMaximizerSubwizard::SaveLogin() {
  Configuration->U->Value = pagekit::TextOf(ebUsername);
  Configuration->P->Password = pagekit::TextOf(ebPassword);
  Configuration->P->Remember = chkAllowSavePassword->isChecked();
}

void TMaximizerSubwizard::LoadSQLLogin() {
  const bool integrated = Configuration->UseNTSecurity->Value;
  // The boxes take the stored values while they are editable; the security choice below
  // empties them again for integrated security.
  rbUseSQLLogin->setChecked(true);
  ebSQLUsername->setText(ToQString(Configuration->SU->Value));
  ebSQLPassword->setText(ToQString(Configuration->SP->Password));
  // The remember flag follows the stored choice: a remembered SQL password stays remembered.
  chkSQLAllowSavePassword->setChecked(!integrated && Configuration->SP->Remember);
  // If integrated, checking rbNTSecurity fires toggled, and the connected handler empties the
  // boxes. If not, rbUseSQLLogin is already checked from above and no signal comes, so the
  // explicit ApplySecurityStates call below is what enables the boxes.
  if (integrated) rbNTSecurity->setChecked(true);
  else rbUseSQLLogin->setChecked(true);
  ApplySecurityStates();
}

void TMaximizerSubwizard::SaveSQLLogin() {
  const bool integrated = rbNTSecurity->isChecked();
  Configuration->UseNTSecurity->Value = integrated;
  // Integrated security erases any stored SQL user name and password rather than keeping them.
  if (integrated) {
    Configuration->SU->Value.clear();
    Configuration->SP->Password.clear();
    Configuration->SP->Remember = false;
  } else {
    Configuration->SU->Value = pagekit::TextOf(ebSQLUsername);
    Configuration->SP->Password = pagekit::TextOf(ebSQLPassword);
    Configuration->SP->Remember = chkSQLAllowSavePassword->isChecked();
  }
}

// The combobox and DatabaseList are reset before the query, so if RunMaximizerPreQuery raises, the
// drop-down is left empty with no old list behind it.
void TMaximizerSubwizard::FillDatabaseList() {
  cbDatabase->clear();
  DatabaseList = nullptr;
  TMaximizerPreQueryNode* list = nullptr;
  if (SQLMode)
    RunMaximizerPreQuery(SQLServer, Configuration->UseNTSecurity->Value, Configuration->SU->Value,
                         Configuration->SP->Password, list);
  else
    list = GetMaximizerLocalDatabases();
  DatabaseList = list;
  int chosen = -1;
  // Every database is listed, and the match compares names without regard to case, plus the server
  // in SQL mode. The last match wins. Example: stored "Sales" on "SRV1", list [Sales@SRV2,
  // Sales@SRV1], so chosen is 1.
  for (int i = 0; i < list->Databases.Count(); i++) {
    const TMaximizerDatabaseNode* node = list->Databases.Items(i);
    cbDatabase->addItem(ToQString(node->FriendlyName));
    if (!SameText(node->Name, Configuration->DatabaseName->Value)) continue;
    if (SQLMode && !SameText(node->Server, Configuration->DatabaseServer->Value)) continue;
    chosen = i;
  }
  // With no match the first item is taken. An empty list leaves -1, so IsPageComplete keeps the
  // sheet from completing.
  if (chosen < 0 && cbDatabase->count() > 0) chosen = 0;
  cbDatabase->setCurrentIndex(chosen);
}

void TMaximizerSubwizard::StoreSelectedDatabase() {
  if (!DatabaseList) return;
  const int index = cbDatabase->currentIndex();
  // The guards cover a missing list or no selection, leaving the stored database as it was.
  if (index < 0 || index >= DatabaseList->Databases.Count()) return;
  const TMaximizerDatabaseNode* node = DatabaseList->Databases.Items(index);
  Configuration->DatabaseName->Value = node->Name;
  Configuration->DatabaseServer->Value = node->Server;
}

void TMaximizerSubwizard::LoadConfiguration(TConnectorConfiguration* Source) {
  // A source of any other configuration type is ignored and Configuration stays unchanged.
  if (auto* config = dynamic_cast<TMaximizerConfiguration*>(Source)) Configuration->Assign(config);
}

void TMaximizerSubwizard::SaveConfiguration(TConnectorConfiguration* Target) {
  if (auto* config = dynamic_cast<TMaximizerConfiguration*>(Target)) config->Assign(Configuration.get());
}
