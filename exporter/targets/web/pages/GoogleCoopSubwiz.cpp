/*
 * Drives the Google Co-op export page through five sheets. These are sign-in, the new-or-existing
 * choice, then either the new engine's name, description and keywords or a combo of the account's
 * engines, and finally the terms. NextPage only routes between sheets; the engine list is fetched
 * on entering the existing-engine sheet. There, a name saved in the configuration takes precedence
 * over the fetched ones. SaveConfiguration writes the engine name from whichever sheet the choice
 * selects.
 */
#include "exporter/targets/web/pages/GoogleCoopSubwiz.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "components/base/process/kvrSysUtils.h"
#include "components/base/settings/Tova_AdvConfig.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/core/XELTTargetHooks.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/web/Tova_GoogleCoop.h"
#include "ui/uiStrings.h"

namespace google_coop_page {

// Adds a caption note, then an edit below it, at the end of the sheet's layout, so successive
// calls build the sheet top to bottom.
QLineEdit* AddCoopEdit(QWidget* Sheet, const char* Caption, const char* Name) {
  pagekit::AddNote(Sheet, Caption);
  return pagekit::AddEdit(Sheet, pagekit::SheetLayout(Sheet), Name);
}

}  // namespace google_coop_page

TGoogleCoopSubwizard::TGoogleCoopSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  using namespace google_coop_page;
  pcMain = pagekit::AddPageControl(this, "GoogleCoopSubwizard");

  tsLogin = pagekit::AddSheet(pcMain, "tsLogin");
  pagekit::AddNote(tsLogin, "Please enter your username and password.");
  ebUsername = AddCoopEdit(tsLogin, "Username:", "ebUsername");
  ebPassword = AddCoopEdit(tsLogin, "Password:", "ebPassword");
  ebPassword->setEchoMode(QLineEdit::Password);
  chkRememberPassword = pagekit::NewCheck(tsLogin, "chkRememberPassword", "&Remember password");
  pagekit::SheetLayout(tsLogin)->addWidget(chkRememberPassword);
  pagekit::SheetLayout(tsLogin)->addStretch(1);

  tsEngine = pagekit::AddSheet(pcMain, "tsEngine");
  auto* rgEngine = new QGroupBox(tsEngine);
  rgEngine->setObjectName("rgEngine");
  auto* choices = new QVBoxLayout(rgEngine);
  rbNewEngine = new QRadioButton("Create a new engine", rgEngine);
  rbExistingEngine = new QRadioButton("Add to an existing engine", rgEngine);
  // A new engine is the default choice.
  rbNewEngine->setChecked(true);
  choices->addWidget(rbNewEngine);
  choices->addWidget(rbExistingEngine);
  pagekit::SheetLayout(tsEngine)->addWidget(rgEngine);
  pagekit::SheetLayout(tsEngine)->addStretch(1);

  tsNewEngine = pagekit::AddSheet(pcMain, "tsNewEngine");
  pagekit::AddNote(tsNewEngine, "Please enter the following information for your new search engine:");
  ebNewEngineName = AddCoopEdit(tsNewEngine, "Engine name", "ebNewEngineName");
  ebNewEngineDesc = AddCoopEdit(tsNewEngine, "Description", "ebNewEngineDesc");
  ebNewEngineKeywords = AddCoopEdit(tsNewEngine, "Keywords", "ebNewEngineKeywords");
  pagekit::SheetLayout(tsNewEngine)->addStretch(1);

  tsExistingEngine = pagekit::AddSheet(pcMain, "tsExistingEngine");
  pagekit::AddNote(tsExistingEngine, "Engine name");
  cbEngineName = pagekit::NewCombo(tsExistingEngine, "cbEngineName", true);
  pagekit::SheetLayout(tsExistingEngine)->addWidget(cbEngineName);
  pagekit::SheetLayout(tsExistingEngine)->addStretch(1);

  tsTermsOfService = pagekit::AddSheet(pcMain, "tsTermsOfService");
  lblTermsOfServiceURL = new QLabel("<a href=\"#\">View Google Custom Search Engine Terms of Service</a>",
                                    tsTermsOfService);
  lblTermsOfServiceURL->setObjectName("lblTermsOfServiceURL");
  pagekit::SheetLayout(tsTermsOfService)->addWidget(lblTermsOfServiceURL);
  chkAgreeToTerms =
      pagekit::NewCheck(tsTermsOfService, "chkAgreeToTerms", "I have read and agree to the Terms of Service");
  pagekit::SheetLayout(tsTermsOfService)->addWidget(chkAgreeToTerms);
  pagekit::SheetLayout(tsTermsOfService)->addStretch(1);

  // UpdateButtons re-runs on changes to the fields IsPageComplete reads, plus the password.
  for (QLineEdit* edit : {ebUsername, ebPassword, ebNewEngineName})
    connect(edit, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  connect(cbEngineName, &QComboBox::currentTextChanged, this, [this] { UpdateButtons(); });
  connect(chkAgreeToTerms, &QCheckBox::toggled, this, [this] { UpdateButtons(); });
  connect(lblTermsOfServiceURL, &QLabel::linkActivated, this, [this] { lblTermsOfServiceURLClick(); });
}

