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
#include "exporter/targets/web/Tova_GoogleCoop.h"
#include "ui/uiStrings.h"

namespace google_coop_page {

QWidget* NewCoopSheet(QStackedWidget* Pages, const char* Name) {
  auto* sheet = new QWidget(Pages);
  sheet->setObjectName(Name);
  Pages->addWidget(sheet);
  auto* layout = new QVBoxLayout(sheet);
  layout->setContentsMargins(16, 12, 16, 12);
  return sheet;
}

QVBoxLayout* CoopSheetLayout(QWidget* Sheet) { return static_cast<QVBoxLayout*>(Sheet->layout()); }

QLabel* AddCoopLabel(QWidget* Sheet, const char* Text) {
  auto* label = new QLabel(Text, Sheet);
  label->setWordWrap(true);
  CoopSheetLayout(Sheet)->addWidget(label);
  return label;
}

QLineEdit* AddCoopEdit(QWidget* Sheet, const char* Caption, const char* Name) {
  AddCoopLabel(Sheet, Caption);
  auto* edit = new QLineEdit(Sheet);
  edit->setObjectName(Name);
  CoopSheetLayout(Sheet)->addWidget(edit);
  return edit;
}

std::string CoopTextOf(const QLineEdit* Edit) { return FromQString(Edit->text()); }

}  // namespace google_coop_page

TGoogleCoopSubwizard::TGoogleCoopSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  using namespace google_coop_page;
  setObjectName("GoogleCoopSubwizard");
  pcMain = new QStackedWidget(this);
  pcMain->setObjectName("pcMain");
  auto* pageLayout = new QVBoxLayout(this);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  pageLayout->addWidget(pcMain);

  tsLogin = NewCoopSheet(pcMain, "tsLogin");
  AddCoopLabel(tsLogin, "Please enter your username and password.");
  ebUsername = AddCoopEdit(tsLogin, "Username:", "ebUsername");
  ebPassword = AddCoopEdit(tsLogin, "Password:", "ebPassword");
  ebPassword->setEchoMode(QLineEdit::Password);
  chkRememberPassword = new QCheckBox("&Remember password", tsLogin);
  chkRememberPassword->setObjectName("chkRememberPassword");
  CoopSheetLayout(tsLogin)->addWidget(chkRememberPassword);
  CoopSheetLayout(tsLogin)->addStretch(1);

  tsEngine = NewCoopSheet(pcMain, "tsEngine");
  auto* rgEngine = new QGroupBox(tsEngine);
  rgEngine->setObjectName("rgEngine");
  auto* choices = new QVBoxLayout(rgEngine);
  rbNewEngine = new QRadioButton("Create a new engine", rgEngine);
  rbExistingEngine = new QRadioButton("Add to an existing engine", rgEngine);
  rbNewEngine->setChecked(true);
  choices->addWidget(rbNewEngine);
  choices->addWidget(rbExistingEngine);
  CoopSheetLayout(tsEngine)->addWidget(rgEngine);
  CoopSheetLayout(tsEngine)->addStretch(1);

  tsNewEngine = NewCoopSheet(pcMain, "tsNewEngine");
  AddCoopLabel(tsNewEngine, "Please enter the following information for your new search engine:");
  ebNewEngineName = AddCoopEdit(tsNewEngine, "Engine name", "ebNewEngineName");
  ebNewEngineDesc = AddCoopEdit(tsNewEngine, "Description", "ebNewEngineDesc");
  ebNewEngineKeywords = AddCoopEdit(tsNewEngine, "Keywords", "ebNewEngineKeywords");
  CoopSheetLayout(tsNewEngine)->addStretch(1);

  tsExistingEngine = NewCoopSheet(pcMain, "tsExistingEngine");
  AddCoopLabel(tsExistingEngine, "Engine name");
  cbEngineName = new QComboBox(tsExistingEngine);
  cbEngineName->setObjectName("cbEngineName");
  cbEngineName->setEditable(true);
  cbEngineName->setInsertPolicy(QComboBox::NoInsert);
  CoopSheetLayout(tsExistingEngine)->addWidget(cbEngineName);
  CoopSheetLayout(tsExistingEngine)->addStretch(1);

  tsTermsOfService = NewCoopSheet(pcMain, "tsTermsOfService");
  lblTermsOfServiceURL = new QLabel("<a href=\"#\">View Google Custom Search Engine Terms of Service</a>",
                                    tsTermsOfService);
  lblTermsOfServiceURL->setObjectName("lblTermsOfServiceURL");
  CoopSheetLayout(tsTermsOfService)->addWidget(lblTermsOfServiceURL);
  chkAgreeToTerms = new QCheckBox("I have read and agree to the Terms of Service", tsTermsOfService);
  chkAgreeToTerms->setObjectName("chkAgreeToTerms");
  CoopSheetLayout(tsTermsOfService)->addWidget(chkAgreeToTerms);
  CoopSheetLayout(tsTermsOfService)->addStretch(1);

  for (QLineEdit* edit : {ebUsername, ebPassword, ebNewEngineName})
    connect(edit, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  connect(cbEngineName, &QComboBox::currentTextChanged, this, [this] { UpdateButtons(); });
  connect(chkAgreeToTerms, &QCheckBox::toggled, this, [this] { UpdateButtons(); });
  connect(lblTermsOfServiceURL, &QLabel::linkActivated, this, [this] { lblTermsOfServiceURLClick(); });
}

