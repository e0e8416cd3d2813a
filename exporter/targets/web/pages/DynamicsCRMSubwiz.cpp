/*
 * Presents Dynamics CRM export settings as ten sheets on a stacked page control that NextPage
 * walks: login, an organization sheet when the server offers more than one, then either the Orvant
 * plan path (plan, record types) or the standard path (people, companies, marketing lists, merge
 * policy, currency). Server calls after sign-in go through GetConnection, which fetches the
 * connection for the current URL, user, password and auth method. Choices filled from the server
 * are held as text in the Remembered members: LoadConfiguration and PageLeave set them, the Fill
 * methods restore selections from them on each entry, and SaveConfiguration writes them out.
 */
#include "exporter/targets/web/pages/DynamicsCRMSubwiz.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/web/Tova_WindowsLiveID.h"
#include "exporter/targets/web/pages/DynamicsCrmNewListFrm.h"
#include "ui/uiStrings.h"

namespace dynamicscrmpage {

// Number of entries kept for each history box registered in AfterLoaded.
constexpr int kHistoryCount = 24;
// Shown when the account cannot read Orvant plans, both from PageEnter and from CheckOrvantExport.
const char* const kPermissionText =
    "Your account does not have sufficient permission to do this.\r\nPlease check with your administrator.";

// Editable with NoInsert: any text can be typed, but typing does not add it to the list, which is
// filled from the registered history.
QComboBox* HistoryCombo(QWidget* Parent, const char* Name) {
  auto* combo = pagekit::AddNamed(Parent, new QComboBox(Parent), Name);
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  return combo;
}

// A pick-only list, filled later from the auth method table or from server data.
QComboBox* FixedCombo(QWidget* Parent, const char* Name) {
  auto* combo = pagekit::AddNamed(Parent, new QComboBox(Parent), Name);
  combo->setEditable(false);
  return combo;
}

// The whole of a sheet that only asks for one choice: the note over a fixed list.
QComboBox* NoteOverFixedCombo(QWidget* Sheet, const char* Note, const char* Name) {
  pagekit::AddNote(Sheet, Note);
  QComboBox* combo = FixedCombo(Sheet, Name);
  pagekit::SheetLayout(Sheet)->addStretch(1);
  return combo;
}

// A titled group of radio buttons, ids in order from 0.
QGroupBox* RadioGroup(QWidget* Sheet, const char* Name, const char* Title, std::initializer_list<const char*> Items,
                      QButtonGroup*& Group) {
  auto* box = pagekit::AddNamed(Sheet, new QGroupBox(Title, Sheet), Name);
  new QVBoxLayout(box);
  // Callers keep this button group to read checkedId and to reach buttons by id.
  Group = new QButtonGroup(box);
  int id = 0;
  for (const char* item : Items) {
    auto* button = new QRadioButton(item, box);
    pagekit::SheetLayout(box)->addWidget(button);
    Group->addButton(button, id++);
  }
  // The first item is checked by default, so Items must not be empty: with none, button(0) is
  // null.
  Group->button(0)->setChecked(true);
  return box;
}

// A titled group that asks for the topic of the records the export makes: its note over a
// history list.
QGroupBox* TopicGroup(QWidget* Sheet, const char* Name, const char* Title, const char* Note, const char* TopicName,
                      QComboBox*& Topic) {
  auto* box = pagekit::AddNamed(Sheet, new QGroupBox(Title, Sheet), Name);
  new QVBoxLayout(box);
  pagekit::AddNote(box, Note);
  Topic = HistoryCombo(box, TopicName);
  return box;
}

// Makes a push button that triggers a named action, so the page connects its logic to the action
// rather than the button; the button's name is the action's plus Button.
QAction* AddAction(QWidget* Owner, QHBoxLayout* Row, const char* Name, const char* Caption) {
  auto* action = new QAction(Caption, Owner);
  action->setObjectName(Name);
  auto* button = new QPushButton(Caption, Owner);
  button->setObjectName(QString(Name) + "Button");
  QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
  Row->addWidget(button);
  return action;
}

// HiddenColumn keeps the record id beside the visible columns; SelectedListIds and SelectedPlanId
// read it back.
QTreeWidget* AddTree(QWidget* Sheet, const char* Name, QStringList Headers, int HiddenColumn) {
  auto* tree = pagekit::AddNamed(Sheet, new QTreeWidget(Sheet), Name);
  tree->setColumnCount(Headers.size());
  tree->setHeaderLabels(Headers);
  tree->setRootIsDecorated(false);
  tree->setColumnHidden(HiddenColumn, true);
  return tree;
}

// Only direct children are switched, so the group box and its title stay enabled while its note
// and topic box follow Enabled.
void EnableChildren(QGroupBox* Box, bool Enabled) {
  for (QWidget* w : Box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->setEnabled(Enabled);
}

// Ids of a ";"-separated text, trimmed, without empty pieces.
std::vector<std::string> SplitIds(const std::string& Text) {
  std::vector<std::string> ids;
  std::size_t start = 0;
  // Runs while start is within the text so the piece after the last ';' is read too; for example
  // "a; ;b;" yields a and b, and an empty text yields nothing.
  while (start <= Text.size()) {
    std::size_t end = Text.find(';', start);
    if (end == std::string::npos) end = Text.size();
    std::string id = Trim(Text.substr(start, end - start));
    if (!id.empty()) ids.push_back(id);
    start = end + 1;
  }
  return ids;
}

}  // namespace dynamicscrmpage

// Paints each icon afresh on a transparent 16 by 16 pixmap; FillMarketingLists passes 0 to 2 by
// member kind and FillOrvantPlans passes 3, which lands in the default case.
QIcon TDynamicsCRMSubwizard::TreeIcon(int Index) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  switch (Index) {
    case 0:  // contact list: a head and shoulders
      p.setBrush(QColor(40, 110, 190));
      p.setPen(Qt::NoPen);
      p.drawEllipse(QRectF(5, 1, 6, 6));
      p.drawRoundedRect(QRectF(2, 8, 12, 7), 3, 3);
      break;
    case 1:  // account list: a building
      p.setBrush(QColor(120, 120, 130));
      p.setPen(Qt::NoPen);
      p.drawRect(QRectF(3, 2, 10, 13));
      p.setBrush(Qt::white);
      for (int y = 4; y < 13; y += 3)
        for (int x = 5; x < 12; x += 4) p.drawRect(QRectF(x, y, 2, 2));
      break;
    case 2:  // lead list: a flag
      p.setPen(QPen(QColor(60, 60, 60), 1.5));
      p.drawLine(QPointF(3, 1), QPointF(3, 15));
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(220, 120, 30));
      p.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(14, 5), QPointF(4, 9)}));
      break;
    default:  // plan: a sheet with lines
      p.setBrush(QColor(250, 250, 235));
      p.setPen(QPen(QColor(90, 130, 60), 1));
      p.drawRect(QRectF(3.5, 1.5, 9, 13));
      for (int y = 5; y < 14; y += 3) p.drawLine(QPointF(5, y), QPointF(11, y));
      break;
  }
  return QIcon(pixmap);
}

