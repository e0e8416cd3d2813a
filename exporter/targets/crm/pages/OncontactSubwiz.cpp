/*
 * Builds and runs the OnContact export wizard pages: five sheets in a stacked page control for
 * login, groups, primary user, secondary users and company type. LoadConfiguration fills the
 * page's text fields, Prepare gathers server names, AfterHistoryLoaded adds them to the server
 * box, and Start fills blank defaults before showing the login sheet. Leaving the login sheet
 * connects and sets Database, and every later sheet reads from it. Each sheet is filled from its
 * text field in PageEnter and read back into it in PageLeave, so the fields hold the choices
 * between sheets. SaveConfiguration writes the fields back to the configuration.
 */
#include "exporter/targets/crm/pages/OncontactSubwiz.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "components/base/settings/zanPersistent.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/forms/zanAsyncAnim.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/crm/Tova_Oncontact.h"
#include "exporter/targets/crm/pages/OncontactNewCodeFrm.h"
#include "exporter/targets/crm/zanSQLServerUtils.h"
#include "ui/uiStrings.h"

namespace {

// Item data role that holds an index into CategoryCodes, UserNames or CompanyTypeCodes. The code
// is found through the index, not the caption, because a caption can carry a description.
constexpr int OncIndexRole = Qt::UserRole;

// Upper-cases ASCII letters only and leaves other bytes as they are; "jsmith" gives "JSMITH". Text
// is taken by value, so the caller's string is untouched.
std::string OncPageUpper(std::string Text) {
  for (char& c : Text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return Text;
}

// The codes of a selection text: trimmed, upper-cased, empty pieces dropped.
std::vector<std::string> OncPageSplit(const std::string& Text) {
  std::vector<std::string> codes;
  SplitIntoStrings(Text, ';', codes, sfTrim | sfUpperCase);
  return codes;
}

// Linear scan with a case-insensitive SameText match, so "web" is found in {"WEB"}.
bool OncPageHolds(const std::vector<std::string>& Codes, const std::string& Code) {
  for (const std::string& c : Codes)
    if (SameText(c, Code)) return true;
  return false;
}

// A ";" goes before each piece except while the text is still empty: {"A","B"} gives "A;B", {}
// gives "", and {"","B"} gives "B".
std::string OncPageJoin(const std::vector<std::string>& Codes) {
  std::string text;
  for (const std::string& c : Codes) text += (text.empty() ? "" : ";") + c;
  return text;
}

// Alphabetical, letter case aside.
bool OncPageLess(const std::string& A, const std::string& B) { return OncPageUpper(A) < OncPageUpper(B); }

// The action is parented to Parent, so Qt deletes it with that object.
QAction* OncPageAction(QObject* Parent, const char* Text, const char* Name) {
  auto* action = new QAction(Text, Parent);
  action->setObjectName(Name);
  return action;
}

// Sorting reorders the rows, so a row number does not point back into the source data; each item
// carries its own index under OncIndexRole.
QListWidget* OncPageCheckList(QWidget* Parent, const char* Name) {
  auto* list = new QListWidget(Parent);
  list->setObjectName(Name);
  list->setSortingEnabled(true);
  return list;
}

// Only unchecks the items; the page's text field changes when the sheet is left and
// ReadCategoryLists runs.
void OncPageUncheckAll(QListWidget* List) {
  for (int i = 0; i < List->count(); i++) List->item(i)->setCheckState(Qt::Unchecked);
}

// The list takes ownership of the item; Index is stored under OncIndexRole and read back by the
// Read methods.
QListWidgetItem* OncPageCheckItem(QListWidget* List, const std::string& Caption, int Index, bool Checked) {
  auto* item = new QListWidgetItem(ToQString(Caption));
  item->setData(OncIndexRole, Index);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
  List->addItem(item);
  return item;
}

// The busy cursor of the wizard for as long as it lives.
class TOncBusyScope {
public:
  // Busy starts in the constructor and ends in the destructor, so it also ends when Login throws.
  // Copying is deleted so EndBusy cannot run twice for one BeginBusy.
  explicit TOncBusyScope(TSubWizardForm* Page) : FPage(Page) { FPage->BeginBusy(""); }
  ~TOncBusyScope() { FPage->EndBusy(); }
  TOncBusyScope(const TOncBusyScope&) = delete;
  TOncBusyScope& operator=(const TOncBusyScope&) = delete;

private:
  TSubWizardForm* FPage;
};

}  // namespace

// "WEB" with "Web leads" gives "WEB (Web leads)"; "WEB" with a blank description gives just "WEB".
std::string OncontactCodeCaption(const std::string& Code, const std::string& Description) {
  return IsNotBlank(Description) ? Code + " (" + Description + ")" : Code;
}

// Sheets are added in the order login, groups, primary user, users, options; NextPage moves
// through them by pointer, not by this order.
TOncontactSubwizard::TOncontactSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  setObjectName("OncontactSubwizard");
  resize(588, 298);
  pcMain = pagekit::AddPageControl(this);

