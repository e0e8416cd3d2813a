/*
 * Runs a three-step SalesLogix target page: pick a connection, log in, then optionally choose a
 * group, owner and account manager. Prepare fills the connection list, and NextPage moves through
 * the sheets in that order, with AutoAdvance doing the same walk on its own while each page is
 * complete. Entering the group sheet loads the three lists on a worker behind a wait animation.
 * The lists are reused while the user, password and connection stay the same. GroupName,
 * RecordOwner and AccountManager hold the choices across the steps: PageLeave fills them, and
 * SelectStoredChoices applies them to whatever the lists contain.
 */
#include "exporter/targets/crm/pages/SalesLogixSubwiz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/forms/zanAsyncAnim.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/crm/Tova_SalesLogix.h"
#include "ui/uiStrings.h"

namespace saleslogix_page {

// Case-insensitive comparison by upper-casing both sides.
bool SameText(const std::string& A, const std::string& B) { return UpperCase(A) == UpperCase(B); }

// The first item of the combo box equal to Text, ignoring case; -1 when none.
int FindItem(QComboBox* Combo, const std::string& Text) {
  for (int i = 0; i < Combo->count(); i++)
    if (SameText(FromQString(Combo->itemText(i)), Text)) return i;
  return -1;
}

// The lists a load hands back from its worker.
class TLoadedLists : public TObject {
public:
  // The worker fills these three lists, and LoadGroupLists reads them after the wait returns.
  TSlxList Groups;
  TSlxList Owners;
  TSlxList AccountManagers;
};

}  // namespace saleslogix_page

TSalesLogixSubwizard::TSalesLogixSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  setObjectName("SalesLogixSubwizard");
  resize(502, 322);
  pcMain = pagekit::AddPageControl(this);
  QVBoxLayout* layout = nullptr;

  // AddSheet sets layout to the new sheet's layout, so each group of AddLabel and AddCombo calls
  // below goes into the sheet just created.
  tsConnection = pagekit::AddSheet(pcMain, "tsConnection", layout);
  Label3 = pagekit::AddLabel(tsConnection, layout, "Label3", "Connection");
  cbConnection = pagekit::AddCombo(tsConnection, layout, "cbConnection", false);
  layout->addStretch(1);

  tsLogin = pagekit::AddSheet(pcMain, "tsLogin", layout);
  Label6 = pagekit::AddLabel(tsLogin, layout, "Label6", "Please enter your username and password for this database.");
  Label6->setWordWrap(true);
  std::tie(Label4, ebUsername, Label5, ebPassword, chkRememberPassword) =
      pagekit::AddLoginColumn(tsLogin, layout, "Label4", "Label5");
  layout->addStretch(1);

  tsGroup = pagekit::AddSheet(pcMain, "tsGroup", layout);
  lblGroupName = pagekit::AddLabel(tsGroup, layout, "lblGroupName", "Account Group Name");
  cbGroup = pagekit::AddCombo(tsGroup, layout, "cbGroup", false);
  Label1 = pagekit::AddLabel(tsGroup, layout, "Label1", "Owner");
  cbRecordOwner = pagekit::AddCombo(tsGroup, layout, "cbRecordOwner", false);
  Label2 = pagekit::AddLabel(tsGroup, layout, "Label2", "Account Manager");
  cbAccountManager = pagekit::AddCombo(tsGroup, layout, "cbAccountManager", false);
  layout->addStretch(1);

  Label3->setBuddy(cbConnection);
  Label4->setBuddy(ebUsername);
  Label5->setBuddy(ebPassword);
  lblGroupName->setBuddy(cbGroup);
  Label1->setBuddy(cbRecordOwner);
  Label2->setBuddy(cbAccountManager);

  // Only the username is watched, since it alone decides whether the login sheet is complete.
  connect(ebUsername, &QLineEdit::textChanged, this, [this] { EditBoxChange(); });
}

TSalesLogixSubwizard::~TSalesLogixSubwizard() = default;

void TSalesLogixSubwizard::EditBoxChange() { UpdateButtons(); }

void TSalesLogixSubwizard::PageEnter(QWidget* Page, bool) {
  if (Page == tsConnection)
    SelectStoredConnection();
  else if (Page == tsGroup)
    LoadGroupLists();
}