// Builds the controls and their wiring; lists that depend on the environment, saved settings or
// the server are filled later in FormCreate, LoadConfiguration and the Fill methods.
TDynamicsCRMSubwizard::TDynamicsCRMSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  pcMain = pagekit::AddPageControl(this, "DynamicsCRMSubwizard");

  tsLogin = pagekit::AddSheet(pcMain, "tsLogin");
  pagekit::AddNote(tsLogin, "Please enter your login information.");
  pagekit::AddNote(tsLogin, "Authentication method:");
  cbAuthMethod = dynamicscrmpage::FixedCombo(tsLogin, "cbAuthMethod");
  pagekit::AddNote(tsLogin, "Server URL:");
  ebServerURL = dynamicscrmpage::HistoryCombo(tsLogin, "ebServerURL");
  // Only the user name, password and remember check box are kept from the login column.
  std::tie(std::ignore, ebUsername, std::ignore, ebPassword, chkRememberPassword) =
      pagekit::AddLoginColumn(tsLogin, pagekit::SheetLayout(tsLogin), nullptr, nullptr, "&Remember password", true);
  pagekit::SheetLayout(tsLogin)->addStretch(1);

  tsOrganization = pagekit::AddSheet(pcMain, "tsOrganization");
  cbOrganization =
      dynamicscrmpage::NoteOverFixedCombo(tsOrganization, "Select your organization from this list.", "cbOrganization");

  tsDestination = pagekit::AddSheet(pcMain, "tsDestination");
  // Id 1 is the Orvant plan destination; NextPage, GoToOptions, LoadConfiguration and
  // SaveConfiguration all rely on that order.
  rgDestination = dynamicscrmpage::RadioGroup(tsDestination, "rgDestination", "Destination",
                             {"Standard Dynamics CRM export", "Dynamics CRM Orvant Plan"}, bgDestination);
  pagekit::SheetLayout(tsDestination)->addStretch(1);

  tsPeople = pagekit::AddSheet(pcMain, "tsPeople");
  pagekit::AddNote(tsPeople, "What would you like exported person records to be created as?");
  // Ids 0, 1 and 2 stand for Contacts, Leads and Automatic, matching the strings SaveConfiguration
  // writes.
  rgContactExportMode = dynamicscrmpage::RadioGroup(tsPeople, "rgContactExportMode", "Contact Export Mode",
                                   {"Contacts", "Leads", "Automatic"}, bgContactExportMode);
  pagekit::AddNote(tsPeople,
                   "With Automatic, the exporter decides for each record whether it becomes a contact or a lead.");
  gbLeadOptions = dynamicscrmpage::TopicGroup(tsPeople, "gbLeadOptions", "Lead Options",
                                              "When creating leads, use the following topic:", "ebLeadTopic",
                                              ebLeadTopic);
  pagekit::SheetLayout(tsPeople)->addStretch(1);

  tsCompanies = pagekit::AddSheet(pcMain, "tsCompanies");
  chkCreateOpportunities =
      pagekit::AddNamed(tsCompanies, new QCheckBox("Create opportunities for new company records", tsCompanies),
                        "chkCreateOpportunities");
  gbOpportunityOptions = dynamicscrmpage::TopicGroup(tsCompanies, "gbOpportunityOptions", "Opportunity Options",
                                                     "When creating opportunities, use the following topic:",
                                                     "ebOpportunityTopic", ebOpportunityTopic);
  pagekit::SheetLayout(tsCompanies)->addStretch(1);

  tsMarketingLists = pagekit::AddSheet(pcMain, "tsMarketingLists");
  pagekit::AddNote(tsMarketingLists,
                   "Select which marketing lists below you would like the exported records to belong to.\n"
                   "You may select multiple items.");
  // Columns are the check box, the list name and the hidden id in column 2.
  treeMarketingLists = dynamicscrmpage::AddTree(tsMarketingLists, "treeMarketingLists", {"", "Name", "Id"}, 2);
  auto* listButtons = new QHBoxLayout();
  actRefreshLists = dynamicscrmpage::AddAction(tsMarketingLists, listButtons, "actRefreshLists", "Refresh");
  actCreateNewList = dynamicscrmpage::AddAction(tsMarketingLists, listButtons, "actCreateNewList", "Create New List...");
  actClearSelection = dynamicscrmpage::AddAction(tsMarketingLists, listButtons, "actClearSelection", "Clear Selection");
  listButtons->addStretch(1);
  chkRememberLists = pagekit::AddCheck(tsMarketingLists, listButtons, "chkRememberLists", "Remember");
  pagekit::SheetLayout(tsMarketingLists)->addLayout(listButtons);

  tsMergePolicy = pagekit::AddSheet(pcMain, "tsMergePolicy");
  pagekit::AddNote(tsMergePolicy, "When a record being exported appears to exist already in Dynamics CRM:");
  // The four merge buttons share one exclusive group even though a note lies between them; Create
  // new is the default.
  bgMergePolicy = new QButtonGroup(tsMergePolicy);
  rbCreateNew = pagekit::AddNamed(tsMergePolicy, new QRadioButton("Create a new, separate record.", tsMergePolicy),
                                  "rbCreateNew");
  rbMergeKeepExisting = pagekit::AddNamed(
      tsMergePolicy, new QRadioButton("Merge records, but do not overwrite existing data.", tsMergePolicy),
      "rbMergeKeepExisting");
  rbMergeOverwrite = pagekit::AddNamed(
      tsMergePolicy, new QRadioButton("Merge records, and update with new data.", tsMergePolicy), "rbMergeOverwrite");
  pagekit::AddNote(tsMergePolicy, "Or, select the following to disable the check:");
  rbNoCheck = pagekit::AddNamed(
      tsMergePolicy, new QRadioButton("Do not check for existing records.  Always create a new record.", tsMergePolicy),
      "rbNoCheck");
  pagekit::AddNote(tsMergePolicy, "Checking for existing records takes longer, as every record is first searched for.");
  for (QRadioButton* b : {rbCreateNew, rbMergeKeepExisting, rbMergeOverwrite, rbNoCheck}) bgMergePolicy->addButton(b);
  rbCreateNew->setChecked(true);
  pagekit::SheetLayout(tsMergePolicy)->addStretch(1);

  tsGeneralOptions = pagekit::AddSheet(pcMain, "tsGeneralOptions");
  cbDefaultCurrency = dynamicscrmpage::NoteOverFixedCombo(
      tsGeneralOptions, "Select default currency to use for new records", "cbDefaultCurrency");

  tsOrvantPluginPlan = pagekit::AddSheet(pcMain, "tsOrvantPluginPlan");
  pagekit::AddNote(tsOrvantPluginPlan, "Select which Orvant plan you would like to export your data to.");
  // Plan name, then the hidden id in column 1.
  treeOrvantPlans = dynamicscrmpage::AddTree(tsOrvantPluginPlan, "treeOrvantPlans", {"Plan", "Id"}, 1);
  auto* planButtons = new QHBoxLayout();
  actRefreshPlans = dynamicscrmpage::AddAction(tsOrvantPluginPlan, planButtons, "actRefreshPlans", "Refresh");
  actCreateNewPlan = dynamicscrmpage::AddAction(tsOrvantPluginPlan, planButtons, "actCreateNewPlan", "Create New Plan...");
  planButtons->addStretch(1);
  pagekit::SheetLayout(tsOrvantPluginPlan)->addLayout(planButtons);

  tsOrvantPluginOptions = pagekit::AddSheet(pcMain, "tsOrvantPluginOptions");
  pagekit::AddNote(tsOrvantPluginOptions, "Which types of records do you want to export into the Orvant plan?");
  // Id 1 exports contacts as well as companies, for which CheckOrvantExport then requires
  // permission to create leads.
  rgOrvantRecordsToExport = dynamicscrmpage::RadioGroup(tsOrvantPluginOptions, "rgOrvantRecordsToExport", "",
                                       {"Companies only", "Companies and contacts"}, bgOrvantRecordsToExport);
  pagekit::SheetLayout(tsOrvantPluginOptions)->addStretch(1);

  auto update = [this] { UpdateButtons(); };
  connect(ebServerURL, &QComboBox::editTextChanged, this, update);
  connect(ebLeadTopic, &QComboBox::editTextChanged, this, update);
  connect(ebOpportunityTopic, &QComboBox::editTextChanged, this, update);
  connect(cbOrganization, &QComboBox::activated, this, update);
  // textEdited fires only on user edits, so setText in LoadConfiguration does not call
  // UpdateButtons through these two fields.
  connect(ebUsername, &QLineEdit::textEdited, this, update);
  connect(ebPassword, &QLineEdit::textEdited, this, update);
  connect(treeOrvantPlans, &QTreeWidget::itemSelectionChanged, this, update);
  // clicked fires only on user clicks, so LoadConfiguration calls UpdateOpportunityOptions itself;
  // the companies sheet needs a topic only while this is checked.
  connect(chkCreateOpportunities, &QCheckBox::clicked, this, [this] { UpdateOpportunityOptions(); });
  connect(bgContactExportMode, &QButtonGroup::idClicked, this, [this] { UpdateLeadOptions(); });
  // Double-clicking a list toggles its check mark in column 0.
  connect(treeMarketingLists, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (QTreeWidgetItem* item = treeMarketingLists->currentItem())
      item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  });
  connect(actClearSelection, &QAction::triggered, this, [this] { ClearListSelection(); });
  connect(actRefreshLists, &QAction::triggered, this, [this] { RefreshLists(); });
  connect(actCreateNewList, &QAction::triggered, this, [this] { CreateNewList(); });
  connect(actRefreshPlans, &QAction::triggered, this, [this] { RefreshPlans(); });
  connect(actCreateNewPlan, &QAction::triggered, this, [this] { CreateNewPlan(); });
}