  tsLogin = pagekit::NewSheet(pcMain, "tsLogin");
  {
    auto* layout = pagekit::NewSheetLayout(tsLogin);
    layout->addWidget(pagekit::NewLabel(tsLogin, nullptr, "Please enter server and login information.", true));
    auto* grid = new QGridLayout();
    cbServer = pagekit::NewWideCombo(tsLogin, "cbServer", true);
    cbDatabaseName = pagekit::NewWideCombo(tsLogin, "cbDatabaseName", true);
    ebUsername = pagekit::NewEdit(tsLogin, "ebUsername");
    ebPassword = pagekit::NewEdit(tsLogin, "ebPassword", true);
    // Captions and boxes pair up by row; each label's buddy lets its mnemonic focus the matching
    // box.
    const char* captions[4] = {"Server:", "Database Name:", "Oncontact Username:", "Password:"};
    QWidget* boxes[4] = {cbServer, cbDatabaseName, ebUsername, ebPassword};
    for (int row = 0; row < 4; row++) {
      QLabel* label = pagekit::NewLabel(tsLogin, nullptr, captions[row], true);
      label->setWordWrap(false);
      label->setBuddy(boxes[row]);
      grid->addWidget(label, row, 0);
      grid->addWidget(boxes[row], row, 1);
    }
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    chkRememberPassword = pagekit::AddCheck(tsLogin, layout, "chkRememberPassword", "&Remember password");
    layout->addStretch(1);
  }

  tsGroups = pagekit::NewSheet(pcMain, "tsGroups");
  {
    auto* layout = pagekit::NewSheetLayout(tsGroups);
    layout->addWidget(pagekit::NewLabel(
        tsGroups, nullptr,
        "Select which sources, campaigns, and lists you would like the exported records to belong to.", true));
    layout->addWidget(pagekit::NewLabel(tsGroups, nullptr, "You may select multiple items in each list.", true));
    auto* splitter = new QSplitter(Qt::Horizontal, tsGroups);
    splitter->setObjectName("splGroups");
    splitter->setChildrenCollapsible(false);
    actNewSource = OncPageAction(this, "New...", "actNewSource");
    actNewCampaign = OncPageAction(this, "New...", "actNewCampaign");
    actNewListCode = OncPageAction(this, "New...", "actNewListCode");
    actClearSources = OncPageAction(this, "Clear", "actClearSources");
    actClearCampaigns = OncPageAction(this, "Clear", "actClearCampaigns");
    actClearListCodes = OncPageAction(this, "Clear", "actClearListCodes");
    // One table drives the three identical columns. The pointer-to-field entries let the loop
    // store each created widget in its own member.
    const struct {
      const char* Heading;
      const char* List;
      QListWidget** ListField;
      QAction* New;
      const char* NewName;
      QPushButton** NewField;
      QAction* Clear;
      const char* ClearName;
      QPushButton** ClearField;
      const char* RememberName;
      QCheckBox** RememberField;
    } columns[3] = {
        {"Sources", "lbSources", &lbSources, actNewSource, "btnNewSource", &btnNewSource, actClearSources,
         "btnClearSources", &btnClearSources, "chkRememberSources", &chkRememberSources},
        {"Campaigns", "lbCampaigns", &lbCampaigns, actNewCampaign, "btnNewCampaign", &btnNewCampaign,
         actClearCampaigns, "btnClearCampaigns", &btnClearCampaigns, "chkRememberCampaigns", &chkRememberCampaigns},
        {"Lists", "lbListCodes", &lbListCodes, actNewListCode, "btnNewListCode", &btnNewListCode, actClearListCodes,
         "btnClearListCodes", &btnClearListCodes, "chkRememberListCodes", &chkRememberListCodes},
    };
    for (const auto& c : columns) {
      auto* column = new QWidget(splitter);
      auto* box = pagekit::NewColumn(column, 2, 0);
      box->addWidget(pagekit::NewLabel(column, nullptr, c.Heading, true));
      *c.ListField = OncPageCheckList(column, c.List);
      box->addWidget(*c.ListField, 1);
      auto* buttons = new QHBoxLayout();
      *c.NewField = pagekit::NewActionButton(column, c.New, c.NewName);
      *c.ClearField = pagekit::NewActionButton(column, c.Clear, c.ClearName);
      buttons->addWidget(*c.NewField);
      buttons->addWidget(*c.ClearField);
      buttons->addStretch(1);
      box->addLayout(buttons);
      *c.RememberField = new QCheckBox("Remember", column);
      (*c.RememberField)->setObjectName(c.RememberName);
      box->addWidget(*c.RememberField);
      splitter->addWidget(column);
      // All three lists share one handler that toggles the check state of the double-clicked item.
      connect(*c.ListField, &QListWidget::itemDoubleClicked, this, &TOncontactSubwizard::SCLListDblClick);
    }
    layout->addWidget(splitter, 1);
  }

