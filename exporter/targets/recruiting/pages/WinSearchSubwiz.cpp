#include "exporter/targets/recruiting/pages/WinSearchSubwiz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <exception>

#include "components/base/process/kvrSysUtils.h"
#include "components/base/settings/zanPersistent.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/crm/zanSQLServerUtils.h"
#include "exporter/targets/recruiting/Tova_WinSearch.h"
#include "platform/ansicase.h"
#include "platform/classes.h"
#include "ui/uiStrings.h"

namespace winsearch_page {

// Brings back the cursor on every way out.
class TCursorScope {
public:
  // Pushes the hourglass on construction and pops it in the destructor, so the cursor comes back
  // on a return or an exception. Copying is deleted so it cannot be popped twice.
  TCursorScope() { PushCursor(crHourGlass); }
  ~TCursorScope() { PopCursor(); }
  TCursorScope(const TCursorScope&) = delete;
  TCursorScope& operator=(const TCursorScope&) = delete;
};

// The code the chosen item carries; empty when none (or the blank item) is chosen.
std::string ChosenCode(const QComboBox* Combo) {
  const int index = Combo->currentIndex();
  // The code is the item's data string. The blank item stores an empty string, so choosing it
  // gives the same empty code as choosing nothing.
  return index < 0 ? std::string() : FromQString(Combo->itemData(index).toString());
}

// The first item whose code is the kept one (letter case aside); the blank item for an empty
// code when the list has one; else the first item.
void SelectCode(QComboBox* Combo, const std::string& Code) {
  // An empty combo is left untouched. For example, with codes "", "AB" and Code "ab", index 1 is
  // chosen; with Code "", the blank at index 0 is chosen; with Code "zz", nothing matches and
  // index 0 is chosen.
  if (Combo->count() == 0) return;
  int blank = -1;
  for (int i = 0; i < Combo->count(); i++) {
    const std::string code = FromQString(Combo->itemData(i).toString());
    if (code.empty() && blank < 0) blank = i;
    // An empty Code never matches here; it can only land on the blank item through the fallback.
    if (!Code.empty() && AnsiSameText(code, Code)) {
      Combo->setCurrentIndex(i);
      return;
    }
  }
  Combo->setCurrentIndex(Code.empty() && blank >= 0 ? blank : 0);
}

void FillCombo(QComboBox* Combo, const TWinSearchCodeList& Nodes, bool BlankFirst) {
  Combo->clear();
  // The blank item has empty text and an empty code.
  if (BlankFirst) Combo->addItem(QString(), QString());
  // The display text is shown and the code goes into the item data that ChosenCode and SelectCode
  // read.
  for (const auto& node : Nodes) Combo->addItem(ToQString(node->Display), ToQString(node->Code));
}

}  // namespace winsearch_page