// Runs the base setup first, then sets the default member kind for new lists and syncs both option
// groups with their radio and check states. The auth combo is filled in the environment's order,
// so a combo index is also an index into AuthMethods, which SelectedAuthMethod and
// LoadConfiguration rely on.
void TDynamicsCRMSubwizard::FormCreate() {
  TcxPageControlSubwizard::FormCreate();
  NewListMemberKind = mkAccount;
  UpdateLeadOptions();
  UpdateOpportunityOptions();
  cbAuthMethod->clear();
  for (const auto& entry : GetDynamicsCrmEnvironment().AuthMethods()) cbAuthMethod->addItem(ToQString(entry->Caption));
  if (cbAuthMethod->count() > 0) cbAuthMethod->setCurrentIndex(0);
}

void TDynamicsCRMSubwizard::AfterLoaded() {
  TcxPageControlSubwizard::AfterLoaded();
  // Each of the three boxes keeps kHistoryCount entries under its own key.
  RegisterHistoryControl(ebServerURL, "ServerURL", dynamicscrmpage::kHistoryCount);
  RegisterHistoryControl(ebLeadTopic, "LeadTopic", dynamicscrmpage::kHistoryCount);
  RegisterHistoryControl(ebOpportunityTopic, "OpportunityTopic", dynamicscrmpage::kHistoryCount);
}