  tsPrimaryUser = pagekit::NewSheet(pcMain, "tsPrimaryUser");
  {
    auto* layout = pagekit::NewSheetLayout(tsPrimaryUser);
    layout->addWidget(pagekit::NewLabel(
        tsPrimaryUser, nullptr, "Select which user you would like the exported records to be assigned to.", true));
    auto* row = new QHBoxLayout();
    QLabel* label = pagekit::NewLabel(tsPrimaryUser, nullptr, "Primary user", true);
    label->setWordWrap(false);
    cbPrimaryUser = pagekit::NewWideCombo(tsPrimaryUser, "cbPrimaryUser", false);
    label->setBuddy(cbPrimaryUser);
    row->addWidget(label);
    row->addWidget(cbPrimaryUser, 1);
    layout->addLayout(row);
    chkSecondaryUsers = pagekit::AddCheck(tsPrimaryUser, layout, "chkSecondaryUsers",
                                          "I would also like to assign secondary users (next step)");
    layout->addStretch(1);
  }

  tsUsers = pagekit::NewSheet(pcMain, "tsUsers");
  {
    auto* layout = pagekit::NewSheetLayout(tsUsers);
    layout->addWidget(pagekit::NewLabel(tsUsers, nullptr, "Select secondary users to assign records to.", true));
    lbUsers = OncPageCheckList(tsUsers, "lbUsers");
    layout->addWidget(lbUsers, 1);
    auto* row = new QHBoxLayout();
    btnResetUserList = new QPushButton("Reset", tsUsers);
    btnResetUserList->setObjectName("btnResetUserList");
    chkRememberUsers = pagekit::NewCheck(tsUsers, "chkRememberUsers", "Remember");
    row->addWidget(btnResetUserList);
    row->addWidget(chkRememberUsers);
    row->addStretch(1);
    layout->addLayout(row);
  }

  tsOptions = pagekit::NewSheet(pcMain, "tsOptions");
  {
    auto* layout = pagekit::NewSheetLayout(tsOptions);
    QLabel* label = pagekit::NewLabel(tsOptions, nullptr, "Assign type to exported companies:", true);
    cbCompanyType = pagekit::NewWideCombo(tsOptions, "cbCompanyType", false);
    label->setBuddy(cbCompanyType);
    layout->addWidget(label);
    layout->addWidget(cbCompanyType);
    layout->addStretch(1);
  }

  // Default code prompt; NewCode passes it the dialog caption and the database's maximum code
  // length.
  AskNewCode = [](std::string& Code, std::string& Description, const std::string& Caption, int MaxLength) {
    return ExecuteNewSimpleCodeDialog(Code, Description, Caption, MaxLength);
  };

  connect(actNewSource, &QAction::triggered, this, &TOncontactSubwizard::actNewSourceExecute);
  connect(actNewCampaign, &QAction::triggered, this, &TOncontactSubwizard::actNewCampaignExecute);
  connect(actNewListCode, &QAction::triggered, this, &TOncontactSubwizard::actNewListCodeExecute);
  connect(actClearSources, &QAction::triggered, this, &TOncontactSubwizard::actClearSourcesExecute);
  connect(actClearCampaigns, &QAction::triggered, this, &TOncontactSubwizard::actClearCampaignsExecute);
  connect(actClearListCodes, &QAction::triggered, this, &TOncontactSubwizard::actClearListCodesExecute);
  connect(btnResetUserList, &QPushButton::clicked, this, &TOncontactSubwizard::btnResetUserListClick);
  // Every change to the login boxes and the combos calls UpdateButtons, so the Next state follows
  // IsPageComplete as the user types.
  connect(cbServer, &QComboBox::editTextChanged, this, &TOncontactSubwizard::EditBoxChange);
  connect(cbDatabaseName, &QComboBox::editTextChanged, this, &TOncontactSubwizard::EditBoxChange);
  connect(cbPrimaryUser, &QComboBox::currentIndexChanged, this, &TOncontactSubwizard::EditBoxChange);
  connect(cbCompanyType, &QComboBox::currentIndexChanged, this, &TOncontactSubwizard::EditBoxChange);
  connect(ebUsername, &QLineEdit::textChanged, this, &TOncontactSubwizard::EditBoxKeyPress);
  connect(ebPassword, &QLineEdit::textChanged, this, &TOncontactSubwizard::EditBoxKeyPress);
  // The user name is typed in capitals.
  connect(ebUsername, &QLineEdit::textEdited, this, [this](const QString& Text) {
    // textEdited fires only on user edits, not on setText, so this handler does not call itself.
    // setText moves the cursor to the end, so the old position is put back; when the text is
    // already upper case nothing is reset.
    const QString upper = ToQString(OncPageUpper(FromQString(Text)));
    if (upper == Text) return;
    const int cursor = ebUsername->cursorPosition();
    ebUsername->setText(upper);
    ebUsername->setCursorPosition(cursor);
  });
}