TWinSearchSubwizard::TWinSearchSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  using namespace winsearch_page;
  using namespace pagekit;
  setObjectName("WinSearchSubwizard");
  resize(502, 340);
  pcMain = pagekit::AddPageControl(this);
  QVBoxLayout* layout = nullptr;

  tsLogin = AddSheet(pcMain, "tsLogin", layout);
  lblLoginNote = AddLabel(tsLogin, layout, "lblLoginNote", "Please enter server and login information.");
  lblLoginNote->setWordWrap(true);
  std::tie(lblServer, cbServer, lblDatabaseName, cbDatabaseName) = AddDatabaseChoice(
      tsLogin, layout, {"lblServer", "Server:", "cbServer", "lblDatabaseName", "Database Name:", "cbDatabaseName"});
  std::tie(lblUsername, ebUsername, lblPassword, ebPassword, chkRememberPassword) =
      AddLoginColumn(tsLogin, layout, "lblUsername", "lblPassword");
  layout->addStretch(1);

  tsCategories = AddSheet(pcMain, "tsCategories", layout);
  lblPersonCategory = AddLabel(tsCategories, layout, "lblPersonCategory", "Person Category");
  cboPersonCategory = AddCombo(tsCategories, layout, "cboPersonCategory", false);
  lblPersonSource = AddLabel(tsCategories, layout, "lblPersonSource", "Person Source");
  cboPersonSource = AddCombo(tsCategories, layout, "cboPersonSource", true);
  lblPersonStatus = AddLabel(tsCategories, layout, "lblPersonStatus", "Person Status");
  cboPersonStatus = AddCombo(tsCategories, layout, "cboPersonStatus", false);
  lblPersonClass = AddLabel(tsCategories, layout, "lblPersonClass", "Person Class");
  cboPersonClass = AddCombo(tsCategories, layout, "cboPersonClass", false);
  lblCompanyStatus = AddLabel(tsCategories, layout, "lblCompanyStatus", "Company Status");
  cboCompanyStatus = AddCombo(tsCategories, layout, "cboCompanyStatus", false);
  chkRememberCategories =
      pagekit::AddCheck(tsCategories, layout, "chkRememberCategories", "Remember these for every export");
  layout->addStretch(1);

  tsDuplicates = AddSheet(pcMain, "tsDuplicates", layout);
  rgDuplicates = new QGroupBox("How would you like duplicate records to be handled?", tsDuplicates);
  rgDuplicates->setObjectName("rgDuplicates");
  auto* radios = new QVBoxLayout(rgDuplicates);
  // The order here sets the indexes 0, 1 and 2, which LoadConfiguration maps from
  // "None"/other/"Overwrite" and SaveConfiguration maps back to "None"/"Skip"/"Overwrite".
  for (const char* item : {"Always add", "Keep existing data", "Overwrite with new data"})
    radios->addWidget(new QRadioButton(item, rgDuplicates));
  layout->addWidget(rgDuplicates);
  layout->addStretch(1);
  // Defaults to "Keep existing data" until LoadConfiguration sets another choice.
  SetDuplicatesIndex(1);

  lblUsername->setBuddy(ebUsername);
  lblPassword->setBuddy(ebPassword);
  lblPersonCategory->setBuddy(cboPersonCategory);
  lblPersonSource->setBuddy(cboPersonSource);
  lblPersonStatus->setBuddy(cboPersonStatus);
  lblPersonClass->setBuddy(cboPersonClass);
  lblCompanyStatus->setBuddy(cboCompanyStatus);
  QWidget::setTabOrder(cbServer, cbDatabaseName);
  QWidget::setTabOrder(cbDatabaseName, ebUsername);
  QWidget::setTabOrder(ebUsername, ebPassword);
  QWidget::setTabOrder(ebPassword, chkRememberPassword);
  QWidget::setTabOrder(cboPersonCategory, cboPersonSource);
  QWidget::setTabOrder(cboPersonSource, cboPersonStatus);
  QWidget::setTabOrder(cboPersonStatus, cboPersonClass);
  QWidget::setTabOrder(cboPersonClass, cboCompanyStatus);
  QWidget::setTabOrder(cboCompanyStatus, chkRememberCategories);

  // The user name turns every letter typed into upper case.
  connect(ebUsername, &QLineEdit::textEdited, this, [this](const QString& Text) {
    // textEdited fires only for the user's edits, not for setText, so this setText does not call
    // the handler again. The cursor is put back because setText moves it to the end.
    const QString upper = Text.toUpper();
    if (upper != Text) {
      const int cursor = ebUsername->cursorPosition();
      ebUsername->setText(upper);
      ebUsername->setCursorPosition(cursor);
    }
  });
  // textChanged also fires on setText, so loaded values refresh the buttons as well as typed ones.
  connect(ebUsername, &QLineEdit::textChanged, this, [this] { EditBoxChange(); });
  connect(ebPassword, &QLineEdit::textChanged, this, [this] { EditBoxChange(); });
  connect(cbServer, &QComboBox::currentTextChanged, this, [this] { EditBoxChange(); });
  connect(cbDatabaseName, &QComboBox::currentTextChanged, this, [this] { EditBoxChange(); });
  connect(cboPersonCategory, &QComboBox::currentTextChanged, this, [this] { EditBoxChange(); });
  connect(cboPersonSource, &QComboBox::currentTextChanged, this, [this] { EditBoxChange(); });
}

TWinSearchSubwizard::~TWinSearchSubwizard() = default;

void TWinSearchSubwizard::EditBoxChange() { UpdateButtons(); }

// Upper-cases again so that text set by code, such as a loaded user name, also counts in upper
// case.
std::string TWinSearchSubwizard::UserName() const { return UpperCase(FromQString(ebUsername->text())); }

int TWinSearchSubwizard::DuplicatesIndex() const {
  const QList<QRadioButton*> buttons = rgDuplicates->findChildren<QRadioButton*>();
  // The index relies on findChildren listing the buttons in the order they were added. -1 means no
  // button is checked.
  for (int i = 0; i < buttons.size(); i++)
    if (buttons[i]->isChecked()) return i;
  return -1;
}

void TWinSearchSubwizard::SetDuplicatesIndex(int Index) {
  const QList<QRadioButton*> buttons = rgDuplicates->findChildren<QRadioButton*>();
  // An index outside the buttons changes nothing.
  if (Index >= 0 && Index < buttons.size()) buttons[Index]->setChecked(true);
}