void TDynamicsCRMSubwizard::Start() {
  ResetPages();
  ShowPage(tsLogin);
}

// Captions are looked up per sheet and get a fixed prefix while Corporate, which GetConnection
// keeps up to date, is set; an unknown page gets an empty string.
std::string TDynamicsCRMSubwizard::GetStepDescription() {
  QWidget* page = CurrentPage();
  const std::pair<QWidget*, const char*> captions[] = {
      {tsLogin, "Login"},
      {tsOrganization, "Select organization"},
      {tsDestination, "Destination"},
      {tsPeople, "Contact export options"},
      {tsCompanies, "Company export options"},
      {tsMarketingLists, "Marketing lists"},
      {tsMergePolicy, "Merge policy"},
      {tsGeneralOptions, "General options"},
      {tsOrvantPluginPlan, "Select Orvant plan"},
      {tsOrvantPluginOptions, "Orvant options"},
  };
  for (const auto& [sheet, caption] : captions)
    if (sheet == page) return (Corporate ? "[KVCM] " : "") + std::string(caption);
  return {};
}

// Login needs a URL and a user name but no password; the organization sheet needs a selection;
// companies need a topic only with opportunities on, and a topic of only spaces still counts; the
// plan sheet needs a selected plan. Other sheets are always complete.
bool TDynamicsCRMSubwizard::IsPageComplete(QWidget* Page) {
  if (Page == tsLogin)
    return IsNotBlank(FromQString(ebServerURL->currentText())) && IsNotBlank(FromQString(ebUsername->text()));
  if (Page == tsOrganization) return cbOrganization->currentIndex() >= 0;
  if (Page == tsCompanies) return !chkCreateOpportunities->isChecked() || !ebOpportunityTopic->currentText().isEmpty();
  if (Page == tsOrvantPluginPlan) return !SelectedPlanId().empty();
  return true;
}

// The login and marketing list sheets may be passed automatically only when their remember box is
// checked, the plan sheet never, and every other sheet always.
bool TDynamicsCRMSubwizard::CanAutoAdvance(QWidget* Page) {
  if (Page == tsLogin) return chkRememberPassword->isChecked();
  if (Page == tsMarketingLists) return chkRememberLists->isChecked();
  return Page != tsOrvantPluginPlan;
}

// The base choice stands except on the login sheet, where focus goes to the first blank of URL and
// user name or else to the password, and on the companies sheet with opportunities on, where it
// goes to the topic.
void TDynamicsCRMSubwizard::ResolveFocusControl(QWidget* Page, QWidget*& Control) {
  TcxPageControlSubwizard::ResolveFocusControl(Page, Control);
  if (Page == tsLogin) {
    if (!IsNotBlank(FromQString(ebServerURL->currentText())))
      Control = ebServerURL;
    else if (!IsNotBlank(FromQString(ebUsername->text())))
      Control = ebUsername;
    else
      Control = ebPassword;
  } else if (Page == tsCompanies && chkCreateOpportunities->isChecked()) {
    Control = ebOpportunityTopic;
  }
}