TOncontactSubwizard::~TOncontactSubwizard() = default;

// Empties the four string lists that later fills rebuild.
void TOncontactSubwizard::FormCreate() {
  TcxPageControlSubwizard::FormCreate();
  CategoryCodes.Clear();
  ServerNames.Clear();
  CompanyTypeCodes.Clear();
  UserNames.Clear();
}

// Upper-cases again because text set by code (LoadConfiguration) does not pass through the
// textEdited handler.
std::string TOncontactSubwizard::UserName() const { return OncPageUpper(pagekit::TextOf(ebUsername)); }

void TOncontactSubwizard::AfterLoaded() {
  TcxPageControlSubwizard::AfterLoaded();
  RegisterHistoryControl(cbServer, "Server", 24);
  RegisterHistoryControl(cbDatabaseName, "DatabaseName", 24);
}

// ---- Preparing and starting ----

void TOncontactSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  // Configurations build in layers: server and database always, the login on authenticated ones,
  // and the selections on export ones. Any other type is ignored.
  auto* config = dynamic_cast<TOnContactConfiguration*>(Configuration);
  if (!config) return;
  cbServer->setEditText(ToQString(config->Server->Value));
  cbDatabaseName->setEditText(ToQString(config->DatabaseName->Value));
  if (auto* login = dynamic_cast<TOnContactAuthenticatedConfiguration*>(config)) {
    ebUsername->setText(ToQString(login->U->Value));
    LoadedUserName = UserName();
    ebPassword->setText(ToQString(login->P->Password));
    chkRememberPassword->setChecked(login->P->Remember);
  }
  if (auto* selections = dynamic_cast<TOnContactExportConfiguration*>(config)) {
    // Each selection keeps its Remember box. When Remember is off the stored text is dropped, so
    // that list starts empty, but the box still loads unchecked.
    const std::pair<TPersistentStringBoolProperty*, std::pair<QCheckBox*, std::string*>> settings[4] = {
        {selections->Sources, {chkRememberSources, &SourcesText}},
        {selections->Campaigns, {chkRememberCampaigns, &CampaignsText}},
        {selections->ListCodes, {chkRememberListCodes, &ListCodesText}},
        {selections->Users, {chkRememberUsers, &UsersText}},
    };
    for (const auto& [property, target] : settings) {
      target.first->setChecked(property->Remember);
      *target.second = property->Remember ? property->Text : std::string();
    }
    // The loaded users, user name and primary user are kept apart from the working fields; Login
    // compares against them to pick defaults.
    LoadedUsers = UsersText;
    SelectedPrimaryUser = selections->PrimaryUser->Value;
    LoadedPrimaryUser = SelectedPrimaryUser;
    CompanyTypeText = selections->CompanyType->Value;
  }
}

bool TOncontactSubwizard::Prepare() {
  ServerNames.Clear();
  GetSQLServerList(&ServerNames, 2000);
  std::string server, database;
  if (ReadOnContactProfile(server, database)) {
    ProfileServer = server;
    ProfileDatabase = database;
    // A profile server missing from the discovered list is put first, so it still shows in the
    // box.
    if (ServerNames.IndexOf(ProfileServer) < 0) ServerNames.Insert(0, ProfileServer);
  } else {
    ProfileServer.clear();
    ProfileDatabase.clear();
  }
  return true;
}

void TOncontactSubwizard::AfterHistoryLoaded() {
  TcxPageControlSubwizard::AfterHistoryLoaded();
  // Adding to an empty box would select the first item: the text stays as loaded.
  const QString text = cbServer->currentText();
  for (int i = 0; i < ServerNames.Count(); i++) {
    const QString name = ToQString(ServerNames.Strings(i));
    // Qt::MatchFixedString is case-insensitive, so a name differing only in case from a history
    // entry is not added twice.
    if (cbServer->findText(name, Qt::MatchFixedString) < 0) cbServer->addItem(name);
  }
  cbServer->setEditText(text);
}

void TOncontactSubwizard::Start() {
  ResetPages();
  // Defaults apply only to blank boxes, so loaded or typed values win; the database falls back to
  // "oncontact" when the profile gave none.
  if (IsBlank(pagekit::TextOf(cbServer))) ChooseDefaultServer();
  if (IsBlank(pagekit::TextOf(cbDatabaseName)))
    cbDatabaseName->setEditText(ToQString(ProfileDatabase.empty() ? std::string("oncontact") : ProfileDatabase));
  ShowPage(tsLogin);
}

