/*
 * Builds the SmartSearch page's three sheets (login, record type, codes) and steps the user
 * through them. It signs in when the login sheet is left forward, and it fetches the service's
 * code lists and folders when the codes sheet is entered forward. The chosen codes live in seven
 * string fields between visits: LoadConfiguration fills them, FillCodeCombo preselects from them,
 * StoreSelectedCodes writes them back when the codes sheet is left, and SaveConfiguration copies
 * them out. The record type radio decides which person code sheet is shown and which code fields
 * are filled or stored, so ApplyRecordType has to follow every change of that radio.
 */
#include "exporter/targets/web/pages/SmartSearchSubwiz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <vector>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/forms/zanPageKit.h"
#include "ui/uiStrings.h"

namespace smartsearchpage {

// First item of every code combo. It carries no item data, so SelectedCode reads it as an empty
// code.
const char* const kNoneSelected = "(none selected)";

}  // namespace smartsearchpage

TSmartSearchSubwizard::TSmartSearchSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  using namespace smartsearchpage;
  pcMain = pagekit::AddPageControl(this, "SmartSearchSubwizard");

  tsLogin = pagekit::NewSheet(pcMain, "tsLogin");
  auto* login = pagekit::NewSheetLayout(tsLogin);
  login->addWidget(new QLabel("Please enter your SmartSearch login information.", tsLogin));
  auto* loginForm = new QFormLayout();
  ebClientNumber = pagekit::NewEdit(tsLogin, "ebClientNumber");
  loginForm->addRow("Client Number:", ebClientNumber);
  ebUsername = pagekit::NewEdit(tsLogin, "ebUsername");
  loginForm->addRow("Username:", ebUsername);
  ebPassword = pagekit::NewEdit(tsLogin, "ebPassword", true);
  loginForm->addRow("Password:", ebPassword);
  login->addLayout(loginForm);
  chkRememberPassword = pagekit::AddCheck(tsLogin, login, "chkRememberPassword", "&Remember password");
  login->addStretch(1);

  tsRecordType = pagekit::NewSheet(pcMain, "tsRecordType");
  auto* recordType = pagekit::NewSheetLayout(tsRecordType);
  recordType->addWidget(new QLabel("Please select type for exported person records.", tsRecordType));
  rgrpPersonType = new QGroupBox("Record Type", tsRecordType);
  rgrpPersonType->setObjectName("rgrpPersonType");
  auto* types = new QVBoxLayout(rgrpPersonType);
  rbPersonType[0] = new QRadioButton("Contacts", rgrpPersonType);
  rbPersonType[1] = new QRadioButton("Candidates", rgrpPersonType);
  for (QRadioButton* button : rbPersonType) types->addWidget(button);
  recordType->addWidget(rgrpPersonType);
  recordType->addStretch(1);
  // Contacts is the type until a configuration or the user picks Candidates.
  rbPersonType[0]->setChecked(true);

  tsGroups = pagekit::NewSheet(pcMain, "tsGroups");
  auto* groups = pagekit::NewSheetLayout(tsGroups);
  groups->addWidget(new QLabel("The following values will be applied to all exported records.", tsGroups));
  grpContactGroups = new QGroupBox("Contacts", tsGroups);
  grpContactGroups->setObjectName("grpContactGroups");
  auto* personBox = new QVBoxLayout(grpContactGroups);
  // A stack shows no tabs: only the record type chooses its sheet.
  pcPersonCodes = new QStackedWidget(grpContactGroups);
  pcPersonCodes->setObjectName("pcPersonCodes");
  personBox->addWidget(pcPersonCodes);
  tsContactCodes = pagekit::NewSheet(pcPersonCodes, "tsContactCodes");
  auto* contactForm = new QFormLayout(tsContactCodes);
  // Editable, so SelectedCode looks the typed text up among the items rather than trusting the
  // current index.
  cbContactSource = pagekit::NewCombo(tsContactCodes, "cbContactSource", true);
  contactForm->addRow("Source:", cbContactSource);
  cbContactStatus = pagekit::NewCombo(tsContactCodes, "cbContactStatus", false);
  contactForm->addRow("Status:", cbContactStatus);
  tsCandidateCodes = pagekit::NewSheet(pcPersonCodes, "tsCandidateCodes");
  auto* candidateForm = new QFormLayout(tsCandidateCodes);
  cbCandidateSource = pagekit::NewCombo(tsCandidateCodes, "cbCandidateSource", false);
  candidateForm->addRow("Source:", cbCandidateSource);
  cbCandidateSubsource = pagekit::NewCombo(tsCandidateCodes, "cbCandidateSubsource", false);
  candidateForm->addRow("Subsource:", cbCandidateSubsource);
  cbCandidateStatus = pagekit::NewCombo(tsCandidateCodes, "cbCandidateStatus", false);
  candidateForm->addRow("Status:", cbCandidateStatus);
  auto* folderForm = new QFormLayout();
  // Editable: a typed folder name is saved as the combo's text even when no listed folder has that
  // name.
  cbFolder = pagekit::NewCombo(grpContactGroups, "cbFolder", true);
  folderForm->addRow("Folder:", cbFolder);
  personBox->addLayout(folderForm);
  groups->addWidget(grpContactGroups);
  grpBusinessGroups = new QGroupBox("Businesses", tsGroups);
  grpBusinessGroups->setObjectName("grpBusinessGroups");
  auto* businessForm = new QFormLayout(grpBusinessGroups);
  cbBusinessSource = pagekit::NewCombo(grpBusinessGroups, "cbBusinessSource", true);
  businessForm->addRow("Source:", cbBusinessSource);
  cbBusinessStatus = pagekit::NewCombo(grpBusinessGroups, "cbBusinessStatus", false);
  businessForm->addRow("Status:", cbBusinessStatus);
  groups->addWidget(grpBusinessGroups);
  groups->addStretch(1);

  // Both buttons share one parent and so are exclusive: checking either one toggles Contacts, so
  // this single connection catches every change of type.
  connect(rbPersonType[0], &QRadioButton::toggled, this, [this] { ApplyRecordType(); });
  // The login sheet's validity follows its fields.
  for (QLineEdit* edit : {ebClientNumber, ebUsername, ebPassword})
    connect(edit, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  for (QComboBox* combo : {cbBusinessSource, cbContactStatus, cbFolder})
    connect(combo, &QComboBox::currentTextChanged, this, [this] { UpdateButtons(); });
  // Makes the caption and code sheet match the preset radio from the start.
  ApplyRecordType();
}