// Sheets that show server data are refilled on every entry from the Remembered values saved when
// they were last left; entering the plan sheet throws before filling when the account cannot read
// plans.
void TDynamicsCRMSubwizard::PageEnter(QWidget* Page, bool GoingBack) {
  TcxPageControlSubwizard::PageEnter(Page, GoingBack);
  if (Page == tsMarketingLists) {
    FillMarketingLists();
  } else if (Page == tsOrvantPluginPlan) {
    if (!GetConnection()->OrvantPluginInfo->PlanEntity->CanRead) throw ETovaConnector(dynamicscrmpage::kPermissionText);
    FillOrvantPlans();
  } else if (Page == tsGeneralOptions) {
    FillCurrencies();
  }
}

// Saves the current choice of each server-filled sheet so a later refill or SaveConfiguration can
// use it.
void TDynamicsCRMSubwizard::PageLeave(QWidget* Page, bool GoingBack) {
  TcxPageControlSubwizard::PageLeave(Page, GoingBack);
  if (Page == tsMarketingLists)
    RememberedLists = SelectedListIds();
  else if (Page == tsOrvantPluginPlan)
    RememberedPlan = SelectedPlanId();
  else if (Page == tsGeneralOptions)
    RememberedCurrency = GetCurrencyId();
  else if (Page == tsOrganization && GoingBack)  // forward, Next has applied it already
    ApplyOrganization(true);
}

// Login and ApplyOrganization choose the following sheet themselves; the destination choice splits
// the Orvant path from the standard one.
void TDynamicsCRMSubwizard::NextPage() {
  QWidget* page = CurrentPage();
  if (page == tsLogin) {
    Login();
  } else if (page == tsOrganization) {
    ApplyOrganization(false);
    GoToOptions();
  } else if (page == tsDestination) {
    GoToPage(bgDestination->checkedId() == 1 ? tsOrvantPluginPlan : tsPeople);
  } else if (page == tsPeople) {
    GoToPage(tsCompanies);
  } else if (page == tsCompanies) {
    GoToPage(tsMarketingLists);
  } else if (page == tsMarketingLists) {
    GoToPage(tsMergePolicy);
  } else if (page == tsMergePolicy) {
    GoToPage(tsGeneralOptions);
  } else if (page == tsGeneralOptions) {
    Finish();
  } else if (page == tsOrvantPluginPlan) {
    GoToPage(tsOrvantPluginOptions);
  } else if (page == tsOrvantPluginOptions) {
    // A throw from the permission check propagates before Finish is reached.
    CheckOrvantExport();
    Finish();
  }
}

// Returns the environment entry at the combo's index, the first entry when the index is out of
// range (such as -1), and null only when there are no entries.
const TDynamicsCrmAuthMethodMeta* TDynamicsCRMSubwizard::SelectedAuthMethod() const {
  const auto& entries = GetDynamicsCrmEnvironment().AuthMethods();
  if (entries.empty()) return nullptr;
  const int index = cbAuthMethod->currentIndex();
  return index >= 0 && index < static_cast<int>(entries.size()) ? entries[static_cast<std::size_t>(index)].get()
                                                                  : entries.front().get();
}

// Fetches the connection for the current field values and the selected method's text, empty when
// there is none. When its corporate mode differs from the page's, the page stores it and calls
// NotifyStepChanged, since the step caption carries the corporate prefix.
TDynamicsCrmConnection* TDynamicsCRMSubwizard::GetConnection() {
  const TDynamicsCrmAuthMethodMeta* mode = SelectedAuthMethod();
  TDynamicsCrmConnection* connection = GetDynamicsCrmConnection(
      FromQString(ebServerURL->currentText()), FromQString(ebUsername->text()), FromQString(ebPassword->text()),
      mode && mode->AuthMethod ? mode->AuthMethod->Text : std::string());
  if (Corporate != connection->CorporateMode) {
    Corporate = connection->CorporateMode;
    NotifyStepChanged();
  }
  return connection;
}

// The Windows Live ID method calls EnsureSupportComponents before signing in. After SignIn fills
// the organization list, more than one entry shows the organization sheet; with one or none the
// organization is applied at once and the options follow.
void TDynamicsCRMSubwizard::Login() {
  const TDynamicsCrmAuthMethodMeta* mode = SelectedAuthMethod();
  if (mode && mode->AuthCode == acWindowsLiveID) EnsureSupportComponents();
  SignIn();
  if (cbOrganization->count() > 1) {
    GoToPage(tsOrganization);
  } else {
    ApplyOrganization(false);
    GoToOptions();
  }
}

void TDynamicsCRMSubwizard::SignIn() {
  // The callback uses these copies rather than reading the widgets.
  const TDynamicsCrmAuthMethodMeta* mode = SelectedAuthMethod();
  const std::string url = FromQString(ebServerURL->currentText()), userName = FromQString(ebUsername->text()),
                    password = FromQString(ebPassword->text()),
                    method = mode && mode->AuthMethod ? mode->AuthMethod->Text : std::string();
  TDynamicsCrmConnection* connection = nullptr;
  // A cancel (EAbort) passes through unchanged; any other failure is rethrown as ETovaConnector
  // naming the server URL and the original message.
  try {
    // The sign-in waits for the server off the main thread; the page then finds the connection
    // it made in the cache.
    WaitForServer("Logging in...", [&] { GetDynamicsCrmConnection(url, userName, password, method); });
    connection = GetConnection();
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& e) {
    throw ETovaConnector("An error occurred while attempting to connect to server " +
                         FromQString(ebServerURL->currentText()) + ":\r\n" + e.what());
  }
  cbOrganization->clear();
  int selected = -1;
  // Shows the friendly name when there is one and keeps the organization name as item data, which
  // ApplyOrganization reads.
  for (const auto& org : connection->Organizations) {
    cbOrganization->addItem(ToQString(org->FriendlyName.empty() ? org->OrganizationName : org->FriendlyName),
                            ToQString(org->OrganizationName));
    // A case-insensitive match with the remembered name selects the entry; with several matches
    // the last wins.
    if (SameText(org->OrganizationName, RememberedOrganization)) selected = cbOrganization->count() - 1;
  }
  // Without a match the first organization is chosen; with no organizations the index stays -1,
  // which IsPageComplete rejects.
  if (selected < 0 && cbOrganization->count() > 0) selected = 0;
  cbOrganization->setCurrentIndex(selected);
}