// The profile server wins. Otherwise a server is chosen only when exactly one entry ends in
// \ONCONTACT: with "A\ONCONTACT" and "B\ONCONTACT", count is 2 and the box stays blank.
void TOncontactSubwizard::ChooseDefaultServer() {
  if (!ProfileServer.empty()) {
    cbServer->setEditText(ToQString(ProfileServer));
    return;
  }
  int found = -1, count = 0;
  for (int i = 0; i < cbServer->count(); i++)
    if (EndsWithText("\\ONCONTACT", FromQString(cbServer->itemText(i)), false)) {
      found = i;
      count++;
    }
  if (count == 1) cbServer->setEditText(cbServer->itemText(found));
}

// ---- Moving between pages ----

void TOncontactSubwizard::NextPage() {
  // The secondary-users sheet is skipped when its check box is off; Next on the options sheet
  // finishes the wizard.
  QWidget* page = CurrentPage();
  if (page == tsLogin) GoToPage(tsGroups);
  else if (page == tsGroups) GoToPage(tsPrimaryUser);
  else if (page == tsPrimaryUser) GoToPage(chkSecondaryUsers->isChecked() ? tsUsers : tsOptions);
  else if (page == tsUsers) GoToPage(tsOptions);
  else if (page == tsOptions) Finish();
}

// Login runs only going forward. The other sheets are read back whichever way the user moves, so
// Back keeps their choices.
void TOncontactSubwizard::PageLeave(QWidget* Page, bool GoingBack) {
  TcxPageControlSubwizard::PageLeave(Page, GoingBack);
  if (Page == tsLogin) {
    if (!GoingBack) Login();
  } else if (Page == tsGroups) {
    ReadCategoryLists();
  } else if (Page == tsPrimaryUser) {
    ReadPrimaryUser();
    // Going forward without secondary users discards any earlier secondary selection, so none is
    // saved.
    if (!GoingBack && !chkSecondaryUsers->isChecked()) UsersText.clear();
  } else if (Page == tsUsers) {
    ReadSecondaryUsers();
  } else if (Page == tsOptions) {
    ReadCompanyType();
  }
}

void TOncontactSubwizard::PageEnter(QWidget* Page, bool GoingBack) {
  TcxPageControlSubwizard::PageEnter(Page, GoingBack);
  // Each sheet is rebuilt from the text fields on entry, so it reflects changes made on other
  // sheets, such as the primary user being left out of the users list.
  if (Page == tsGroups) FillCategoryLists();
  else if (Page == tsPrimaryUser) ShowPrimaryUser();
  else if (Page == tsUsers) FillSecondaryUsers();
  else if (Page == tsOptions) ShowCompanyType();
}

// Only the login sheet can block Next; the password may be blank.
bool TOncontactSubwizard::IsPageComplete(QWidget* Page) {
  if (Page == tsLogin)
    return IsNotBlank(pagekit::TextOf(cbServer)) && IsNotBlank(UserName()) &&
           IsNotBlank(pagekit::TextOf(cbDatabaseName));
  return true;
}

// Auto-advance needs every Remember box of a sheet to be checked; the primary-user and options
// sheets always allow it.
bool TOncontactSubwizard::CanAutoAdvance(QWidget* Page) {
  if (Page == tsLogin) return chkRememberPassword->isChecked();
  if (Page == tsGroups)
    return chkRememberSources->isChecked() && chkRememberCampaigns->isChecked() && chkRememberListCodes->isChecked();
  if (Page == tsUsers) return chkRememberUsers->isChecked();
  return true;
}

// Sheets not listed get an empty title. The "[KVCM] " prefix is added only once a login has set
// Database and it is in corporate mode.
std::string TOncontactSubwizard::GetStepDescription() {
  QWidget* page = CurrentPage();
  std::string title;
  if (page == tsLogin) title = "Enter login information";
  else if (page == tsGroups) title = "Select categories for records";
  else if (page == tsUsers) title = "Select users";
  else if (page == tsOptions) title = "Options";
  if (Database && Database->CorporateMode) title = "[KVCM] " + title;
  return title;
}

// Focus goes to the first blank of server and user name, and otherwise to the password.
void TOncontactSubwizard::ResolveFocusControl(QWidget* Page, QWidget*& Control) {
  if (Page != tsLogin) return;
  if (IsBlank(pagekit::TextOf(cbServer)))
    Control = cbServer;
  else if (IsBlank(UserName())) Control = ebUsername;
  else Control = ebPassword;
}

// ---- The login ----