bool TWinSearchSubwizard::Prepare() {
  ServerList.clear();
  TStringList found;
  GetSQLServerList(&found, 2000);
  auto listed = [this](const std::string& Name) {
    // Servers are compared case-insensitively, so a name found twice in different case is listed
    // once.
    for (const std::string& server : ServerList)
      if (AnsiSameText(server, Name)) return true;
    return false;
  };
  for (int i = 0; i < found.Count(); i++)
    if (!listed(found.Strings(i))) ServerList.push_back(found.Strings(i));
  if (ReadWinSearchServerSettings(RegisteredServer, RegisteredDatabase)) {
    // The registry's server goes first, and only if it is not already listed. When the settings
    // cannot be read, both registered values are cleared so Start adds nothing.
    if (!RegisteredServer.empty() && !listed(RegisteredServer)) ServerList.insert(ServerList.begin(), RegisteredServer);
  } else {
    RegisteredServer.clear();
    RegisteredDatabase.clear();
  }
  return true;
}

void TWinSearchSubwizard::AfterLoaded() {
  RegisterHistoryControl(cbServer, "Server", 24);
  RegisterHistoryControl(cbDatabaseName, "DatabaseName", 24);
}

void TWinSearchSubwizard::AfterHistoryLoaded() {
  // The edit text is saved because adding the first item to an empty combo makes it current and
  // replaces the text. It is restored after the loop.
  const QString text = cbServer->currentText();
  for (const std::string& server : ServerList)
    if (cbServer->findText(ToQString(server), Qt::MatchFixedString) < 0) cbServer->addItem(ToQString(server));
  cbServer->setEditText(text);
}

void TWinSearchSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TWinSearchExportConfiguration*>(Configuration);
  if (!config) return;
  cbServer->setEditText(ToQString(config->Server->Value));
  cbDatabaseName->setEditText(ToQString(config->DatabaseName->Value));
  ebUsername->setText(ToQString(config->U->Value));
  ebPassword->setText(ToQString(config->P->Password));
  chkRememberPassword->setChecked(config->P->Remember);
  // Only the codes are kept: the combos stay empty until a connection fills them, and PageEnter
  // selects these codes then.
  PersonCategory = config->PersonCategory->Value;
  PersonStatus = config->PersonStatus->Value;
  PersonClass = config->PersonClass->Value;
  PersonSource = config->PersonSource->Value;
  CompanyStatus = config->CompanyStatus->Value;
  chkRememberCategories->setChecked(config->RememberCategories->Value);
  const std::string action = config->DuplicateAction->GetAsString();
  // "None" maps to 0 and "Overwrite" to 2; any other string maps to 1.
  SetDuplicatesIndex(action == "None" ? 0 : action == "Overwrite" ? 2 : 1);
}

void TWinSearchSubwizard::Start() {
  ResetPages();
  // Fills only blanks, so values from the configuration or the history take precedence over the
  // registry.
  if (cbServer->currentText().isEmpty() && !RegisteredServer.empty()) cbServer->setEditText(ToQString(RegisteredServer));
  if (cbDatabaseName->currentText().isEmpty() && !RegisteredDatabase.empty())
    cbDatabaseName->setEditText(ToQString(RegisteredDatabase));
  ShowPage(tsLogin);
}

std::string TWinSearchSubwizard::GetStepDescription() {
  QWidget* page = CurrentPage();
  if (page == tsLogin) return "Enter login information";
  if (page == tsCategories) return "Categories";
  if (page == tsDuplicates) return "Duplicate handling";
  return {};
}

void TWinSearchSubwizard::ResolveFocusControl(QWidget* Page, QWidget*& Control) {
  if (Page != tsLogin) return;
  // Focus goes to the first field still blank, server and then user; otherwise it goes to the
  // password.
  if (IsBlank(FromQString(cbServer->currentText())))
    Control = cbServer;
  else if (IsBlank(UserName()))
    Control = ebUsername;
  else
    Control = ebPassword;
}

bool TWinSearchSubwizard::IsPageComplete(QWidget* Page) {
  // The server, user and database must all be non-blank; the password may be empty.
  if (Page == tsLogin)
    return IsNotBlank(FromQString(cbServer->currentText())) && IsNotBlank(UserName()) &&
           IsNotBlank(FromQString(cbDatabaseName->currentText()));
  // Only the editable source needs text. The other lists may be left empty.
  if (Page == tsCategories) return IsNotBlank(FromQString(cboPersonSource->currentText()));
  return true;
}