// Records the chosen organization's name, or an empty name when none is selected. Going back only
// records it; going forward also selects it on the connection and opens the service.
void TDynamicsCRMSubwizard::ApplyOrganization(bool GoingBack) {
  const int index = cbOrganization->currentIndex();
  RememberedOrganization = index >= 0 ? FromQString(cbOrganization->itemData(index).toString()) : std::string();
  if (GoingBack) return;
  TDynamicsCrmConnection* connection = GetConnection();
  connection->SelectOrganization(RememberedOrganization);
  connection->OpenService();
}

// Without the Orvant plugin the destination sheet is skipped and forced to the standard export, so
// SaveConfiguration writes the standard settings.
void TDynamicsCRMSubwizard::GoToOptions() {
  if (GetConnection()->OrvantPluginInfo->Available) {
    GoToPage(tsDestination);
  } else {
    bgDestination->button(0)->setChecked(true);
    GoToPage(tsPeople);
  }
}

// Rebuilds the tree from the connection's lists, sorted by a kind prefix plus upper-cased name:
// accounts and any other kind (A:) first, then contacts (C:), then leads (L:), alphabetic within
// each, equal keys keeping server order. A list is checked when its id matches any id in
// RememberedLists.
void TDynamicsCRMSubwizard::FillMarketingLists() {
  treeMarketingLists->clear();
  TDynamicsCrmConnection* connection = GetConnection();
  std::vector<std::pair<std::string, TDynamicsCrmMarketingList*>> sorted;
  for (const auto& list : connection->MarketingLists) {
    const char* prefix = list->MemberKind == mkContact ? "C:" : list->MemberKind == mkLead ? "L:" : "A:";
    sorted.emplace_back(prefix + UpperCase(list->ListName), list.get());
  }
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const std::vector<std::string> remembered = dynamicscrmpage::SplitIds(RememberedLists);
  for (const auto& entry : sorted) {
    // A named variable, not a structured binding: clang 14 does not let a lambda capture one.
    const TDynamicsCrmMarketingList* list = entry.second;
    auto* item = new QTreeWidgetItem(treeMarketingLists);
    const bool checked = std::any_of(remembered.begin(), remembered.end(),
                                     [&](const std::string& id) { return SameHexDigits(id, list->ListId); });
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    item->setText(1, ToQString(list->ListName));
    item->setText(2, ToQString(list->ListId));
    item->setIcon(1, TreeIcon(list->MemberKind == mkContact ? 0 : list->MemberKind == mkLead ? 2 : 1));
  }
}

// Joins the ids of checked lists with ';' in tree order, for example "x;y", or returns an empty
// string when none is checked; SplitIds reads this format back.
std::string TDynamicsCRMSubwizard::SelectedListIds() const {
  std::string ids;
  for (int i = 0; i < treeMarketingLists->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = treeMarketingLists->topLevelItem(i);
    if (item->checkState(0) != Qt::Checked) continue;
    if (!ids.empty()) ids += ";";
    ids += FromQString(item->text(2));
  }
  return ids;
}

// Sorts plans by upper-cased name and selects the first whose id matches RememberedPlan; with no
// match nothing is selected and the sheet stays incomplete.
void TDynamicsCRMSubwizard::FillOrvantPlans() {
  treeOrvantPlans->clear();
  TDynamicsCrmConnection* connection = GetConnection();
  std::vector<std::pair<std::string, TDynamicsCrmOrvantPluginPlan*>> sorted;
  for (const auto& plan : connection->OrvantPlans) sorted.emplace_back(UpperCase(plan->PlanName), plan.get());
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  QTreeWidgetItem* chosen = nullptr;
  for (const auto& [key, plan] : sorted) {
    auto* item = new QTreeWidgetItem(treeOrvantPlans);
    item->setText(0, ToQString(plan->PlanName));
    item->setText(1, ToQString(plan->PlanId));
    item->setIcon(0, TreeIcon(3));
    if (!chosen && SameHexDigits(plan->PlanId, RememberedPlan)) chosen = item;
  }
  if (chosen) {
    treeOrvantPlans->setCurrentItem(chosen);
    chosen->setSelected(true);
  }
}

// Returns the id of the first selected plan, or an empty string when none is selected.
std::string TDynamicsCRMSubwizard::SelectedPlanId() const {
  for (int i = 0; i < treeOrvantPlans->topLevelItemCount(); ++i)
    if (QTreeWidgetItem* item = treeOrvantPlans->topLevelItem(i); item->isSelected())
      return FromQString(item->text(1));
  return {};
}