void TOncontactSubwizard::Login() {
  // The scope object keeps the busy state on for the whole login, including when it ends by
  // throwing.
  TOncBusyScope busy(this);
  // Writes the upper-cased name back to the box so it shows what was sent.
  ebUsername->setText(ToQString(UserName()));
  const std::string user = UserName();
  const std::string server = pagekit::TextOf(cbServer);
  const std::string databaseName = pagekit::TextOf(cbDatabaseName), password = pagekit::TextOf(ebPassword);
  TOnContactDatabase* database = nullptr;
  TOnContactRights rights{};
  // The connection, the login check and the rights query wait for the server: on a worker,
  // behind the wait box, while the windows paint and the program serves its clients.
  WaitForServer("Connecting...", [&] {
    try {
      // Connection failures are rethrown as ETovaConnector with the server name added to the
      // original message.
      database = GetOnContactDatabase(server, databaseName);
    } catch (const std::exception& e) {
      throw ETovaConnector("An error occurred while attempting to connect to server " + server + ":\r\n" + e.what());
    }
    if (!database->CheckLogin(user, password)) throw ETovaConnector("Incorrect username or password");
    rights = database->GetUserRights(user);
  });
  // Checked after the wait, on the rights read by the worker; a user without the export bit stops
  // here, before Database is set.
  if ((rights & RightExport) == 0)
    throw ETovaConnector("Export rights for this user have been disabled.\r\nSee your system administrator.");
  // The page takes the database only once the login has passed, so that the later pages and
  // the title follow a login that succeeded.
  Database = database;
  FillCompanyTypes();
  // Each New... action is enabled only when the user holds the matching create right.
  actNewSource->setEnabled((rights & RightCreateSource) != 0);
  actNewCampaign->setEnabled((rights & RightCreateCampaign) != 0);
  actNewListCode->setEnabled((rights & RightCreateList) != 0);
  FillUserNames();
  // The secondary users default to the logged-in user when nothing was loaded or the loaded list
  // was just the loaded user. For example, loaded "JSMITH" for user "JSMITH" and a login as
  // "ADMIN" gives "ADMIN".
  if (LoadedUsers.empty() || LoadedUsers == LoadedUserName) UsersText = user;
  // A loaded primary user wins; otherwise the logged-in user becomes primary only if UsersText
  // holds it, compared case-insensitively.
  if (!LoadedPrimaryUser.empty()) {
    SelectedPrimaryUser = LoadedPrimaryUser;
  } else {
    std::vector<std::string> users;
    SplitIntoStrings(UsersText, ';', users, sfTrim);
    SelectedPrimaryUser = OncPageHolds(users, user) ? user : std::string();
  }
}

// Slot 0 is a blank code that matches the "None" item's data 0, and each node's code is appended
// so an item's data indexes CompanyTypeCodes. Descriptions are deduplicated case-insensitively
// with the first node kept: "R"/"Retail" then "X"/"retail" gives one "Retail" item pointing at
// index 1.
void TOncontactSubwizard::FillCompanyTypes() {
  CompanyTypeCodes.Clear();
  CompanyTypeCodes.Add("");
  cbCompanyType->clear();
  cbCompanyType->addItem("None", 0);
  std::vector<std::pair<std::string, int>> sorted;
  for (int i = 0; i < Database->CompanyTypeCount(); i++) {
    const TOnContactCompanyTypeNode* node = Database->CompanyType(i);
    const int index = CompanyTypeCodes.Add(node->Code);
    const bool present = std::any_of(sorted.begin(), sorted.end(),
                                     [&](const auto& entry) { return SameText(entry.first, node->Description); });
    if (!present) sorted.emplace_back(node->Description, index);
  }
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return OncPageLess(a.first, b.first); });
  for (const auto& [description, index] : sorted) cbCompanyType->addItem(ToQString(description), index);
}

// The logged-in user is always at index 0 of UserNames, even if the database does not list it,
// followed by the other codes in case-insensitive order. The "None" item carries -1.
void TOncontactSubwizard::FillUserNames() {
  const std::string user = UserName();
  std::vector<std::string> others;
  for (int i = 0; i < Database->UserCodes.Count(); i++)
    if (OncPageUpper(Database->UserCodes.Strings(i)) != user) others.push_back(Database->UserCodes.Strings(i));
  std::stable_sort(others.begin(), others.end(), OncPageLess);
  UserNames.Clear();
  UserNames.Add(user);
  for (const std::string& name : others) UserNames.Add(name);
  cbPrimaryUser->clear();
  cbPrimaryUser->addItem("None", -1);
  for (int i = 0; i < UserNames.Count(); i++) cbPrimaryUser->addItem(ToQString(UserNames.Strings(i)), i);
}

// ---- Categories ----