// ---- Steps --------------------------------------------------------------------------------------

void TSmartSearchSubwizard::Start() {
  ResetPages();
  // Brings the caption and code sheet in line with the radio, which a loaded configuration may
  // have changed.
  ApplyRecordType();
  ShowPage(tsLogin);
}

void TSmartSearchSubwizard::AutoAdvance() {
  ResetPages();
  ShowPage(tsLogin);
  // Stops on the login sheet when the stored client number or user name does not pass
  // IsPageComplete.
  if (!IsPageComplete(tsLogin)) return;
  // The stored record type applies: its sheet is not shown.
  GoToPage(tsGroups);
  // Finishes only when the wizard really stands on the codes sheet after the move.
  if (CurrentPage() == tsGroups && IsPageComplete(tsGroups)) Finish();
}

void TSmartSearchSubwizard::NextPage() {
  QWidget* page = CurrentPage();
  if (page == tsLogin)
    GoToPage(tsRecordType);
  else if (page == tsRecordType)
    GoToPage(tsGroups);
  else if (page == tsGroups)
    Finish();
}

bool TSmartSearchSubwizard::IsPageComplete(QWidget* Page) {
  if (Page == tsLogin)
    return IsNotBlank(FromQString(ebUsername->text())) && IsValidClientNumber(FromQString(ebClientNumber->text()));
  return true;
}

std::string TSmartSearchSubwizard::GetStepDescription() {
  QWidget* page = CurrentPage();
  if (page == tsLogin) return "Login";
  if (page == tsRecordType) return "Record Type";
  if (page == tsGroups) return "Codes";
  return std::string();
}

void TSmartSearchSubwizard::PageEnter(QWidget* Page, bool GoingBack) {
  TcxPageControlSubwizard::PageEnter(Page, GoingBack);
  // Only a forward entry fetches the lists, and each fetch preselects the items whose codes are
  // stored.
  if (Page == tsGroups && !GoingBack) LoadCodeLists();
}

void TSmartSearchSubwizard::PageLeave(QWidget* Page, bool GoingBack) {
  TcxPageControlSubwizard::PageLeave(Page, GoingBack);
  // Signing in as the login sheet is left forward means a bad login is met before the codes sheet
  // needs the connection.
  if (Page == tsLogin && !GoingBack) LoginNow();
  // Stored in both directions, so going back to the record type and forward again keeps the
  // choices through the refetch.
  if (Page == tsGroups) StoreSelectedCodes();
}

// ---- Record type and login ------------------------------------------------------------------------

bool TSmartSearchSubwizard::IsValidClientNumber(const std::string& Text) {
  // Example: " 123 " trims to "123", which parses whole and lies in 0..0x7FFFFFFF. "99999999999"
  // parses but is over that bound. "12 3" stops at the space, so end falls short.
  const std::string number = Trim(Text);
  if (number.empty()) return false;
  long long value = -1;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  return error == std::errc() && end == number.data() + number.size() && value >= 0 && value <= 0x7FFFFFFF;
}