TGoogleCoopSubwizard::~TGoogleCoopSubwizard() = default;

// Returns 1 only while the existing-engine button is checked; any other state, even neither
// checked, counts as a new engine.
int TGoogleCoopSubwizard::EngineChoice() const { return rbExistingEngine->isChecked() ? 1 : 0; }

void TGoogleCoopSubwizard::Start() {
  // Description and keywords get the parameter defaults only while empty, so text already there is
  // not overwritten.
  ResetPages();
  if (ebNewEngineDesc->text().isEmpty())
    ebNewEngineDesc->setText(ToQString(GetParameter("DefaultGoogleSearchDescription")));
  if (ebNewEngineKeywords->text().isEmpty())
    ebNewEngineKeywords->setText(ToQString(GetParameter("DefaultGoogleKeywords")));
  ShowPage(tsLogin);
}

void TGoogleCoopSubwizard::AutoAdvance() {}

void TGoogleCoopSubwizard::NextPage() {
  QWidget* page = CurrentPage();
  // The choice sheet leads to one of the two engine sheets. Both lead to the terms sheet, which
  // finishes the page.
  if (page == tsLogin) GoToPage(tsEngine);
  else if (page == tsEngine) GoToPage(EngineChoice() == 0 ? tsNewEngine : tsExistingEngine);
  else if (page == tsNewEngine || page == tsExistingEngine) GoToPage(tsTermsOfService);
  else if (page == tsTermsOfService) Finish();
}

bool TGoogleCoopSubwizard::IsPageComplete(QWidget* Page) {
  using pagekit::TextOf;
  // Sign-in needs only a non-blank user name, and the choice sheet is always complete. A new
  // engine needs only its name, and the terms sheet needs the agreement tick.
  if (Page == tsLogin) return IsNotBlank(pagekit::TextOf(ebUsername));
  if (Page == tsNewEngine) return IsNotBlank(pagekit::TextOf(ebNewEngineName));
  if (Page == tsExistingEngine) return IsNotBlank(FromQString(cbEngineName->currentText()));
  if (Page == tsTermsOfService) return chkAgreeToTerms->isChecked();
  return true;
}

std::string TGoogleCoopSubwizard::GetStepDescription() {
  QWidget* page = CurrentPage();
  if (page == tsLogin) return "Login";
  if (page == tsEngine) return "Specify action to take";
  if (page == tsNewEngine) return "New search engine information";
  if (page == tsExistingEngine) return "Choose search engine";
  if (page == tsTermsOfService) return "Terms of Service";
  return std::string();
}