void TOncontactSubwizard::FillCategoryLists() {
  // One CategoryCodes list serves all three lists, with a blank at slot 0, so real indices start
  // at 1. Without a database the lists stay empty.
  CategoryCodes.Clear();
  CategoryCodes.Add("");
  lbSources->clear();
  lbCampaigns->clear();
  lbListCodes->clear();
  if (!Database) return;
  const std::vector<std::string> sources = OncPageSplit(SourcesText);
  for (int i = 0; i < Database->SourceCount(); i++) {
    const TOnContactSourceNode* node = Database->Source(i);
    const int index = CategoryCodes.Add(node->Code);
    OncPageCheckItem(lbSources, OncontactCodeCaption(node->Code, node->Description), index,
                     OncPageHolds(sources, node->Code));
  }
  const std::vector<std::string> campaigns = OncPageSplit(CampaignsText);
  for (int i = 0; i < Database->CampaignCount(); i++) {
    const TOnContactCampaignNode* node = Database->Campaign(i);
    const int index = CategoryCodes.Add(node->Code);
    OncPageCheckItem(lbCampaigns, OncontactCodeCaption(node->Code, node->Description), index,
                     OncPageHolds(campaigns, node->Code));
  }
  const std::vector<std::string> lists = OncPageSplit(ListCodesText);
  for (int i = 0; i < Database->ListCodeCount(); i++) {
    const TOnContactListCodeNode* node = Database->ListCode(i);
    // A list code with a subgroup is matched and stored as "CODE:SUB", so a remembered "CODE:SUB"
    // ticks only that subgroup.
    const std::string code = node->Subgroup.empty() ? node->Code : node->Code + ":" + node->Subgroup;
    const int index = CategoryCodes.Add(code);
    OncPageCheckItem(lbListCodes, OncontactCodeCaption(code, Database->ListCodeDescription(i)), index,
                     OncPageHolds(lists, code));
  }
}

// Codes are collected in display order, which the sorted lists set. The range check skips any item
// whose index is outside CategoryCodes.
void TOncontactSubwizard::ReadCategoryLists() {
  const std::pair<QListWidget*, std::string*> lists[3] = {
      {lbSources, &SourcesText}, {lbCampaigns, &CampaignsText}, {lbListCodes, &ListCodesText}};
  for (const auto& [list, text] : lists) {
    std::vector<std::string> codes;
    for (int i = 0; i < list->count(); i++) {
      const QListWidgetItem* item = list->item(i);
      const int index = item->data(OncIndexRole).toInt();
      if (item->checkState() == Qt::Checked && index >= 0 && index < CategoryCodes.Count())
        codes.push_back(CategoryCodes.Strings(index));
    }
    *text = OncPageJoin(codes);
  }
}