void TSmartSearchSubwizard::SetClientNumber(const std::string& Text) {
  const std::string number = Trim(Text);
  // A stored number that fails the check leaves the field empty, so the login sheet stays
  // incomplete until the user types one.
  ebClientNumber->setText(IsValidClientNumber(number) ? ToQString(number) : QString());
}

// Any state other than Candidates checked counts as Contacts.
int TSmartSearchSubwizard::PersonTypeIndex() const { return rbPersonType[1]->isChecked() ? 1 : 0; }

// Any index but 1 selects Contacts; for example, 5 or -1 both check Contacts.
void TSmartSearchSubwizard::SetPersonTypeIndex(int Index) { rbPersonType[Index == 1 ? 1 : 0]->setChecked(true); }

void TSmartSearchSubwizard::ApplyRecordType() {
  const bool candidates = CandidateMode();
  grpContactGroups->setTitle(candidates ? "Candidates" : "Contacts");
  pcPersonCodes->setCurrentWidget(candidates ? tsCandidateCodes : tsContactCodes);
}

TSmartSearchConnection* TSmartSearchSubwizard::Connection() {
  // Passes the same trimmed client number, user name and password as LoginNow does.
  return GetSmartSearchConnection(Trim(FromQString(ebClientNumber->text())), FromQString(ebUsername->text()),
                                  FromQString(ebPassword->text()));
}

void TSmartSearchSubwizard::LoginNow() {
  // The strings are copied before the wait, so the lambda reads locals rather than the edits.
  const std::string client = Trim(FromQString(ebClientNumber->text())), userName = FromQString(ebUsername->text()),
                    password = FromQString(ebPassword->text());
  WaitForServer("Logging in...", [&] { GetSmartSearchConnection(client, userName, password); });
}

// ---- Code lists -----------------------------------------------------------------------------------

void TSmartSearchSubwizard::LoadCodeLists() {
  // EndBusy runs on both the normal and the failing path, and the exception then reaches the
  // caller unchanged.
  BeginBusy("Loading code lists...");
  try {
    FillCodeCombos();
  } catch (...) {
    EndBusy();
    throw;
  }
  EndBusy();
}

void TSmartSearchSubwizard::FillCodeCombos() {
  TSmartSearchConnection* connection = Connection();
  // Only the current type's person combos are refilled; the other type's combos keep whatever
  // items they had.
  if (CandidateMode()) {
    FillCodeCombo(cbCandidateSource, connection->CandidateSources(), CandidateSource);
    FillCodeCombo(cbCandidateStatus, connection->CandidateStatuses(), CandidateStatus);
    FillCodeCombo(cbCandidateSubsource, connection->CandidateSubSources(), CandidateSubSource);
  } else {
    FillCodeCombo(cbContactSource, connection->ContactSources(), ContactSource);
    FillCodeCombo(cbContactStatus, connection->ContactStatuses(), ContactStatus);
  }
  // The business combos are refilled in both modes.
  FillCodeCombo(cbBusinessSource, connection->BusinessSources(), BusinessSource);
  FillCodeCombo(cbBusinessStatus, connection->BusinessStatuses(), BusinessStatus);
  FillFolderCombo(connection->Folders());
}

void TSmartSearchSubwizard::FillCodeCombo(QComboBox* Combo, const TSmartSearchCodeList& List,
                                          const std::string& ChosenCode) {
  Combo->clear();
  // Sorting pointers leaves the service's list untouched, and stable_sort keeps equal descriptions
  // in the service's order.
  std::vector<const TSmartSearchCode*> sorted;
  for (const auto& item : List) sorted.push_back(item.get());
  std::stable_sort(sorted.begin(), sorted.end(), [](const TSmartSearchCode* a, const TSmartSearchCode* b) {
    return UpperCase(a->Desc) < UpperCase(b->Desc);
  });
  Combo->addItem(smartsearchpage::kNoneSelected);  // no code
  int chosen = 0;
  for (const TSmartSearchCode* item : sorted) {
    Combo->addItem(ToQString(item->Desc), ToQString(item->Code));
    // Example: descriptions "beta" and "Alpha" give items (none selected), Alpha, beta. A stored
    // code of beta's selects index 2. With duplicate codes the first match wins, and an unmatched
    // or empty code leaves index 0.
    if (chosen == 0 && item->Code == ChosenCode) chosen = Combo->count() - 1;
  }
  Combo->setCurrentIndex(chosen);
}

