#include "exporter/targets/web/pages/erecruitSubwiz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/targets/web/Tova_erecruit.h"
#include "ui/uiStrings.h"

namespace erecruitpage {

constexpr int kBaseURLHistoryCount = 24;

QWidget* AddSheet(QStackedWidget* Pages, const char* Name) {
  auto* sheet = new QWidget(Pages);
  sheet->setObjectName(Name);
  Pages->addWidget(sheet);
  auto* layout = new QVBoxLayout(sheet);
  layout->setContentsMargins(16, 12, 16, 12);
  return sheet;
}

QVBoxLayout* SheetLayout(QWidget* Sheet) { return static_cast<QVBoxLayout*>(Sheet->layout()); }

void AddLabel(QWidget* Sheet, const char* Text) {
  auto* label = new QLabel(Text, Sheet);
  label->setWordWrap(true);
  SheetLayout(Sheet)->addWidget(label);
}

template <class T>
T* AddControl(QWidget* Sheet, T* Control, const char* Name) {
  Control->setObjectName(Name);
  SheetLayout(Sheet)->addWidget(Control);
  return Control;
}

}  // namespace erecruitpage

TerecruitSubwizard::TerecruitSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  setObjectName("erecruitSubwizard");
  pcMain = new QStackedWidget(this);
  pcMain->setObjectName("pcMain");
  auto* pageLayout = new QVBoxLayout(this);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  pageLayout->addWidget(pcMain);

  tsLogin = erecruitpage::AddSheet(pcMain, "tsLogin");
  erecruitpage::AddLabel(tsLogin, "Please enter your login information.");
  erecruitpage::AddLabel(tsLogin, "Base URL:");
  cbBaseURL = erecruitpage::AddControl(tsLogin, new QComboBox(tsLogin), "cbBaseURL");
  cbBaseURL->setEditable(true);
  cbBaseURL->setInsertPolicy(QComboBox::NoInsert);
  erecruitpage::AddLabel(tsLogin, "Username:");
  ebUsername = erecruitpage::AddControl(tsLogin, new QLineEdit(tsLogin), "ebUsername");
  erecruitpage::AddLabel(tsLogin, "Password:");
  ebPassword = erecruitpage::AddControl(tsLogin, new QLineEdit(tsLogin), "ebPassword");
  ebPassword->setEchoMode(QLineEdit::Password);
  chkRememberPassword =
      erecruitpage::AddControl(tsLogin, new QCheckBox("&Remember password", tsLogin), "chkRememberPassword");
  erecruitpage::SheetLayout(tsLogin)->addStretch(1);

  tsEntity = erecruitpage::AddSheet(pcMain, "tsEntity");
  erecruitpage::AddLabel(tsEntity, "Which entity do you want to export to?");
  erecruitpage::AddLabel(tsEntity, "Entity:");
  cbEntities = erecruitpage::AddControl(tsEntity, new QComboBox(tsEntity), "cbEntities");
  cbEntities->setEditable(false);
  erecruitpage::SheetLayout(tsEntity)->addStretch(1);

  connect(cbBaseURL, &QComboBox::editTextChanged, this, &TerecruitSubwizard::EditBoxChange);
  connect(ebUsername, &QLineEdit::textChanged, this, &TerecruitSubwizard::EditBoxChange);
  connect(ebPassword, &QLineEdit::textChanged, this, &TerecruitSubwizard::EditBoxChange);
}

void TerecruitSubwizard::EditBoxChange() { UpdateButtons(); }

void TerecruitSubwizard::AfterLoaded() {
  TcxPageControlSubwizard::AfterLoaded();
  RegisterHistoryControl(cbBaseURL, "BaseURL", erecruitpage::kBaseURLHistoryCount);
}

void TerecruitSubwizard::Start() {
  ResetPages();
  ShowPage(tsLogin);
}

std::string TerecruitSubwizard::GetStepDescription() {
  QWidget* page = CurrentPage();
  if (page == tsLogin) return "Enter login information";
  if (page == tsEntity) return "Select entity";
  return {};
}

bool TerecruitSubwizard::IsPageComplete(QWidget* Page) {
  if (Page != tsLogin) return true;
  return IsNotBlank(FromQString(ebUsername->text())) && IsNotBlank(FromQString(ebPassword->text())) &&
         IsNotBlank(FromQString(cbBaseURL->currentText()));
}

bool TerecruitSubwizard::CanAutoAdvance(QWidget* Page) {
  return Page != tsLogin || chkRememberPassword->isChecked();
}

void TerecruitSubwizard::NextPage() {
  QWidget* page = CurrentPage();
  if (page == tsLogin) Login();
  else if (page == tsEntity) SelectEntity();
}

TerecruitUserEntity* TerecruitSubwizard::EntityAt(int Index) const {
  return Index >= 0 && Index < static_cast<int>(FEntities.size()) ? FEntities[static_cast<size_t>(Index)] : nullptr;
}

void TerecruitSubwizard::Login() {
  const std::string baseURL = FromQString(cbBaseURL->currentText()), userName = FromQString(ebUsername->text()),
                    password = FromQString(ebPassword->text());
  TerecruitUserEntityList* entities = nullptr;
  WaitForServer("Logging in...", [&] {
    TerecruitServices* services = GetErecruitServices(baseURL);
    TerecruitUserAccess* access = services->GetInternalEntityIDList()->GetUserAccess(userName, password);
    entities = access->GetEntities();
  });
  cbEntities->clear();
  FEntities.clear();
  int chosen = -1;
  for (const auto& entity : entities->Items) {
    if (chosen < 0 && entity->Hash == EntityHash) chosen = static_cast<int>(FEntities.size());
    FEntities.push_back(entity.get());
    cbEntities->addItem(ToQString(entity->Name));
  }
  if (chosen < 0 && !FEntities.empty()) chosen = 0;
  cbEntities->setCurrentIndex(chosen);
  GoToPage(tsEntity);
}

void TerecruitSubwizard::SelectEntity() {
  TerecruitUserEntity* entity = EntityAt(cbEntities->currentIndex());
  if (!entity) throw ETovaConnector("No entity is selected");
  EntityHash = entity->Hash;
  Finish();
}

void TerecruitSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TerecruitConfiguration*>(Configuration);
  if (!config) return;
  cbBaseURL->setEditText(ToQString(config->BaseURL->Value));
  ebUsername->setText(ToQString(config->U->Value));
  ebPassword->setText(ToQString(config->P->Password));
  chkRememberPassword->setChecked(config->P->Remember);
  EntityHash = config->EntityHash->Value;
}

void TerecruitSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TerecruitConfiguration*>(Configuration);
  if (!config) return;
  config->BaseURL->Value = FromQString(cbBaseURL->currentText());
  config->U->Value = FromQString(ebUsername->text());
  config->P->Password = FromQString(ebPassword->text());
  config->P->Remember = chkRememberPassword->isChecked();
  config->EntityHash->Value = EntityHash;
}