void TSalesLogixSubwizard::PageLeave(QWidget* Page, bool) {
  if (Page == tsConnection) {
    ConnectionName = FromQString(cbConnection->currentText());
  } else if (Page == tsGroup) {
    // Index 0 is the "[no group]" entry that LoadGroupLists puts first, so choosing it, like
    // having no selection, stores an empty group.
    GroupName = cbGroup->currentIndex() <= 0 ? std::string() : FromQString(cbGroup->currentText());
    // With no account manager listed nothing is selected: the choice is then none.
    const int manager = cbAccountManager->currentIndex();
    // ManagerCodes runs parallel to the combo's items, so the stored value is the code after the
    // colon, not the shown name.
    AccountManager = manager >= 0 && manager < static_cast<int>(ManagerCodes.size())
                         ? ManagerCodes[static_cast<size_t>(manager)]
                         : std::string();
    // The owner is stored as its displayed text, already stripped of any leading "*".
    RecordOwner = FromQString(cbRecordOwner->currentText());
  }
}

void TSalesLogixSubwizard::ResolveFocusControl(QWidget* Page, QWidget*& Control) {
  // When a username is already filled in, focus goes straight to the password box.
  if (Page == tsLogin && Control == ebUsername && IsNotBlank(FromQString(ebUsername->text()))) Control = ebPassword;
}

void TSalesLogixSubwizard::NextPage() {
  QWidget* page = CurrentPage();
  if (page == tsConnection)
    GoToPage(tsLogin);
  else if (page == tsLogin)
    GoToPage(tsGroup);
  else if (page == tsGroup)
    Finish();
}

bool TSalesLogixSubwizard::Prepare() {
  cbConnection->clear();
  TSlxList aliases;
  if (!GetSlxConnectionList(aliases)) {
    // A failed lookup and an empty list both return false, so the subwizard does not start without
    // at least one connection.
    ShowErrorMessage("Could not connect to SaleLogix.\r\nPossible cause:  SalesLogix not installed.");
    return false;
  }
  for (const std::string& alias : aliases) cbConnection->addItem(ToQString(alias));
  if (aliases.empty()) {
    ShowErrorMessage("No SalesLogix connections are available");
    return false;
  }
  if (cbConnection->currentIndex() < 0) cbConnection->setCurrentIndex(0);
  return true;
}

void TSalesLogixSubwizard::Start() {
  ResetPages();
  SelectStoredConnection();
  ShowPage(tsConnection);
}

void TSalesLogixSubwizard::AutoAdvance() {
  ResetPages();
  SelectStoredConnection();
  ShowPage(tsConnection);
  // Each step goes on only while the page just shown is complete. The login is skipped only when a
  // username is present and remembering the password is ticked.
  if (!IsPageComplete(tsConnection)) return;
  GoToPage(tsLogin);
  if (!IsPageComplete(tsLogin) || !chkRememberPassword->isChecked()) return;
  GoToPage(tsGroup);
  if (IsPageComplete(tsGroup)) Finish();
}

bool TSalesLogixSubwizard::IsPageComplete(QWidget* Page) {
  if (Page == tsConnection) return cbConnection->currentIndex() >= 0;
  if (Page == tsLogin) return IsNotBlank(FromQString(ebUsername->text()));
  // The group sheet is optional, so it and any other page are always complete.
  return true;
}

std::string TSalesLogixSubwizard::GetStepDescription() {
  QWidget* page = CurrentPage();
  if (page == tsConnection) return "Select connection";
  if (page == tsLogin) return "Enter username and password";
  if (page == tsGroup) return "Specify target group (optional)";
  return {};
}

void TSalesLogixSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TSalesLogixExportConfiguration*>(Configuration);
  if (!config) return;
  ConnectionName = config->ConnectionName->Value;
  // The stored owner and account manager stay chosen while the database lists them, so that
  // saving the page keeps them instead of the database's defaults.
  RecordOwner = config->RecordOwner->Value;
  AccountManager = config->AccountManager->Value;
  // SetGroupName also reapplies the stored choices, so lists already loaded pick up the loaded
  // values straight away.
  SetGroupName(config->GroupName->Value);
  ebUsername->setText(ToQString(config->U->Value));
  ebPassword->setText(ToQString(config->P->Password));
  chkRememberPassword->setChecked(config->P->Remember);
}

void TSalesLogixSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TSalesLogixExportConfiguration*>(Configuration);
  if (!config) return;
  config->ConnectionName->Value = ConnectionName;
  config->GroupName->Value = GroupName;
  config->AccountManager->Value = AccountManager;
  config->RecordOwner->Value = RecordOwner;
  config->U->Value = FromQString(ebUsername->text());
  config->P->Password = FromQString(ebPassword->text());
  config->P->Remember = chkRememberPassword->isChecked();
}

