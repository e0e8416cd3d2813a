/*
 * Builds and drives the Sendouts Pro settings page as five sheets shown in order: login, record
 * type, batch description with template name, duplicate handling, and a notice the user must agree
 * to. The login is tested with the service when Next is pressed on the first sheet. The record
 * type, either hiring managers with companies or candidates, steers the rest of the page. It
 * relabels the duplicate sheet, shows the company panel only for hiring managers, and picks which
 * set of duplicate settings the sheet reads and writes. Those settings live in DupSettings, a
 * configuration of this type that holds both kinds; entering the duplicate sheet fills it in, and
 * leaving the sheet stores it back.
 */
#include "exporter/targets/web/pages/SendoutsProSubwiz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <initializer_list>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/web/Tova_SendoutsPro.h"
#include "exporter/targets/web/pages/BatchDescriptionSheet.h"
#include "ui/uiStrings.h"

namespace sendouts_page {

// Entries kept by the batch description and template name history combos.
constexpr int kHistoryCount = 24;

}  // namespace sendouts_page

TSendoutsProSubwizard::TSendoutsProSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  using namespace sendouts_page;
  using namespace pagekit;
  pcMain = pagekit::AddPageControl(this, "SendoutsProSubwizard");

  tsLogin = AddSheet(pcMain, "tsLogin");
  AddNote(tsLogin, "Please enter your Sendouts Pro login information.");
  AddNote(tsLogin, "Client ID:");
  ebClientID = AddNamed(tsLogin, new QLineEdit(tsLogin), "ebClientID");
  std::tie(std::ignore, ebUsername, std::ignore, ebPassword, chkRememberPassword) =
      pagekit::AddLoginColumn(tsLogin, pagekit::SheetLayout(tsLogin), nullptr, nullptr, "&Remember password", true);
  SheetLayout(tsLogin)->addStretch(1);

  tsRecordType = AddSheet(pcMain, "tsRecordType");
  AddNote(tsRecordType, "What is the type of data you are exporting?");
  rgRecordType = NewRadioGroup(tsRecordType, "rgRecordType", "The contacts being exported are:",
                               {"&Hiring Managers / Companies", "C&andidates"}, 0);
  SheetLayout(tsRecordType)->addWidget(rgRecordType);
  SheetLayout(tsRecordType)->addStretch(1);

  tsBatchDesc = AddSheet(pcMain, "tsBatchDesc");
  std::tie(ebBatchDescription, chkRememberBatchDescription) =
      AddBatchDescription(tsBatchDesc, "Description", "ebBatchDescription", "chkRememberBatchDescription");
  AddNote(tsBatchDesc, "Template Name");
  ebTemplateName = AddNamed(tsBatchDesc, NewHistoryCombo(tsBatchDesc), "ebTemplateName");
  SheetLayout(tsBatchDesc)->addStretch(1);

  tsDuplicateChecking = AddSheet(pcMain, "tsDuplicateChecking");
  lblDuplicateChecking = AddNamed(tsDuplicateChecking, new QLabel(tsDuplicateChecking), "lblDuplicateChecking");
  // The defaults set here, 2 (Last Name, Email Address) and 1 (Append), match the fallbacks
  // FillDuplicatePage uses for settings it does not recognise.
  rgDuplicateFields = NewRadioGroup(tsDuplicateChecking, "rgDuplicateFields", "Fields to base duplicate checking on",
                                    {"Last Name", "Last Name, First Name", "Last Name, Email Address",
                                     "Last Name, First Name, Email Address", "Email Address"},
                                    2);
  SheetLayout(tsDuplicateChecking)->addWidget(rgDuplicateFields);
  rgDuplicateAction = NewRadioGroup(tsDuplicateChecking, "rgDuplicateAction", "When a duplicate is found",
                                    {"Create a new record", "Append information to existing record", "Skip record"}, 1);
  SheetLayout(tsDuplicateChecking)->addWidget(rgDuplicateAction);
  // Held in its own panel so RecordKindChanged can hide the whole company question in candidate
  // mode.
  pnlCompanyDuplicates = AddNamed(tsDuplicateChecking, new QWidget(tsDuplicateChecking), "pnlCompanyDuplicates");
  auto* company = pagekit::NewColumn(pnlCompanyDuplicates, 0, 0);
  company->addWidget(new QLabel("How would you like to handle company duplicates?", pnlCompanyDuplicates));
  rgCompanyDuplicateAction =
      NewRadioGroup(pnlCompanyDuplicates, "rgCompanyDuplicateAction", "When a duplicate is found",
                    {"Create a new record", "Append information to existing record"}, 1);
  company->addWidget(rgCompanyDuplicateAction);
  SheetLayout(tsDuplicateChecking)->addStretch(1);

  tsNotice = AddSheet(pcMain, "tsNotice");
  AddNote(tsNotice,
          "As a user of Sendouts, you may import a maximum of 100 records per day at no cost.  However, for each "
          "record imported that exceeds this daily limit, your company will be charged $0.05 per record.");
  AddNote(tsNotice,
          "If you have any questions about these charges, please talk to your account manager at Sendouts before "
          "importing any data.");
  chkAgree = AddNamed(tsNotice, new QCheckBox("I agree to the above terms", tsNotice), "chkAgree");
  SheetLayout(tsNotice)->addStretch(1);

  // Sets the label and the company panel for the default record type, since no toggle signal has
  // fired yet.
  RecordKindChanged();
  // The client id decides Next as much as the user name does, so its edits refresh the buttons too.
  connect(ebClientID, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  connect(ebUsername, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  connect(ebTemplateName, &QComboBox::editTextChanged, this, [this] { UpdateButtons(); });
  connect(chkAgree, &QCheckBox::toggled, this, [this] { UpdateButtons(); });
  // Only the button that turns on reacts, so one change of type updates the page once rather than
  // once for each button.
  for (QRadioButton* button : rgRecordType->findChildren<QRadioButton*>())
    connect(button, &QRadioButton::toggled, this, [this](bool On) {
      if (On) RecordKindChanged();
    });
}

TSendoutsProSubwizard::~TSendoutsProSubwizard() = default;

void TSendoutsProSubwizard::FormCreate() {
  TcxPageControlSubwizard::FormCreate();
  EnsureDupSettings();
}

void TSendoutsProSubwizard::EnsureDupSettings() {
  // Created on first need. Every method that touches DupSettings calls this first, so none of them
  // depends on FormCreate having run.
  if (!DupSettings) DupSettings = TPersistentConfiguration::Create<TSendoutsProExportConfiguration>();
}

int TSendoutsProSubwizard::ItemIndex(const QGroupBox* Group) {
  const QList<QRadioButton*> buttons = Group->findChildren<QRadioButton*>();
  for (int i = 0; i < buttons.size(); ++i)
    if (buttons[i]->isChecked()) return i;
  // -1 when no button in the group is checked; callers map it onto a fallback choice.
  return -1;
}

void TSendoutsProSubwizard::SetItemIndex(QGroupBox* Group, int Index) {
  const QList<QRadioButton*> buttons = Group->findChildren<QRadioButton*>();
  if (Index >= 0 && Index < buttons.size()) buttons[Index]->setChecked(true);
}

bool TSendoutsProSubwizard::CandidateMode() const { return ItemIndex(rgRecordType) == 1; }

void TSendoutsProSubwizard::RecordKindChanged() {
  const bool candidates = CandidateMode();
  lblDuplicateChecking->setText(ToQString(std::string("How would you like to handle ") +
                                          (candidates ? "Candidate" : "Hiring Manager") + " duplicates?"));
  pnlCompanyDuplicates->setVisible(!candidates);
}

void TSendoutsProSubwizard::Start() {
  ResetPages();
  ShowPage(tsLogin);
}

// Left empty, so an unattended run neither moves between sheets nor finishes from here.
void TSendoutsProSubwizard::AutoAdvance() {}

void TSendoutsProSubwizard::NextPage() {
  using pagekit::TextOf;
  QWidget* page = CurrentPage();
  if (page == tsLogin) {
    // A refused or failed test raises: the wizard shows it and the login step stays.
    const std::string clientID = TextOf(ebClientID), userName = TextOf(ebUsername), password = TextOf(ebPassword);
    WaitForServer("Logging in...", [&] { CheckSendoutsLogin(clientID, userName, password); });
    GoToPage(tsRecordType);
  } else if (page == tsRecordType) {
    GoToPage(tsBatchDesc);
  } else if (page == tsBatchDesc) {
    GoToPage(tsDuplicateChecking);
  } else if (page == tsDuplicateChecking) {
    GoToPage(tsNotice);
  } else if (page == tsNotice) {
    Finish();
  }
}

bool TSendoutsProSubwizard::IsPageComplete(QWidget* Page) {
  using pagekit::TextOf;
  // The password may be blank; the client ID and user name may not.
  if (Page == tsLogin) return IsNotBlank(TextOf(ebUsername)) && IsNotBlank(TextOf(ebClientID));
  if (Page == tsNotice) return chkAgree->isChecked();
  return true;
}

std::string TSendoutsProSubwizard::GetStepDescription() {
  QWidget* page = CurrentPage();
  if (page == tsLogin) return "Login";
  if (page == tsRecordType) return "Select record type";
  if (page == tsBatchDesc) return "Enter export description";
  if (page == tsDuplicateChecking) return "Duplicate handling";
  if (page == tsNotice) return "Notice";
  return std::string();
}

void TSendoutsProSubwizard::ResolveFocusControl(QWidget* Page, QWidget*& Control) {
  using pagekit::TextOf;
  TcxPageControlSubwizard::ResolveFocusControl(Page, Control);
  if (Page != tsLogin) return;
  // After the base choice, the login sheet focuses the first blank box among client ID and user
  // name, else the password. For example, with a client ID but no user name, the user name box
  // gets the focus.
  if (IsBlank(TextOf(ebClientID))) Control = ebClientID;
  else if (IsBlank(TextOf(ebUsername))) Control = ebUsername;
  else Control = ebPassword;
}

void TSendoutsProSubwizard::AfterLoaded() {
  TcxPageControlSubwizard::AfterLoaded();
  RegisterHistoryControl(ebBatchDescription, "BatchDescription", sendouts_page::kHistoryCount);
  RegisterHistoryControl(ebTemplateName, "TemplateName", sendouts_page::kHistoryCount);
}

void TSendoutsProSubwizard::PageEnter(QWidget* Page, bool GoingBack) {
  TcxPageControlSubwizard::PageEnter(Page, GoingBack);
  if (Page == tsDuplicateChecking) FillDuplicatePage();
}

void TSendoutsProSubwizard::PageLeave(QWidget* Page, bool GoingBack) {
  TcxPageControlSubwizard::PageLeave(Page, GoingBack);
  if (Page == tsDuplicateChecking) StoreDuplicatePage();
}

void TSendoutsProSubwizard::FillDuplicatePage() {
  EnsureDupSettings();
  RegisterSendoutsEnums();
  const bool candidates = CandidateMode();
  // Reads the set of the current record type only, so the other type's settings stay untouched in
  // DupSettings.
  const TPersistentStringEnumSetProperty& set = candidates ? *DupSettings->CNDupChecking : *DupSettings->HMDupChecking;
  const bool last = set.Contains(seSendoutsLastName), first = set.Contains(seSendoutsFirstName),
             email = set.Contains(seSendoutsEmail);
  // Matches the three flags to a radio item. Any mix with no item of its own, such as an empty set
  // or first name alone, falls back to 2, Last Name and Email Address.
  int fields = 2;
  if (last && !first && !email) fields = 0;
  else if (last && first && !email) fields = 1;
  else if (last && first && email) fields = 3;
  else if (!last && !first && email) fields = 4;
  SetItemIndex(rgDuplicateFields, fields);
  const TStringEnum* action = (candidates ? DupSettings->CNDupAction : DupSettings->HMDupAction)->Value;
  // New maps to 0 and Skip to 2; any other action, including none, shows as Append.
  SetItemIndex(rgDuplicateAction, action == seSendoutsNew ? 0 : action == seSendoutsSkip ? 2 : 1);
  // The company action is read only for hiring managers, the only type whose company panel is
  // shown.
  if (!candidates) SetItemIndex(rgCompanyDuplicateAction, DupSettings->CODupAction->Value == seSendoutsNew ? 0 : 1);
}

void TSendoutsProSubwizard::StoreDuplicatePage() {
  EnsureDupSettings();
  RegisterSendoutsEnums();
  const bool candidates = CandidateMode();
  TPersistentStringEnumSetProperty& set = candidates ? *DupSettings->CNDupChecking : *DupSettings->HMDupChecking;
  // Reverses FillDuplicatePage: index 3 includes last name, email and first name, and index 4
  // includes email only. With nothing checked, -1 leaves the set empty, which shows again as item
  // 2.
  const int fields = ItemIndex(rgDuplicateFields);
  set.Clear();
  if (fields >= 0 && fields <= 3) set.Include(seSendoutsLastName);
  if (fields >= 2 && fields <= 4) set.Include(seSendoutsEmail);
  if (fields == 1 || fields == 3) set.Include(seSendoutsFirstName);
  // Index 0 stores New, 2 stores Skip, and anything else, -1 included, stores Append.
  const int action = ItemIndex(rgDuplicateAction);
  (candidates ? DupSettings->CNDupAction : DupSettings->HMDupAction)->Value =
      action == 0 ? seSendoutsNew : action == 2 ? seSendoutsSkip : seSendoutsAppend;
  if (!candidates)
    DupSettings->CODupAction->Value = ItemIndex(rgCompanyDuplicateAction) == 0 ? seSendoutsNew : seSendoutsAppend;
}

void TSendoutsProSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TSendoutsProExportConfiguration*>(Configuration);
  if (!config) return;
  EnsureDupSettings();
  ebClientID->setText(ToQString(config->ClientID->Value));
  ebUsername->setText(ToQString(config->U->Value));
  ebPassword->setText(ToQString(config->P->Password));
  chkRememberPassword->setChecked(config->P->Remember);
  // The value is trimmed and upper-cased, so " cn " also selects candidates; any other value means
  // hiring managers.
  SetItemIndex(rgRecordType, UpperCase(Trim(config->RecordType->Value)) == "CN" ? 1 : 0);
  // Called directly because setChecked sends no toggle when the button was already checked.
  RecordKindChanged();
  ebBatchDescription->setEditText(ToQString(config->BatchDescription->Value));
  chkRememberBatchDescription->setChecked(config->RememberBatchDescription->Value);
  // Assign hands the whole loaded configuration to DupSettings, which FillDuplicatePage reads when
  // the duplicate sheet is entered.
  DupSettings->Assign(config);
  // The template box shows the name for the record type as loaded. If the type is switched later,
  // the box keeps its text, and SaveConfiguration writes it to whichever type is current at that
  // time.
  ebTemplateName->setEditText(
      ToQString(CandidateMode() ? config->CNTemplateName->Value : config->HMTemplateName->Value));
}

void TSendoutsProSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  using pagekit::TextOf;
  auto* config = dynamic_cast<TSendoutsProExportConfiguration*>(Configuration);
  if (!config) return;
  EnsureDupSettings();
  config->ClientID->Value = TextOf(ebClientID);
  config->U->Value = TextOf(ebUsername);
  config->P->Password = TextOf(ebPassword);
  config->P->Remember = chkRememberPassword->isChecked();
  config->RecordType->Value = CandidateMode() ? "CN" : "HM";
  config->BatchDescription->Value = TextOf(ebBatchDescription);
  config->RememberBatchDescription->Value = chkRememberBatchDescription->isChecked();
  // Only the current record type's template and duplicate settings are written; the other type's
  // fields in the configuration keep what they had.
  if (CandidateMode()) {
    config->CNTemplateName->Value = TextOf(ebTemplateName);
    config->CNDupChecking->Assign(DupSettings->CNDupChecking);
    config->CNDupAction->Value = DupSettings->CNDupAction->Value;
  } else {
    config->HMTemplateName->Value = TextOf(ebTemplateName);
    config->HMDupChecking->Assign(DupSettings->HMDupChecking);
    config->HMDupAction->Value = DupSettings->HMDupAction->Value;
    config->CODupAction->Value = DupSettings->CODupAction->Value;
  }
}