// Fills the list with None at index 0, carrying no id, then each currency as its name, with the
// symbol in parentheses when there is one, sorted case-insensitively. A remembered id that matches
// selects that currency; an empty one selects the first real currency, and a non-empty one with no
// match leaves None. For example, with RememberedCurrency empty and two currencies, index 1 is
// chosen.
void TDynamicsCRMSubwizard::FillCurrencies() {
  TDynamicsCrmConnection* connection = GetConnection();
  std::vector<std::pair<std::string, std::string>> items;  // shown text, id
  for (const auto& c : connection->Currencies)
    items.emplace_back(c->CurrencySymbol.empty() ? c->CurrencyName : c->CurrencyName + " (" + c->CurrencySymbol + ")",
                       c->CurrencyId);
  std::stable_sort(items.begin(), items.end(),
                   [](const auto& a, const auto& b) { return LowerCase(a.first) < LowerCase(b.first); });
  cbDefaultCurrency->clear();
  cbDefaultCurrency->addItem("None");
  for (const auto& [text, id] : items) cbDefaultCurrency->addItem(ToQString(text), ToQString(id));
  const std::string remembered = Trim(RememberedCurrency);
  int selected = 0;
  for (int i = 1; i < cbDefaultCurrency->count(); ++i)
    if (!remembered.empty() && SameHexDigits(FromQString(cbDefaultCurrency->itemData(i).toString()), remembered)) {
      selected = i;
      break;
    }
  if (selected == 0 && remembered.empty() && cbDefaultCurrency->count() > 1) selected = 1;
  cbDefaultCurrency->setCurrentIndex(selected);
}

// Index 0 (None) or no selection gives "0"; otherwise the id kept as item data.
std::string TDynamicsCRMSubwizard::GetCurrencyId() const {
  const int index = cbDefaultCurrency->currentIndex();
  if (index <= 0) return "0";
  return FromQString(cbDefaultCurrency->itemData(index).toString());
}

// Exporting contacts (id 1) needs permission to create leads; reading plans is needed either way.
void TDynamicsCRMSubwizard::CheckOrvantExport() {
  const TDynamicsCrmOrvantPluginInfo& info = *GetConnection()->OrvantPluginInfo;
  if (bgOrvantRecordsToExport->checkedId() == 1 && !info.LeadEntity->CanCreate)
    throw ETovaConnector("You do not have sufficient permissions to export contacts.");
  if (!info.PlanEntity->CanRead) throw ETovaConnector(dynamicscrmpage::kPermissionText);
}

void TDynamicsCRMSubwizard::ClearListSelection() {
  for (int i = 0; i < treeMarketingLists->topLevelItemCount(); ++i)
    treeMarketingLists->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
}

// The current checks are saved first so the refill after reloading keeps them.
void TDynamicsCRMSubwizard::RefreshLists() {
  RememberedLists = SelectedListIds();
  GetConnection()->LoadMarketingLists();
  FillMarketingLists();
}

// The dialog starts with the member kind used last, which is then kept for the next new list. The
// new list's id is appended to the current checks so the refill shows it checked alongside them.
void TDynamicsCRMSubwizard::CreateNewList() {
  std::string name, purpose, description, source;
  TDynamicsCrmMemberKind kind = NewListMemberKind;
  if (!ShowNewMarketingListDialog(name, kind, purpose, description, source)) return;
  NewListMemberKind = kind;
  std::string id;
  GetConnection()->CreateMarketingList(name, kind, purpose, source, description, id);
  RememberedLists = SelectedListIds();
  if (!RememberedLists.empty()) RememberedLists += ";";
  RememberedLists += id;
  FillMarketingLists();
}

void TDynamicsCRMSubwizard::FocusPlans() {
  if (treeOrvantPlans->isVisible() && treeOrvantPlans->isEnabled()) treeOrvantPlans->setFocus();
}

// Permission is checked before a name is asked for, and a cancelled or blank name does nothing. A
// returned id becomes the remembered plan so the refill selects it, and focus returns to the tree
// when it can take it.
void TDynamicsCRMSubwizard::CreateNewPlan() {
  TDynamicsCrmConnection* connection = GetConnection();
  if (!connection->OrvantPluginInfo->PlanEntity->CanCreate)
    throw ETovaConnector("You do not have sufficient permissions to create new plans.");
  bool ok = false;
  const QString name =
      QInputDialog::getText(this, "Create a new plan", "Enter a name for the new plan", QLineEdit::Normal, "", &ok);
  if (!ok || Trim(FromQString(name)).empty()) return;
  std::string id;
  connection->CreateOrvantPlan(FromQString(name), id);
  if (!id.empty()) RememberedPlan = id;
  FillOrvantPlans();
  FocusPlans();
}

// Keeps the current selection across the reload.
void TDynamicsCRMSubwizard::RefreshPlans() {
  RememberedPlan = SelectedPlanId();
  GetConnection()->LoadOrvantPlans();
  FillOrvantPlans();
  FocusPlans();
}

// The lead topic applies to Leads and Automatic, ids 1 and 2.
void TDynamicsCRMSubwizard::UpdateLeadOptions() { dynamicscrmpage::EnableChildren(gbLeadOptions, bgContactExportMode->checkedId() != 0); }

// Also refreshes buttons because the companies sheet's completeness depends on this check box.
void TDynamicsCRMSubwizard::UpdateOpportunityOptions() {
  dynamicscrmpage::EnableChildren(gbOpportunityOptions, chkCreateOpportunities->isChecked());
  UpdateButtons();
}

void TDynamicsCRMSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TDynamicsCrmConfiguration*>(Configuration);
  if (!config) return;
  ebServerURL->setEditText(ToQString(config->ServerURL->Value));
  ebUsername->setText(ToQString(config->U->Value));
  ebPassword->setText(ToQString(config->P->Password));
  chkRememberPassword->setChecked(config->P->Remember);
  RememberedOrganization = config->OrganizationName->Value;
  const auto& entries = GetDynamicsCrmEnvironment().AuthMethods();
  // The auth method is matched case-insensitively by its text; the last matching entry wins, no
  // match means entry 0, and an empty combo gets -1.
  int mode = 0;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i]->AuthMethod && SameText(entries[i]->AuthMethod->Text, config->AuthMethod->GetAsString()))
      mode = static_cast<int>(i);
  cbAuthMethod->setCurrentIndex(cbAuthMethod->count() > 0 ? mode : -1);

  auto* exportConfig = dynamic_cast<TDynamicsCrmExportConfiguration*>(Configuration);
  if (!exportConfig) return;
  chkRememberLists->setChecked(exportConfig->MarketingLists->Remember);
  // Saved lists are restored only when they were remembered.
  RememberedLists = exportConfig->MarketingLists->Remember ? exportConfig->MarketingLists->Text : std::string();
  const std::string contactMode = exportConfig->ContactExportMode->GetAsString();
  // Leads maps to 1, Auto to 2 and anything else to Contacts at 0.
  const int modeId = SameText(contactMode, "Leads") ? 1 : SameText(contactMode, "Auto") ? 2 : 0;
  bgContactExportMode->button(modeId)->setChecked(true);
  UpdateLeadOptions();
  // The lead topic is shown only when leads can be created.
  ebLeadTopic->setEditText(modeId == 0 ? QString() : ToQString(exportConfig->LeadTopic->Value));
  chkCreateOpportunities->setChecked(exportConfig->CreateOpportunities->Value);
  UpdateOpportunityOptions();
  ebOpportunityTopic->setEditText(chkCreateOpportunities->isChecked() ? ToQString(exportConfig->OpportunityTopic->Value)
                                                                      : QString());
  // Currency and plan are only remembered here; they are selected when their sheets are filled.
  RememberedCurrency = exportConfig->DefaultCurrency->Value;
  // NoCheck, KeepExisting and Overwrite select their buttons; anything else selects Create new.
  const std::string policy = exportConfig->MergePolicy->GetAsString();
  (SameText(policy, "NoCheck")        ? rbNoCheck
   : SameText(policy, "KeepExisting") ? rbMergeKeepExisting
   : SameText(policy, "Overwrite")    ? rbMergeOverwrite
                                      : rbCreateNew)
      ->setChecked(true);
  bgDestination->button(exportConfig->OrvantPluginMode->Value ? 1 : 0)->setChecked(true);
  bgOrvantRecordsToExport->button(exportConfig->OrvantPluginExportContacts->Value ? 1 : 0)->setChecked(true);
  RememberedPlan = exportConfig->OrvantPluginPlan->Value;
}

// Connection settings are always written, the auth method only when an entry with a method is
// selected. For an export configuration, the Orvant mode writes only the plan fields and the
// standard mode only the list, contact, topic and merge fields, leaving the other side's fields as
// they were; the currency is written in both.
void TDynamicsCRMSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TDynamicsCrmConfiguration*>(Configuration);
  if (!config) return;
  config->ServerURL->Value = FromQString(ebServerURL->currentText());
  config->U->Value = FromQString(ebUsername->text());
  config->P->Password = FromQString(ebPassword->text());
  config->P->Remember = chkRememberPassword->isChecked();
  config->OrganizationName->Value = RememberedOrganization;
  if (const TDynamicsCrmAuthMethodMeta* mode = SelectedAuthMethod(); mode && mode->AuthMethod)
    config->AuthMethod->SetAsString(mode->AuthMethod->Text);

  auto* exportConfig = dynamic_cast<TDynamicsCrmExportConfiguration*>(Configuration);
  if (!exportConfig) return;
  const bool plan = bgDestination->checkedId() == 1;
  exportConfig->OrvantPluginMode->Value = plan;
  if (plan) {
    exportConfig->OrvantPluginPlan->Value = RememberedPlan;
    exportConfig->OrvantPluginExportContacts->Value = bgOrvantRecordsToExport->checkedId() == 1;
  } else {
    exportConfig->MarketingLists->Text = RememberedLists;
    exportConfig->MarketingLists->Remember = chkRememberLists->isChecked();
    const int modeId = bgContactExportMode->checkedId();
    exportConfig->ContactExportMode->SetAsString(modeId == 1 ? "Leads" : modeId == 2 ? "Auto" : "Contacts");
    // Topics are cleared when their option is off, so a later load shows them empty.
    exportConfig->LeadTopic->Value = modeId == 0 ? std::string() : FromQString(ebLeadTopic->currentText());
    exportConfig->CreateOpportunities->Value = chkCreateOpportunities->isChecked();
    exportConfig->OpportunityTopic->Value =
        chkCreateOpportunities->isChecked() ? FromQString(ebOpportunityTopic->currentText()) : std::string();
    exportConfig->MergePolicy->SetAsString(rbNoCheck->isChecked()             ? "NoCheck"
                                           : rbMergeKeepExisting->isChecked() ? "KeepExisting"
                                           : rbMergeOverwrite->isChecked()    ? "Overwrite"
                                                                              : "CreateNew");
  }
  exportConfig->DefaultCurrency->Value = RememberedCurrency;
}