void TGoogleCoopSubwizard::PageEnter(QWidget* Page, bool GoingBack) {
  TcxPageControlSubwizard::PageEnter(Page, GoingBack);
  // Only forward entry fetches; coming back from the terms sheet keeps the combo's text as the
  // user left it.
  if (Page == tsExistingEngine && !GoingBack) FillEngineNames();
}

void TGoogleCoopSubwizard::FillEngineNames() {
  using pagekit::TextOf;
  // A failed sign-in raises here, before the sheet changes.
  const std::string userName = pagekit::TextOf(ebUsername), password = pagekit::TextOf(ebPassword);
  // Collected inside the wait: names are trimmed, and empty ones and repeats are skipped. E.g. "
  // Docs", "Docs" and "" give one "Docs".
  std::vector<std::string> names;
  WaitForServer("Logging in...", [&] {
    TGoogleCoopConnection* connection = GetGoogleCoopConnection(userName, password);
    for (int i = 0; i < connection->EngineCount(); ++i) {
      const std::string name = Trim(connection->GetEngineName(i));
      if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
  });
  // Plain string order, so it is case-sensitive: "Zeta" sorts before "alpha".
  std::sort(names.begin(), names.end());
  cbEngineName->clear();
  for (const std::string& name : names) cbEngineName->addItem(ToQString(name));
  // A saved engine name is put in as text even when it is not among the fetched names. Otherwise
  // the first name is chosen, or the box is left empty when there are none.
  if (!SavedEngineName.empty()) cbEngineName->setEditText(ToQString(SavedEngineName));
  else if (!names.empty()) cbEngineName->setCurrentIndex(0);
  else cbEngineName->setEditText(QString());
}

void TGoogleCoopSubwizard::lblTermsOfServiceURLClick() {
  std::string address;
  // The address comes from the advanced setting; without one, an error box names the setting key.
  if (AdvVendorAddress(kGoogleCoopTermsAddressKey, address)) ShellOpen(address);
  else ShowErrorBox(std::string("No address of the terms page is set (advanced setting ") +
                    kGoogleCoopTermsAddressKey + ")");
}

void TGoogleCoopSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  // The base part runs first; only a Google Co-op export configuration fills the fields.
  TcxPageControlSubwizard::LoadConfiguration(Configuration);
  auto* config = dynamic_cast<TGoogleCoopExportConfiguration*>(Configuration);
  if (!config) return;
  ebUsername->setText(ToQString(config->U->Value));
  ebPassword->setText(ToQString(config->P->Password));
  chkRememberPassword->setChecked(config->P->Remember);
  // The engine name goes into no field here. It waits in SavedEngineName until the existing-engine
  // sheet fills its combo, and ebNewEngineName keeps its text.
  SavedEngineName = config->EngineName->Value;
}

void TGoogleCoopSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  using pagekit::TextOf;
  // The base part runs first, then the credentials; the password is stored together with the
  // Remember flag as ticked.
  TcxPageControlSubwizard::SaveConfiguration(Configuration);
  auto* config = dynamic_cast<TGoogleCoopExportConfiguration*>(Configuration);
  if (!config) return;
  config->U->Value = pagekit::TextOf(ebUsername);
  config->P->Password = pagekit::TextOf(ebPassword);
  config->P->Remember = chkRememberPassword->isChecked();
  // With a new engine, all three new-engine fields are saved. With an existing one, only the
  // combo's text is saved, and description and keywords are cleared.
  if (EngineChoice() == 0) {
    config->EngineName->Value = pagekit::TextOf(ebNewEngineName);
    config->Description = pagekit::TextOf(ebNewEngineDesc);
    config->Keywords = pagekit::TextOf(ebNewEngineKeywords);
  } else {
    config->EngineName->Value = FromQString(cbEngineName->currentText());
    config->Description.clear();
    config->Keywords.clear();
  }
}
