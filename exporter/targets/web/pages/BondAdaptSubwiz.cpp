/*
 * Builds a two-sheet Bond Adapt page: a login sheet with a URL history box, an API version, the
 * domain and the credentials, then a sheet of two radio groups for duplicate handling. Edits to
 * the four login fields call UpdateButtons, which asks IsPageComplete again. Next on the login
 * sheet runs Login inside WaitForServer and then shows the duplicates sheet, where Next finishes.
 * LoadConfiguration and SaveConfiguration map the configuration's enum values onto combo and
 * radio-button positions, and handle the duplicate settings only for an export configuration.
 */
#include "exporter/targets/web/pages/BondAdaptSubwiz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/web/Tova_BondAdapt.h"
#include "ui/uiStrings.h"

namespace bondadapt_page {

// Radio buttons are created in the order of Items, and GroupIndex and SetGroupIndex count
// positions in that order; no button is checked here, so the constructor sets the default.
QGroupBox* Group(QWidget* Sheet, const char* Caption, const char* Name, std::initializer_list<const char*> Items) {
  auto* group = pagekit::AddNamed(Sheet, new QGroupBox(Caption, Sheet), Name);
  auto* layout = new QVBoxLayout(group);
  for (const char* item : Items) layout->addWidget(new QRadioButton(item, group));
  return group;
}


}  // namespace bondadapt_page

TBondAdaptSubwizard::TBondAdaptSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  using namespace bondadapt_page;
  pcMain = pagekit::AddPageControl(this, "BondAdaptSubwizard");

  tsLogin = pagekit::AddSheet(pcMain, "tsLogin");
  pagekit::AddNote(tsLogin, "Please enter your Adapt login information.");
  pagekit::AddNote(tsLogin, "URL:");
  ebURL = pagekit::AddNamed(tsLogin, new QComboBox(tsLogin), "ebURL");
  ebURL->setEditable(true);
  // Editable so any URL can be typed; NoInsert keeps typed text out of the list, whose entries
  // come from the history registered in AfterLoaded.
  ebURL->setInsertPolicy(QComboBox::NoInsert);
  pagekit::AddNote(tsLogin, "API version:");
  cbAPIVersion = pagekit::AddNamed(tsLogin, new QComboBox(tsLogin), "cbAPIVersion");
  // Item order matters: index 1 means 11.6.4 in Login, LoadConfiguration and SaveConfiguration,
  // and any other index means 11.
  cbAPIVersion->addItems({"Adapt 11", "Adapt 11.6.4"});
  cbAPIVersion->setCurrentIndex(0);
  pagekit::AddNote(tsLogin, "Adapt domain:");
  ebDomainID = pagekit::AddNamed(tsLogin, new QLineEdit(tsLogin), "ebDomainID");
  // Only the user name, password and remember check box of the login column are kept; the other
  // tuple members are ignored.
  std::tie(std::ignore, ebUsername, std::ignore, ebPassword, chkRememberPassword) =
      pagekit::AddLoginColumn(tsLogin, pagekit::SheetLayout(tsLogin), nullptr, nullptr, "&Remember password", true);
  // The cast expects the sheet's layout to be a QVBoxLayout; the stretch keeps the controls at the
  // top.
  static_cast<QVBoxLayout*>(tsLogin->layout())->addStretch(1);

  tsDuplicates = pagekit::AddSheet(pcMain, "tsDuplicates");
  pagekit::AddNote(tsDuplicates, "How would you like duplicates to be handled?");
  rgDuplicateActionContacts = Group(tsDuplicates, "Duplicate action (Contacts)", "rgDuplicateActionContacts",
                                    {"Update", "Add", "Skip"});
  rgDuplicateActionCompanies =
      Group(tsDuplicates, "Duplicate action (Companies)", "rgDuplicateActionCompanies", {"Update", "Add"});
  static_cast<QVBoxLayout*>(tsDuplicates->layout())->addStretch(1);
  SetGroupIndex(rgDuplicateActionContacts, 0);
  SetGroupIndex(rgDuplicateActionCompanies, 0);

  // Each edit reaches UpdateButtons through EditBoxChange because IsPageComplete reads these
  // fields; the API version combo is left out since completeness never depends on it.
  connect(ebURL, &QComboBox::editTextChanged, this, &TBondAdaptSubwizard::EditBoxChange);
  connect(ebDomainID, &QLineEdit::textChanged, this, &TBondAdaptSubwizard::EditBoxChange);
  connect(ebUsername, &QLineEdit::textChanged, this, &TBondAdaptSubwizard::EditBoxChange);
  connect(ebPassword, &QLineEdit::textChanged, this, &TBondAdaptSubwizard::EditBoxChange);
}

void TBondAdaptSubwizard::EditBoxChange() { UpdateButtons(); }

// Returns 0 when no button is checked, so an unchecked group reads as its first item, Update.
int TBondAdaptSubwizard::GroupIndex(const QGroupBox* Group) {
  const QList<QRadioButton*> buttons = Group->findChildren<QRadioButton*>();
  for (int i = 0; i < buttons.size(); i++)
    if (buttons[i]->isChecked()) return i;
  return 0;
}

void TBondAdaptSubwizard::SetGroupIndex(QGroupBox* Group, int Index) {
  const QList<QRadioButton*> buttons = Group->findChildren<QRadioButton*>();
  // An index outside the group is ignored; for example 2 on the two-button companies group changes
  // nothing.
  if (Index >= 0 && Index < buttons.size()) buttons[Index]->setChecked(true);
}