TGoogleCoopSubwizard::~TGoogleCoopSubwizard() = default;

int TGoogleCoopSubwizard::EngineChoice() const { return rbExistingEngine->isChecked() ? 1 : 0; }

void TGoogleCoopSubwizard::Start() {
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
  if (page == tsLogin) GoToPage(tsEngine);
  else if (page == tsEngine) GoToPage(EngineChoice() == 0 ? tsNewEngine : tsExistingEngine);
  else if (page == tsNewEngine || page == tsExistingEngine) GoToPage(tsTermsOfService);
  else if (page == tsTermsOfService) Finish();
}

bool TGoogleCoopSubwizard::IsPageComplete(QWidget* Page) {
  using google_coop_page::CoopTextOf;
  if (Page == tsLogin) return IsNotBlank(CoopTextOf(ebUsername));
  if (Page == tsNewEngine) return IsNotBlank(CoopTextOf(ebNewEngineName));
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
  if (Page == tsExistingEngine && !GoingBack) FillEngineNames();
}

void TGoogleCoopSubwizard::FillEngineNames() {
  using google_coop_page::CoopTextOf;
  // A failed sign-in raises here, before the sheet changes.
  const std::string userName = CoopTextOf(ebUsername), password = CoopTextOf(ebPassword);
  std::vector<std::string> names;
  WaitForServer("Logging in...", [&] {
    TGoogleCoopConnection* connection = GetGoogleCoopConnection(userName, password);
    for (int i = 0; i < connection->EngineCount(); ++i) {
      const std::string name = Trim(connection->GetEngineName(i));
      if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
  });
  std::sort(names.begin(), names.end());
  cbEngineName->clear();
  for (const std::string& name : names) cbEngineName->addItem(ToQString(name));
  if (!SavedEngineName.empty()) cbEngineName->setEditText(ToQString(SavedEngineName));
  else if (!names.empty()) cbEngineName->setCurrentIndex(0);
  else cbEngineName->setEditText(QString());
}

void TGoogleCoopSubwizard::lblTermsOfServiceURLClick() {
  std::string address;
  if (AdvVendorAddress(kGoogleCoopTermsAddressKey, address)) ShellOpen(address);
  else ShowErrorBox(std::string("No address of the terms page is set (advanced setting ") +
                    kGoogleCoopTermsAddressKey + ")");
}

void TGoogleCoopSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  TcxPageControlSubwizard::LoadConfiguration(Configuration);
  auto* config = dynamic_cast<TGoogleCoopExportConfiguration*>(Configuration);
  if (!config) return;
  ebUsername->setText(ToQString(config->U->Value));
  ebPassword->setText(ToQString(config->P->Password));
  chkRememberPassword->setChecked(config->P->Remember);
  SavedEngineName = config->EngineName->Value;
}

void TGoogleCoopSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  using google_coop_page::CoopTextOf;
  TcxPageControlSubwizard::SaveConfiguration(Configuration);
  auto* config = dynamic_cast<TGoogleCoopExportConfiguration*>(Configuration);
  if (!config) return;
  config->U->Value = CoopTextOf(ebUsername);
  config->P->Password = CoopTextOf(ebPassword);
  config->P->Remember = chkRememberPassword->isChecked();
  if (EngineChoice() == 0) {
    config->EngineName->Value = CoopTextOf(ebNewEngineName);
    config->Description = CoopTextOf(ebNewEngineDesc);
    config->Keywords = CoopTextOf(ebNewEngineKeywords);
  } else {
    config->EngineName->Value = FromQString(cbEngineName->currentText());
    config->Description.clear();
    config->Keywords.clear();
  }
}