void TWinSearchSubwizard::PageEnter(QWidget* Page, bool GoingBack) {
  // Only a forward entry restores the saved codes; coming back keeps what the user picked. The
  // combos were filled when the login sheet was left forward.
  if (Page != tsCategories || GoingBack) return;
  winsearch_page::SelectCode(cboPersonCategory, PersonCategory);
  winsearch_page::SelectCode(cboPersonStatus, PersonStatus);
  winsearch_page::SelectCode(cboPersonClass, PersonClass);
  winsearch_page::SelectCode(cboCompanyStatus, CompanyStatus);
  cboPersonSource->setEditText(ToQString(PersonSource));
  // When no source is kept and the list has items, the first item is taken.
  if (cboPersonSource->currentText().isEmpty() && cboPersonSource->count() > 0) cboPersonSource->setCurrentIndex(0);
}

void TWinSearchSubwizard::PageLeave(QWidget* Page, bool GoingBack) {
  // Going back neither connects again nor overwrites the saved choices.
  if (GoingBack) return;
  if (Page == tsLogin) {
    ConnectDatabase();
  } else if (Page == tsCategories) {
    PersonSource = FromQString(cboPersonSource->currentText());
    PersonCategory = winsearch_page::ChosenCode(cboPersonCategory);
    PersonStatus = winsearch_page::ChosenCode(cboPersonStatus);
    PersonClass = winsearch_page::ChosenCode(cboPersonClass);
    CompanyStatus = winsearch_page::ChosenCode(cboCompanyStatus);
  }
}

void TWinSearchSubwizard::ConnectDatabase() {
  // The hourglass stays until ConnectDatabase returns or throws.
  winsearch_page::TCursorScope busy;
  const std::string user = UserName();
  // Writes the upper-cased name back, so the box shows exactly what is used to connect.
  ebUsername->setText(ToQString(user));
  const std::string server = FromQString(cbServer->currentText());
  const std::string databaseName = FromQString(cbDatabaseName->currentText()), password = FromQString(ebPassword->text());
  TWinSearchDatabase* database = nullptr;
  // The connection waits for the server: on a worker, behind the wait box.
  WaitForServer("Connecting...", [&] {
    try {
      database = GetWinSearchDatabase(server, databaseName, user, password);
    } catch (const std::exception& e) {
      // Any std::exception from connecting is rethrown as ETovaConnector with the message
      // WinSearchConnectError builds from the server and the original text.
      throw ETovaConnector(WinSearchConnectError(server, e.what()));
    }
  });
  Database = database;
  FillCategoryLists();
}

void TWinSearchSubwizard::FillCategoryLists() {
  // With no database the combos keep their previous items.
  if (!Database) return;
  winsearch_page::FillCombo(cboPersonStatus, Database->PersonStatuses, false);
  winsearch_page::FillCombo(cboPersonClass, Database->PersonClasses, false);
  winsearch_page::FillCombo(cboPersonCategory, Database->PersonCategories, false);
  winsearch_page::FillCombo(cboPersonSource, Database->PersonSources, false);
  // Only company status gets a leading blank item, so an empty CompanyStatus selects "none" rather
  // than the first status.
  winsearch_page::FillCombo(cboCompanyStatus, Database->CompanyStatuses, true);
}

void TWinSearchSubwizard::NextPage() {
  QWidget* page = CurrentPage();
  if (page == tsLogin)
    GoToPage(tsCategories);
  else if (page == tsCategories)
    GoToPage(tsDuplicates);
  else if (page == tsDuplicates)
    Finish();
}

void TWinSearchSubwizard::AutoAdvance() {
  ResetPages();
  ShowPage(tsLogin);
  // Each sheet is passed only when it is complete and its remember box is checked. Otherwise the
  // run stops on that sheet for the user.
  if (!IsPageComplete(tsLogin) || !chkRememberPassword->isChecked()) return;
  GoToPage(tsCategories);
  if (!IsPageComplete(tsCategories) || !chkRememberCategories->isChecked()) return;
  GoToPage(tsDuplicates);
  Finish();
}

void TWinSearchSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TWinSearchExportConfiguration*>(Configuration);
  if (!config) return;
  config->Server->Value = FromQString(cbServer->currentText());
  config->DatabaseName->Value = FromQString(cbDatabaseName->currentText());
  config->U->Value = UserName();
  config->P->Password = FromQString(ebPassword->text());
  config->P->Remember = chkRememberPassword->isChecked();
  config->PersonCategory->Value = PersonCategory;
  config->PersonStatus->Value = PersonStatus;
  config->PersonClass->Value = PersonClass;
  config->PersonSource->Value = PersonSource;
  config->CompanyStatus->Value = CompanyStatus;
  config->RememberCategories->Value = chkRememberCategories->isChecked();
  const int index = DuplicatesIndex();
  // Index 0 maps to "None" and 2 to "Overwrite"; 1 and -1 (nothing checked) both map to "Skip".
  config->DuplicateAction->SetAsString(index == 0 ? "None" : index == 2 ? "Overwrite" : "Skip");
}