void TBondAdaptSubwizard::AfterLoaded() {
  TcxPageControlSubwizard::AfterLoaded();
  RegisterHistoryControl(ebURL, "URL", 24);
}

void TBondAdaptSubwizard::Start() {
  ResetPages();
  ShowPage(tsLogin);
}

void TBondAdaptSubwizard::AutoAdvance() {
  ResetPages();
  ShowPage(tsLogin);
  // Finishes without calling Login, and only when the password is remembered and URL, domain and
  // user name are not blank; otherwise the login sheet stays shown.
  if (chkRememberPassword->isChecked() && IsPageComplete(tsLogin)) Finish();
}

void TBondAdaptSubwizard::NextPage() {
  if (CurrentPage() == tsLogin) {
    Login();
    GoToPage(tsDuplicates);
  } else if (CurrentPage() == tsDuplicates) {
    Finish();
  }
}

bool TBondAdaptSubwizard::IsPageComplete(QWidget* Page) {
  using pagekit::TextOf;
  // Only the login sheet has requirements, and the password may be blank.
  if (Page != tsLogin) return true;
  return IsNotBlank(pagekit::TextOf(ebURL)) && IsNotBlank(pagekit::TextOf(ebDomainID)) &&
         IsNotBlank(pagekit::TextOf(ebUsername));
}

std::string TBondAdaptSubwizard::GetStepDescription() {
  if (CurrentPage() == tsLogin) return "Login";
  if (CurrentPage() == tsDuplicates) return "Duplicate handling";
  return std::string();
}

void TBondAdaptSubwizard::ResolveFocusControl(QWidget* Page, QWidget*& Control) {
  using pagekit::TextOf;
  if (Page != tsLogin) return;
  // Focus goes to the first blank of URL, domain and user name, in that order, else to the
  // password.
  if (IsBlank(pagekit::TextOf(ebURL)))
    Control = ebURL;
  else if (IsBlank(pagekit::TextOf(ebDomainID)))
    Control = ebDomainID;
  else if (IsBlank(pagekit::TextOf(ebUsername)))
    Control = ebUsername;
  else
    Control = ebPassword;
}

void TBondAdaptSubwizard::Login() {
  using pagekit::TextOf;
  // The field values and the API choice are read into locals before WaitForServer runs the
  // callback that builds the connection from them.
  const std::string url = TextOf(ebURL), domain = TextOf(ebDomainID), userName = TextOf(ebUsername),
                    password = TextOf(ebPassword);
  const bool is1164 = cbAPIVersion->currentIndex() == 1;
  WaitForServer("Logging in...", [&] {
    TBondAdaptConnection* connection = GetBondAdaptConnection(url, domain, is1164);
    connection->SetUserName(userName);
    connection->SetPassword(password);
    connection->Authenticate();
  });
}

void TBondAdaptSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TBondAdaptWebServiceConfiguration*>(Configuration);
  if (!config) return;
  // RegisterBondAdaptEnums runs before any enum value is compared here or assigned in
  // SaveConfiguration.
  RegisterBondAdaptEnums();
  ebURL->setEditText(ToQString(config->URL->Value));
  ebUsername->setText(ToQString(config->U->Value));
  ebDomainID->setText(ToQString(Trim(config->AdaptDomain->Value)));
  ebPassword->setText(ToQString(config->P->Password));
  chkRememberPassword->setChecked(config->P->Remember);
  cbAPIVersion->setCurrentIndex(config->APIVersion->Value == seBondAdapt1164 ? 1 : 0);
  if (auto* exportConfig = dynamic_cast<TBondAdaptExportConfiguration*>(config)) {
    TStringEnum* contacts = exportConfig->DuplicateActionContacts->Value;
    // Add maps to index 1, Skip to 2 and any other value to Update at 0; companies offer only
    // Update and Add.
    SetGroupIndex(rgDuplicateActionContacts, contacts == seBondAdaptAdd ? 1 : contacts == seBondAdaptSkip ? 2 : 0);
    SetGroupIndex(rgDuplicateActionCompanies, exportConfig->DuplicateActionCompanies->Value == seBondAdaptAdd ? 1 : 0);
  }
}

void TBondAdaptSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  using pagekit::TextOf;
  auto* config = dynamic_cast<TBondAdaptWebServiceConfiguration*>(Configuration);
  if (!config) return;
  RegisterBondAdaptEnums();
  config->URL->Value = pagekit::TextOf(ebURL);
  config->U->Value = pagekit::TextOf(ebUsername);
  config->AdaptDomain->Value = Trim(pagekit::TextOf(ebDomainID));
  config->P->Password = pagekit::TextOf(ebPassword);
  config->P->Remember = chkRememberPassword->isChecked();
  config->APIVersion->Value = cbAPIVersion->currentIndex() == 1 ? seBondAdapt1164 : seBondAdapt11;
  if (auto* exportConfig = dynamic_cast<TBondAdaptExportConfiguration*>(config)) {
    const int contacts = GroupIndex(rgDuplicateActionContacts);
    // Index 0, which is also what an unchecked group reads as, is written as Update.
    exportConfig->DuplicateActionContacts->Value =
        contacts == 1 ? seBondAdaptAdd : contacts == 2 ? seBondAdaptSkip : seBondAdaptUpdate;
    exportConfig->DuplicateActionCompanies->Value =
        GroupIndex(rgDuplicateActionCompanies) == 1 ? seBondAdaptAdd : seBondAdaptUpdate;
  }
}