void TSalesLogixSubwizard::SelectStoredConnection() {
  const int index = saleslogix_page::FindItem(cbConnection, ConnectionName);
  if (index >= 0) cbConnection->setCurrentIndex(index);
}

void TSalesLogixSubwizard::SetGroupName(const std::string& Value) {
  GroupName = Value;
  SelectStoredChoices();
}

void TSalesLogixSubwizard::LoadGroupLists() {
  const std::string user = FromQString(ebUsername->text());
  const std::string password = FromQString(ebPassword->text());
  const std::string connection = ConnectionName;
  // The lists are fetched again only when the user, password or connection differ from the last
  // successful load. Otherwise the stored choices are just reapplied.
  if (LoadedLogin.Loaded && LoadedLogin.User == user && LoadedLogin.Password == password &&
      LoadedLogin.Connection == connection) {
    SelectStoredChoices();
    return;
  }
  auto lists = std::make_shared<saleslogix_page::TLoadedLists>();
  TAsyncAnimParams params = NewAsyncAnimParams();
  // The lists object travels in params, so the worker writes into the same object that is read
  // below.
  params->push_back(lists);
  // The worker reads only what it is handed and the target's cache; a failure is raised
  // again here, before anything of the page changes.
  RunWithWaitAnimation(params, "Connecting", nullptr, 0,
                       [user, password, connection](TAsyncAnimThread*, const TAsyncAnimParams& Params) {
                         auto* out = static_cast<saleslogix_page::TLoadedLists*>((*Params)[0].get());
                         LoadPreQueryLists(user, password, connection, out->Groups, out->Owners,
                                           out->AccountManagers);
                       });

  // The combos are refilled only after the wait returns, so a load that fails leaves the old lists
  // and LoadedLogin as they were.
  cbGroup->clear();
  cbGroup->addItem("[no group]");
  for (const std::string& group : lists->Groups) cbGroup->addItem(ToQString(group));

  ManagerCodes.clear();
  cbAccountManager->clear();
  for (const std::string& entry : lists->AccountManagers) {
    const size_t colon = entry.find(':');
    // An entry splits at its first colon into shown text and code. An entry without a colon uses
    // itself for both: "*Team A:X1" shows "Team A" with code "X1", and "Sales" is both shown text
    // and code.
    std::string shown = colon == std::string::npos ? entry : entry.substr(0, colon);
    const std::string code = colon == std::string::npos ? entry : entry.substr(colon + 1);
    ManagerCodes.push_back(code);
    // A leading "*" marks the database's default. It is stripped from the shown text, and its code
    // is used only when no account manager is stored yet.
    if (!shown.empty() && shown[0] == '*') {
      shown = Trim(shown.substr(1));
      if (AccountManager.empty()) AccountManager = code;
    }
    cbAccountManager->addItem(ToQString(shown));
  }

  cbRecordOwner->clear();
  for (std::string entry : lists->Owners) {
    if (!entry.empty() && entry[0] == '*') {
      entry = Trim(entry.substr(1));
      // The same "*" rule applies to owners, but the choice kept is the stripped name itself.
      if (RecordOwner.empty()) RecordOwner = entry;
    }
    cbRecordOwner->addItem(ToQString(entry));
  }

  // Recorded only after all three combos are filled, so the reuse check above relies on lists that
  // loaded completely.
  LoadedLogin.User = user;
  LoadedLogin.Password = password;
  LoadedLogin.Connection = connection;
  LoadedLogin.Loaded = true;
  SelectStoredChoices();
}

// Any stored value that is not found falls back to the first entry. For groups that is "[no
// group]", which an empty GroupName also selects.
void TSalesLogixSubwizard::SelectStoredChoices() {
  if (cbGroup->count() > 0) {
    const int index = GroupName.empty() ? -1 : saleslogix_page::FindItem(cbGroup, GroupName);
    cbGroup->setCurrentIndex(index >= 0 ? index : 0);
  }
  if (cbAccountManager->count() > 0) {
    int index = -1;
    // Account managers are matched by code, ignoring case, against ManagerCodes rather than
    // against the shown names.
    for (size_t i = 0; i < ManagerCodes.size() && index < 0; i++)
      if (saleslogix_page::SameText(ManagerCodes[i], AccountManager)) index = static_cast<int>(i);
    cbAccountManager->setCurrentIndex(index >= 0 ? index : 0);
  }
  if (cbRecordOwner->count() > 0) {
    const int index = saleslogix_page::FindItem(cbRecordOwner, RecordOwner);
    cbRecordOwner->setCurrentIndex(index >= 0 ? index : 0);
  }
}