void TSmartSearchSubwizard::FillFolderCombo(const TSmartSearchFolderList& Folders) {
  std::vector<std::pair<std::string, std::string>> keyed;  // sort key, name
  for (const auto& folder : Folders)
    keyed.emplace_back((UpperCase(folder->Type) == "PRIVATE" ? "0:" : "1:") + folder->Name(), folder->Name());
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return UpperCase(a.first) < UpperCase(b.first); });
  const QString text = cbFolder->currentText();
  cbFolder->clear();
  bool privateSeen = false, separated = false;
  for (const auto& [key, name] : keyed) {
    // The blank separator goes in once, before the first non-private folder, and only when a
    // private one came before it; a list without private folders gets none.
    if (key[0] == '0') {
      privateSeen = true;
    } else if (privateSeen && !separated) {
      cbFolder->addItem(QString());
      separated = true;
    }
    cbFolder->addItem(ToQString(name));
  }
  // The folder shown stays as it was.
  cbFolder->setCurrentIndex(-1);
  // Index -1 with the saved edit text keeps a folder name that is not in the new list.
  cbFolder->setEditText(text);
}

std::string TSmartSearchSubwizard::SelectedCode(QComboBox* Combo) {
  // Example: typed "Referral" on an editable combo finds the item whose text is exactly
  // "Referral". Typed text with no such item gives -1 and so an empty code.
  const int index = Combo->isEditable() ? Combo->findText(Combo->currentText(), Qt::MatchExactly) : Combo->currentIndex();
  if (index < 0) return std::string();
  const QVariant code = Combo->itemData(index);
  // "(none selected)" has no data, so it yields an empty code just as a missing item does.
  return code.isValid() ? FromQString(code.toString()) : std::string();
}

void TSmartSearchSubwizard::StoreSelectedCodes() {
  // The other type's code fields keep the values last loaded or stored.
  if (CandidateMode()) {
    CandidateSource = SelectedCode(cbCandidateSource);
    CandidateSubSource = SelectedCode(cbCandidateSubsource);
    CandidateStatus = SelectedCode(cbCandidateStatus);
  } else {
    ContactSource = SelectedCode(cbContactSource);
    ContactStatus = SelectedCode(cbContactStatus);
  }
  BusinessSource = SelectedCode(cbBusinessSource);
  BusinessStatus = SelectedCode(cbBusinessStatus);
}

// ---- Settings -----------------------------------------------------------------------------------

void TSmartSearchSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TSmartSearchConfiguration*>(Configuration);
  // Any other configuration type leaves the page untouched.
  if (!config) return;
  SetClientNumber(config->ClientNumber->Value);
  ebUsername->setText(ToQString(config->U->Value));
  ebPassword->setText(ToQString(config->P->Password));
  chkRememberPassword->setChecked(config->P->Remember);
  auto* e = dynamic_cast<TSmartSearchExportConfiguration*>(config);
  // A login-only configuration stops after the login fields, and the codes and record type keep
  // their current values.
  if (!e) return;
  cbFolder->setEditText(ToQString(e->TargetFolder->Value));
  ContactSource = e->ContactSource->Value;
  ContactStatus = e->ContactStatus->Value;
  BusinessSource = e->BusinessSource->Value;
  BusinessStatus = e->BusinessStatus->Value;
  CandidateSource = e->CandidateSource->Value;
  CandidateSubSource = e->CandidateSubSource->Value;
  CandidateStatus = e->CandidateStatus->Value;
  // The type is set before ApplyRecordType so the shown code sheet follows the stored type.
  SetPersonTypeIndex(e->CandidateMode() ? 1 : 0);
  ApplyRecordType();
}

void TSmartSearchSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TSmartSearchConfiguration*>(Configuration);
  if (!config) return;
  // Saved as the login used it, so the export signs in with the same connection.
  config->ClientNumber->Value = Trim(FromQString(ebClientNumber->text()));
  config->U->Value = FromQString(ebUsername->text());
  config->P->Password = FromQString(ebPassword->text());
  config->P->Remember = chkRememberPassword->isChecked();
  auto* e = dynamic_cast<TSmartSearchExportConfiguration*>(config);
  if (!e) return;
  e->TargetFolder->Value = FromQString(cbFolder->currentText());
  e->ContactSource->Value = ContactSource;
  e->ContactStatus->Value = ContactStatus;
  e->BusinessSource->Value = BusinessSource;
  e->BusinessStatus->Value = BusinessStatus;
  e->CandidateSource->Value = CandidateSource;
  e->CandidateSubSource->Value = CandidateSubSource;
  e->CandidateStatus->Value = CandidateStatus;
  RegisterSmartSearchEnums();
  // The person type follows the radio at save time, while the stored codes of both types are saved
  // whatever the type.
  e->PersonExportType->Value = CandidateMode() ? seSmartSearchCandidate : seSmartSearchContact;
}
