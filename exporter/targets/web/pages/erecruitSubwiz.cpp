/*
 * Drives a two-sheet wizard page: a login sheet with a Base URL combo that keeps a history, a user
 * name, a password and a remember box, then an entity sheet. Start shows the login sheet. NextPage
 * there calls Login, which fetches the user's entities inside WaitForServer, fills cbEntities and
 * FEntities in the same order, preselects the entity whose hash equals EntityHash and moves on.
 * NextPage on the entity sheet calls SelectEntity, which stores the chosen hash and finishes.
 * EntityHash is the state that LoadConfiguration, Login, SelectEntity and SaveConfiguration share.
 */
#include "exporter/targets/web/pages/erecruitSubwiz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/web/Tova_erecruit.h"
#include "ui/uiStrings.h"

namespace erecruitpage {

// How many Base URL entries the history keeps; passed to RegisterHistoryControl in AfterLoaded.
constexpr int kBaseURLHistoryCount = 24;

}  // namespace erecruitpage

TerecruitSubwizard::TerecruitSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  pcMain = pagekit::AddPageControl(this, "erecruitSubwizard");

  tsLogin = pagekit::AddSheet(pcMain, "tsLogin");
  pagekit::AddNote(tsLogin, "Please enter your login information.");
  pagekit::AddNote(tsLogin, "Base URL:");
  cbBaseURL = pagekit::AddNamed(tsLogin, new QComboBox(tsLogin), "cbBaseURL");
  cbBaseURL->setEditable(true);
  // Typed text is never added as an item; the items come only from the history registered in
  // AfterLoaded.
  cbBaseURL->setInsertPolicy(QComboBox::NoInsert);
  // AddLoginColumn returns five parts; the first and third are not kept, and the rest fill the
  // user name, the password and the remember box.
  std::tie(std::ignore, ebUsername, std::ignore, ebPassword, chkRememberPassword) =
      pagekit::AddLoginColumn(tsLogin, pagekit::SheetLayout(tsLogin), nullptr, nullptr, "&Remember password", true);
  pagekit::SheetLayout(tsLogin)->addStretch(1);

  tsEntity = pagekit::AddSheet(pcMain, "tsEntity");
  pagekit::AddNote(tsEntity, "Which entity do you want to export to?");
  pagekit::AddNote(tsEntity, "Entity:");
  cbEntities = pagekit::AddNamed(tsEntity, new QComboBox(tsEntity), "cbEntities");
  cbEntities->setEditable(false);
  pagekit::SheetLayout(tsEntity)->addStretch(1);

  // Every edit of the three login texts refreshes the host's buttons, so IsPageComplete is asked
  // again as the user types.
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
  // A user name made of a space and a TAB fails here, which leaves Next disabled on the login
  // sheet.
  return IsNotBlank(FromQString(ebUsername->text())) && IsNotBlank(FromQString(ebPassword->text())) &&
         IsNotBlank(FromQString(cbBaseURL->currentText()));
}

bool TerecruitSubwizard::CanAutoAdvance(QWidget* Page) {
  // Every other sheet may auto-advance; the login sheet may do so only when the password is
  // remembered.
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
  // The three texts are copied out before the server call, so the lambda works on plain strings it
  // captures by reference.
  const std::string baseURL = FromQString(cbBaseURL->currentText()), userName = FromQString(ebUsername->text()),
                    password = FromQString(ebPassword->text());
  TerecruitUserEntityList* entities = nullptr;
  WaitForServer("Logging in...", [&] {
    TerecruitServices* services = GetErecruitServices(baseURL);
    TerecruitUserAccess* access = services->GetInternalEntityIDList()->GetUserAccess(userName, password);
    entities = access->GetEntities();
  });
  // Both lists are rebuilt together, so item i of cbEntities is always FEntities[i], which
  // EntityAt relies on. If the call above throws, these lines are never reached and the old list
  // stays.
  cbEntities->clear();
  FEntities.clear();
  int chosen = -1;
  for (const auto& entity : entities->Items) {
    // The first entity whose hash equals EntityHash is preselected. For example, with hashes a, b,
    // b and EntityHash b, chosen becomes 1.
    if (chosen < 0 && entity->Hash == EntityHash) chosen = static_cast<int>(FEntities.size());
    // This is a pointer into entities->Items; that list keeps ownership.
    FEntities.push_back(entity.get());
    cbEntities->addItem(ToQString(entity->Name));
  }
  // When nothing matches, the first entity is chosen. An empty list leaves chosen at -1, so no
  // item is current and SelectEntity then throws.
  if (chosen < 0 && !FEntities.empty()) chosen = 0;
  cbEntities->setCurrentIndex(chosen);
  GoToPage(tsEntity);
}

void TerecruitSubwizard::SelectEntity() {
  TerecruitUserEntity* entity = EntityAt(cbEntities->currentIndex());
  if (!entity) throw ETovaConnector("No entity is selected");
  // Kept so that SaveConfiguration stores it and a later Login preselects the same entity.
  EntityHash = entity->Hash;
  Finish();
}

void TerecruitSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TerecruitConfiguration*>(Configuration);
  // A configuration of any other class leaves the page unchanged.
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