void TOncontactSubwizard::SCLListDblClick(QListWidgetItem* Item) {
  if (!Item) return;
  Item->setCheckState(Item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void TOncontactSubwizard::actClearSourcesExecute() { OncPageUncheckAll(lbSources); }
void TOncontactSubwizard::actClearCampaignsExecute() { OncPageUncheckAll(lbCampaigns); }
void TOncontactSubwizard::actClearListCodesExecute() { OncPageUncheckAll(lbListCodes); }

void TOncontactSubwizard::actNewSourceExecute() { NewCode(ckSource); }
void TOncontactSubwizard::actNewCampaignExecute() { NewCode(ckCampaign); }
void TOncontactSubwizard::actNewListCodeExecute() { NewCode(ckListCode); }

// Kind indexes captions and is cast to TOnContactCodeKind, so it must be ckSource, ckCampaign or
// ckListCode. Cancelling, or a create call returning false, changes nothing; an exception is shown
// as a message and the lists stay as they are.
void TOncontactSubwizard::NewCode(int Kind) {
  if (!Database) return;
  static const char* const captions[3] = {"Add new source", "Add new campaign", "Add new list"};
  std::string code, description;
  if (!AskNewCode ||
      !AskNewCode(code, description, captions[Kind], Database->GetCodeMaxLength(static_cast<TOnContactCodeKind>(Kind))))
    return;
  try {
    bool created = false;
    if (Kind == ckSource) created = Database->CreateSource(code, description, UserName());
    else if (Kind == ckCampaign) created = Database->CreateCampaign(code, description, UserName());
    else created = Database->CreateListCode(code, "", description);
    if (!created) return;
  } catch (const std::exception& e) {
    ShowErrorMessage(e.what());
    return;
  }
  // Reading before refilling keeps the user's unsaved ticks through the rebuild. The new code
  // shows up unticked.
  ReadCategoryLists();
  FillCategoryLists();
}

// ---- Users ----

void TOncontactSubwizard::ShowPrimaryUser() {
  // Starts at "None" and then looks for a case-insensitive caption match from item 1 on; with no
  // match, "None" stays selected.
  cbPrimaryUser->setCurrentIndex(cbPrimaryUser->count() > 0 ? 0 : -1);
  if (SelectedPrimaryUser.empty()) return;
  for (int i = 1; i < cbPrimaryUser->count(); i++)
    if (SameText(FromQString(cbPrimaryUser->itemText(i)), SelectedPrimaryUser)) {
      cbPrimaryUser->setCurrentIndex(i);
      return;
    }
}

// The item data is a UserNames index; "None" (-1) or no selection gives an empty primary user.
void TOncontactSubwizard::ReadPrimaryUser() {
  const int index = cbPrimaryUser->currentIndex() >= 0 ? cbPrimaryUser->currentData().toInt() : -1;
  SelectedPrimaryUser = index >= 0 && index < UserNames.Count() ? UserNames.Strings(index) : std::string();
}

// The primary user is left out, so it cannot also be chosen as a secondary user; checks come from
// UsersText, matched case-insensitively.
void TOncontactSubwizard::FillSecondaryUsers() {
  const std::vector<std::string> selected = OncPageSplit(UsersText);
  lbUsers->clear();
  for (int i = 0; i < UserNames.Count(); i++) {
    const std::string& name = UserNames.Strings(i);
    if (!SelectedPrimaryUser.empty() && SameText(name, SelectedPrimaryUser)) continue;
    OncPageCheckItem(lbUsers, name, i, OncPageHolds(selected, name));
  }
}

// Reads the captions, which are user names, so the stored index is not needed here.
void TOncontactSubwizard::ReadSecondaryUsers() {
  std::vector<std::string> users;
  for (int i = 0; i < lbUsers->count(); i++)
    if (lbUsers->item(i)->checkState() == Qt::Checked) users.push_back(FromQString(lbUsers->item(i)->text()));
  UsersText = OncPageJoin(users);
}

// Resets the selection to just the logged-in user and rebuilds the list.
void TOncontactSubwizard::btnResetUserListClick() {
  UsersText = UserName();
  FillSecondaryUsers();
}

// ---- Company type ----

void TOncontactSubwizard::ShowCompanyType() {
  // A blank text or a code not found leaves "None" selected; index 0 is the blank slot and is
  // never matched.
  const int index = IsBlank(CompanyTypeText) ? -1 : CompanyTypeCodes.IndexOf(CompanyTypeText);
  int item = cbCompanyType->count() > 0 ? 0 : -1;
  if (index > 0)
    for (int i = 1; i < cbCompanyType->count(); i++)
      if (cbCompanyType->itemData(i).toInt() == index) item = i;
  cbCompanyType->setCurrentIndex(item);
}

void TOncontactSubwizard::ReadCompanyType() {
  const int item = cbCompanyType->currentIndex();
  // Item 0 ("None") and no selection (-1) both map to slot 0, so the saved company type is empty.
  const int index = item > 0 ? cbCompanyType->itemData(item).toInt() : 0;
  CompanyTypeText = index > 0 && index < CompanyTypeCodes.Count() ? CompanyTypeCodes.Strings(index) : std::string();
}

// ---- Buttons and the configuration ----

void TOncontactSubwizard::EditBoxChange() { UpdateButtons(); }
void TOncontactSubwizard::EditBoxKeyPress() { UpdateButtons(); }

// Mirrors LoadConfiguration. Texts are always written with their Remember flag beside them, and
// LoadConfiguration drops a text whose flag is off.
void TOncontactSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TOnContactConfiguration*>(Configuration);
  if (!config) return;
  config->Server->Value = pagekit::TextOf(cbServer);
  config->DatabaseName->Value = pagekit::TextOf(cbDatabaseName);
  if (auto* login = dynamic_cast<TOnContactAuthenticatedConfiguration*>(config)) {
    login->U->Value = UserName();
    login->P->Password = pagekit::TextOf(ebPassword);
    login->P->Remember = chkRememberPassword->isChecked();
  }
  if (auto* selections = dynamic_cast<TOnContactExportConfiguration*>(config)) {
    const std::pair<TPersistentStringBoolProperty*, std::pair<QCheckBox*, const std::string*>> settings[4] = {
        {selections->Sources, {chkRememberSources, &SourcesText}},
        {selections->Campaigns, {chkRememberCampaigns, &CampaignsText}},
        {selections->ListCodes, {chkRememberListCodes, &ListCodesText}},
        {selections->Users, {chkRememberUsers, &UsersText}},
    };
    for (const auto& [property, source] : settings) {
      property->Text = *source.second;
      property->Remember = source.first->isChecked();
    }
    // The primary user and company type have no Remember flag and are always stored.
    selections->PrimaryUser->Value = SelectedPrimaryUser;
    selections->CompanyType->Value = CompanyTypeText;
  }
}
