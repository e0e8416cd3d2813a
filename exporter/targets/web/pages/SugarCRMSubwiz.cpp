/*
 * Builds the SugarCRM page: login with a connection test, module, lead options for Leads only,
 * description, advanced options, and a grid of custom field values with a per-field value history
 * kept under the user's registry. A target list sheet exists, but no step leads to it. GetSession
 * signs in once and caches FSession until the user goes back from the module step. Custom values
 * travel as key=value lines in FCustomValues: from the configuration into the grid's memory table,
 * and back out through CollectCustomFieldValues. FormCreate has to run before the grid's history
 * or table hooks are used.
 */
#include "exporter/targets/web/pages/SugarCRMSubwiz.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "components/base/process/kvrSysUtils.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/core/XELTTargetHooks.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/web/Tova_SugarCRM.h"
#include "exporter/targets/web/Tova_SugarCRMProspectLists.h"
#include "exporter/targets/web/pages/BatchDescriptionSheet.h"
#include "platform/mainthread.h"
#include "platform/registry.h"
#include "ui/kvrAsyncModal.h"
#include "ui/kvrMemTableModel.h"
#include "ui/uiStrings.h"

namespace {

// Entries kept for the URL and description histories and for each custom field's value history.
constexpr int kHistoryCount = 24;
// Widths of the grid's table fields; keys and labels are cut to them when rows are filled.
constexpr int kKeyWidth = 32;
constexpr int kLabelWidth = 32;
constexpr int kValueWidth = 64;
// Shared by the custom field and target list sheets, which both may be passed with Next.
const char* const kOptionalStep = "This step is optional, so you may ignore it if you wish and click Next.";

// These sheets keep a narrower margin on the left and right.
QWidget* AddTab(QStackedWidget* Pages, const char* Name) {
  QWidget* tab = pagekit::AddSheet(Pages, Name);
  tab->layout()->setContentsMargins(12, 12, 12, 12);
  return tab;
}

QLabel* AddLabel(QWidget* Sheet, const char* Text, bool Bold = false) {
  QLabel* label = pagekit::AddNote(Sheet, Text);
  if (Bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  return label;
}

QGroupBox* RadioGroup(QWidget* Sheet, const char* Name, const char* Caption, std::initializer_list<const char*> Items,
                      QRadioButton** Buttons, int Preset) {
  return pagekit::AddNamed(Sheet, pagekit::NewRadioGroup(Sheet, Name, Caption, Items, Preset, Buttons), Name);
}

// Returns the first checked button's index, or -1 when none of the first Count is checked.
int CheckedIndex(QRadioButton* const* Buttons, int Count) {
  for (int i = 0; i < Count; ++i)
    if (Buttons[i]->isChecked()) return i;
  return -1;
}

// The grid's field label is shown only; the value takes edits.
class TCustomFieldsModel : public TMemTableModel {
public:
  using TMemTableModel::TMemTableModel;
  Qt::ItemFlags flags(const QModelIndex& Index) const override {
    Qt::ItemFlags f = TMemTableModel::flags(Index);
    // Column 0 is FieldLabel under SetColumns, so the label stays read-only while the value column
    // takes edits.
    if (Index.column() == 0) f &= ~Qt::ItemIsEditable;
    return f;
  }
};

// The value editor: a drop-down of the field's recent values that also takes a new one.
class TValueDelegate : public QStyledItemDelegate {
public:
  TValueDelegate(TSugarCRMSubwizard* Page, QObject* Parent) : QStyledItemDelegate(Parent), FPage(Page) {}
  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem&, const QModelIndex& Index) const override {
    // The table follows the row being edited, so the drop-down shows that field's history.
    const memtable::TBookmark mark = FPage->CustomFieldsModel->BookmarkOf(Index);
    if (FPage->tblCustomFields.BookmarkValid(mark)) FPage->tblCustomFields.GotoBookmark(mark);
    auto* combo = new QComboBox(Parent);
    combo->setEditable(true);
    // NoInsert keeps typed text out of the drop-down's items; the typed text still reaches the
    // model through currentText in setModelData.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(FPage->ValueItems());
    // The editor takes no more characters than BeforePost would keep.
    combo->lineEdit()->setMaxLength(kValueWidth);
    return combo;
  }
  void setEditorData(QWidget* Editor, const QModelIndex& Index) const override {
    static_cast<QComboBox*>(Editor)->setEditText(Index.data(Qt::EditRole).toString());
  }
  void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override {
    Model->setData(Index, static_cast<QComboBox*>(Editor)->currentText(), Qt::EditRole);
  }

private:
  TSugarCRMSubwizard* FPage;
};

// What the connection test's worker touches: its own copies, so a closed page or an abandoned
// test leaves it nothing to reach.
class TConnectionTestContext : public TObject {
public:
  std::string URL, UserName, Password;
};

}  // namespace

TSugarCRMSubwizard::TSugarCRMSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  pcMain = pagekit::AddPageControl(this, "SugarCRMSubwizard");

  tsLogin = AddTab(pcMain, "tsLogin");
  AddLabel(tsLogin, "Please enter the URL you use to access SugarCRM, and your username and password.");
  AddLabel(tsLogin, "URL:");
  ebURL = pagekit::AddNamed(tsLogin, pagekit::NewHistoryCombo(tsLogin), "ebURL");
  // AddLoginColumn's other returned controls are not needed on this sheet.
  std::tie(std::ignore, ebUsername, std::ignore, ebPassword, chkRememberPassword) =
      pagekit::AddLoginColumn(tsLogin, pagekit::SheetLayout(tsLogin), nullptr, nullptr, "&Remember password", true);
  actTestConnection = new QAction("Test Connection", this);
  actTestConnection->setObjectName("actTestConnection");
  btnTestConnection =
      pagekit::AddNamed(tsLogin, new QPushButton(actTestConnection->text(), tsLogin), "btnTestConnection");
  pagekit::SheetLayout(tsLogin)->addStretch(1);

  tsModule = AddTab(pcMain, "tsModule");
  AddLabel(tsModule, "Select module to export to:");
  cbModule = pagekit::AddNamed(tsModule, new QComboBox(tsModule), "cbModule");
  pagekit::SheetLayout(tsModule)->addStretch(1);

  tsLeadOptions = AddTab(pcMain, "tsLeadOptions");
  rgLeadCreateOptions = RadioGroup(tsLeadOptions, "rgLeadCreateOptions", "Create records for:",
                                   {"Leads and accounts", "Leads only"}, rbLeadCreate, 0);
  pagekit::SheetLayout(tsLeadOptions)->addStretch(1);

  tsDescription = AddTab(pcMain, "tsDescription");
  std::tie(ebDescription, chkRememberDescription) =
      AddBatchDescription(tsDescription, "Description (optional):", "ebDescription", "chkRememberDescription");
  pagekit::SheetLayout(tsDescription)->addStretch(1);

  tsOptions = AddTab(pcMain, "tsOptions");
  rgCompanyAddress = RadioGroup(tsOptions, "rgCompanyAddress", "Account addresses get mapped to:",
                                {"Shipping Address", "Billing Address", "Both"}, rbCompanyAddress, 2);
  rgDuplicateCheckLevel = RadioGroup(tsOptions, "rgDuplicateCheckLevel", "Duplicate checking level",
                                     {"Standard (recommended)", "Minimal"}, rbDuplicateCheckLevel, 0);
  pagekit::SheetLayout(tsOptions)->addStretch(1);

  tsCustomFields = AddTab(pcMain, "tsCustomFields");
  AddLabel(tsCustomFields, kOptionalStep, true);
  AddLabel(tsCustomFields,
           "If there are custom fields you would like to set values for, specify the values in the grid below.  All "
           "exported records will be given the values specified.");
  tblCustomFields.AddFieldDef("FieldName", ftString, kKeyWidth);
  tblCustomFields.AddFieldDef("FieldLabel", ftString, kLabelWidth);
  tblCustomFields.AddFieldDef("FieldValue", ftString, kValueWidth);
  tblCustomFields.Open();
  // The model shows the label and value columns, while FieldName stays in the table for lookups
  // and saving.
  CustomFieldsModel = new TCustomFieldsModel(&tblCustomFields, this);
  CustomFieldsModel->SetColumns({"FieldLabel", "FieldValue"});
  CustomFieldsModel->setHeaderData(0, Qt::Horizontal, "Field Name");
  CustomFieldsModel->setHeaderData(1, Qt::Horizontal, "Value");
  CustomFieldsModel->SetEditable(true);
  gridCustomFields = pagekit::AddNamed(tsCustomFields, new QTableView(tsCustomFields), "gridCustomFields");
  gridCustomFields->setModel(CustomFieldsModel);
  // Only the value column gets the history drop-down.
  gridCustomFields->setItemDelegateForColumn(1, new TValueDelegate(this, gridCustomFields));
  gridCustomFields->setSortingEnabled(false);
  gridCustomFields->horizontalHeader()->setSectionsMovable(false);
  gridCustomFields->horizontalHeader()->setStretchLastSection(true);
  gridCustomFields->verticalHeader()->hide();
  gridCustomFields->setSelectionBehavior(QAbstractItemView::SelectRows);
  gridCustomFields->setSelectionMode(QAbstractItemView::SingleSelection);
  // Editing starts on any click or key, so the user can type straight into a value cell.
  gridCustomFields->setEditTriggers(QAbstractItemView::AllEditTriggers);
  chkRememberCustomFieldsSetup = pagekit::AddNamed(
      tsCustomFields, new QCheckBox("&Remember this for every export", tsCustomFields), "chkRememberCustomFieldsSetup");
  actClearAllCustom = new QAction("&Clear All", this);
  actClearAllCustom->setObjectName("actClearAllCustom");
  btnClearAllCustom = pagekit::AddNamed(tsCustomFields, new QPushButton(actClearAllCustom->text(), tsCustomFields),
                                        "btnClearAllCustom");

  tsTargetLists = AddTab(pcMain, "tsTargetLists");
  AddLabel(tsTargetLists, kOptionalStep, true);
  AddLabel(tsTargetLists,
           "Please select any Target Lists you would like to assign your items to.  You may select multiple Target "
           "Lists.  Click \"Refresh\" to fetch the available lists from your server.");
  chkTargetListsMineOnly =
      pagekit::AddNamed(tsTargetLists, new QCheckBox("Show only my items", tsTargetLists), "chkTargetListsMineOnly");
  lbTargetLists = pagekit::AddNamed(tsTargetLists, new QListWidget(tsTargetLists), "lbTargetLists");
  lbTargetLists->setSelectionMode(QAbstractItemView::MultiSelection);
  auto* buttons = new QHBoxLayout;
  btnTargetListsRefresh = new QPushButton("R&efresh", tsTargetLists);
  btnTargetListsClear = new QPushButton("&Clear Selection", tsTargetLists);
  btnTargetListsCreateNew = new QPushButton("Create &New...", tsTargetLists);
  for (QPushButton* b : {btnTargetListsRefresh, btnTargetListsClear, btnTargetListsCreateNew}) buttons->addWidget(b);
  pagekit::SheetLayout(tsTargetLists)->addLayout(buttons);
  lblTargetListsStatus =
      pagekit::AddNamed(tsTargetLists, new QLabel("No items selected", tsTargetLists), "lblTargetListsStatus");
  chkRememberTargetLists = pagekit::AddNamed(
      tsTargetLists, new QCheckBox("&Remember this for every export", tsTargetLists), "chkRememberTargetLists");

  // A button's error is the user's to see; it must not leave the event loop.
  auto guarded = [](auto Handler) {
    // Only std::exception is turned into a message box; anything else still leaves the handler.
    return [Handler] {
      try {
        Handler();
      } catch (const std::exception& e) {
        ShowErrorBox(e.what());
      }
    };
  };
  connect(btnTestConnection, &QPushButton::clicked, actTestConnection, &QAction::trigger);
  connect(actTestConnection, &QAction::triggered, this, guarded([this] { actTestConnectionExecute(); }));
  connect(btnClearAllCustom, &QPushButton::clicked, actClearAllCustom, &QAction::trigger);
  connect(actClearAllCustom, &QAction::triggered, this, guarded([this] { actClearAllCustomExecute(); }));
  connect(btnTargetListsRefresh, &QPushButton::clicked, this, guarded([this] { actTargetListsRefreshExecute(); }));
  connect(btnTargetListsClear, &QPushButton::clicked, this, guarded([this] { actTargetListsClearExecute(); }));
  connect(btnTargetListsCreateNew, &QPushButton::clicked, this, guarded([this] { acTargetListsCreateNewExecute(); }));
  // Selection changes only update the count label, so they need no guard.
  connect(lbTargetLists, &QListWidget::itemSelectionChanged, this, [this] { lbTargetListsClick(); });
  connect(chkTargetListsMineOnly, &QCheckBox::toggled, this, guarded([this] { chkTargetListsMineOnlyClick(); }));
  // EditBoxChange.
  connect(ebUsername, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  connect(ebURL, &QComboBox::editTextChanged, this, [this] { UpdateButtons(); });
  connect(cbModule, &QComboBox::currentTextChanged, this, [this] { UpdateButtons(); });
  connect(gridCustomFields->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& Current) {
            const memtable::TBookmark mark = CustomFieldsModel->BookmarkOf(Current);
            // Keeps the table's current record on the grid's current row; a row with no valid
            // bookmark leaves the table where it was.
            if (tblCustomFields.BookmarkValid(mark)) tblCustomFields.GotoBookmark(mark);
          });
}

TSugarCRMSubwizard::~TSugarCRMSubwizard() {
  // The hooks capture this and the model points at the table, so both links are cut before the
  // member table is destroyed.
  tblCustomFields.AfterPost = nullptr;
  tblCustomFields.AfterScroll = nullptr;
  tblCustomFields.BeforePost = nullptr;
  CustomFieldsModel->SetTable(nullptr);
}

void TSugarCRMSubwizard::FormCreate() {
  TcxPageControlSubwizard::FormCreate();
  // The histories exist only from here on, so FieldHistory and the registry code depend on
  // FormCreate having run.
  FHistories = std::make_unique<THashTable>(147);
  // Values are kept to the width the grid shows.
  tblCustomFields.BeforePost = [](memtable::TMemTable& T) {
    memtable::TField& value = T.FieldByName("FieldValue");
    const std::string text = value.AsString();
    // Example: a 70-character value is posted as its first 64 characters.
    if (static_cast<int>(text.size()) > kValueWidth) value.SetAsString(text.substr(0, kValueWidth));
  };
  tblCustomFields.AfterPost = [this](memtable::TMemTable&) { tblCustomFieldsAfterPost(); };
  tblCustomFields.AfterScroll = [this](memtable::TMemTable&) { tblCustomFieldsAfterScroll(); };
}

template <class F>
void TSugarCRMSubwizard::Busy(const char*, F&& Call) {
  PushCursor(crHourGlass);
  try {
    Call();
  } catch (...) {
    // The cursor is popped on the failing path too, before the exception goes on.
    PopCursor();
    throw;
  }
  PopCursor();
}

// ---- Steps ----------------------------------------------------------------------------------------

void TSugarCRMSubwizard::AfterLoaded() {
  TcxPageControlSubwizard::AfterLoaded();
  // Both edits get a 24-entry history.
  RegisterHistoryControl(ebURL, "URL", kHistoryCount);
  RegisterHistoryControl(ebDescription, "Description", kHistoryCount);
}

void TSugarCRMSubwizard::Start() {
  ResetPages();
  ShowPage(tsLogin);
}

bool TSugarCRMSubwizard::IsPageComplete(QWidget* Page) {
  // The password may be blank; the module step needs a chosen module.
  if (Page == tsLogin) return IsNotBlank(pagekit::TextOf(ebURL)) && IsNotBlank(pagekit::TextOf(ebUsername));
  if (Page == tsModule) return cbModule->currentIndex() >= 0;
  return true;
}

std::string TSugarCRMSubwizard::GetStepDescription() {
  QWidget* page = CurrentPage();
  if (page == tsLogin) return "Login";
  if (page == tsModule) return "Specify target module";
  if (page == tsLeadOptions) return "Lead creation options";
  if (page == tsDescription) return "Specify export description";
  if (page == tsOptions) return "Advanced options";
  if (page == tsCustomFields) return "Specify custom fields (optional)";
  return std::string();
}

void TSugarCRMSubwizard::NextPage() {
  QWidget* page = CurrentPage();
  if (page == tsLogin) {
    // An error leaves the user here; the wizard shows it.
    Busy("", [this] { CheckExportAllowed(); });
    Busy("", [this] { LoadModules(); });
    OpenTargetListCache();
    GoToPage(tsModule);
  } else if (page == tsModule) {
    // Only the exact text "Leads" shows the lead options; other modules go straight to the
    // description.
    GoToPage(pagekit::TextOf(cbModule) == "Leads" ? tsLeadOptions : tsDescription);
  } else if (page == tsLeadOptions) {
    GoToPage(tsDescription);
  } else if (page == tsDescription || page == tsTargetLists) {
    GoToPage(tsOptions);
  } else if (page == tsOptions) {
    FillCustomFieldGrid();
    // A module with no custom fields finishes at the options step instead of showing an empty
    // grid.
    if (FHasCustomFields) GoToPage(tsCustomFields);
    else Finish();
  } else if (page == tsCustomFields) {
    // Values are gathered from the grid before finishing, so SaveConfiguration sees the last
    // edits.
    CollectCustomFieldValues();
    Finish();
  }
}

void TSugarCRMSubwizard::AutoAdvance() {
  ResetPages();
  ShowPage(tsLogin);
  // Runs unattended only with a remembered password and a complete login; otherwise the user
  // starts at the login.
  if (!chkRememberPassword->isChecked() || !IsPageComplete(tsLogin)) return;
  try {
    Busy("", [this] { LoadModules(); });
  } catch (const std::exception&) {
    // Any std::exception from the login or module load ends the unattended run on the login step.
    return;  // the run stops on the login step
  }
  GoToPage(tsModule);
  // With no modules the run stays on the module step.
  if (cbModule->currentIndex() < 0) return;
  if (pagekit::TextOf(cbModule) == "Leads") GoToPage(tsLeadOptions);
  GoToPage(tsDescription);
  // Example: with remember off, a description of "Q3" stops here for the user, while a blank one
  // goes on.
  if (!chkRememberDescription->isChecked() && !IsBlank(pagekit::TextOf(ebDescription))) return;
  GoToPage(tsOptions);
  FillCustomFieldGrid();
  if (!FHasCustomFields) {
    Finish();
    return;
  }
  GoToPage(tsCustomFields);
  // Finishes when the setup is remembered or no values are stored; otherwise the user stays on the
  // grid.
  if (chkRememberCustomFieldsSetup->isChecked() || FCustomValues.Count() == 0) Finish();
}

void TSugarCRMSubwizard::PageEnter(QWidget* Page, bool GoingBack) {
  TcxPageControlSubwizard::PageEnter(Page, GoingBack);
  if (Page == tsCustomFields && gridCustomFields->isVisible()) FocusValueColumn();
}

void TSugarCRMSubwizard::PageLeave(QWidget* Page, bool GoingBack) {
  TcxPageControlSubwizard::PageLeave(Page, GoingBack);
  // Only backward leaves need work; forward moves are handled in NextPage.
  if (!GoingBack) return;
  if (Page == tsModule) {
    // The module is kept for LoadModules to reselect on the next visit.
    if (!pagekit::TextOf(cbModule).empty()) FChosenModule = pagekit::TextOf(cbModule);
    // The next visit signs in with whatever the login step then holds.
    FSession = nullptr;
  } else if (Page == tsCustomFields) {
    // Going back keeps the grid's edits, so FillCustomFieldGrid can show them again on return.
    CollectCustomFieldValues();
  }
}

void TSugarCRMSubwizard::ResolveFocusControl(QWidget* Page, QWidget*& Control) {
  TcxPageControlSubwizard::ResolveFocusControl(Page, Control);
  if (Page == tsLogin) {
    // Skips filled fields: with a URL and a user name the password gets focus, and with only a URL
    // the user name does.
    if (Control == ebURL && IsNotBlank(pagekit::TextOf(ebURL)))
      Control = IsNotBlank(pagekit::TextOf(ebUsername)) ? static_cast<QWidget*>(ebPassword) : ebUsername;
  } else if (Page == tsCustomFields) {
    // The base choice is dropped; the grid is focused later and the value cell after that.
    Control = nullptr;
    FocusControlLater(gridCustomFields);
    // After the grid has taken the focus: its value column.
    QPointer<TSugarCRMSubwizard> self(this);
    // Posted so it runs after the grid has focus; the QPointer turns the call into nothing if the
    // page is gone.
    mainthread::Post([self] {
      if (self) self->FocusValueColumn();
    });
  }
}

void TSugarCRMSubwizard::FocusValueColumn() {
  if (!gridCustomFields->isVisible()) return;
  QModelIndex current = gridCustomFields->currentIndex();
  // Keeps the current row, or uses row 0 when none is current; an empty grid gives an invalid
  // index and no change.
  const int row = current.isValid() ? current.row() : 0;
  const QModelIndex value = CustomFieldsModel->index(row, 1);
  if (value.isValid()) gridCustomFields->setCurrentIndex(value);
}

// ---- Session and lists ----------------------------------------------------------------------------

TSugarCRMSession* TSugarCRMSubwizard::GetSession() {
  // The first call signs in with the login fields as they stand then, and later calls reuse that
  // session until PageLeave clears it.
  if (FSession) return FSession;
  const std::string url = pagekit::TextOf(ebURL), userName = pagekit::TextOf(ebUsername), password = pagekit::TextOf(ebPassword);
  TSugarCRMSession* session = nullptr;
  WaitForServer("Logging in...", [&] { session = GetSugarCRMSession(url, userName, password); });
  FSession = session;
  return FSession;
}

void TSugarCRMSubwizard::CheckExportAllowed() {
  TSugarCRMSession* session = GetSession();
  // Only a set limit of zero blocks; a page with no limit, or a nonzero one, goes on.
  if (session->HasExportLimit && session->ExportLimit == 0)
    throw ETovaConnector(
        "Exporting to this database is prohibited for this user.\rPlease see your SugarCRM administrator.");
}

void TSugarCRMSubwizard::LoadModules() {
  TSugarCRMSession* session = GetSession();
  cbModule->clear();
  int chosen = -1;
  for (int i = 0; i < session->Modules.Count(); ++i) {
    cbModule->addItem(ToQString(session->Modules.Strings(i)));
    // Example: a stored " leads " matches "Leads" because both are trimmed and compared without
    // case; the first match wins.
    if (chosen < 0 && SameText(Trim(session->Modules.Strings(i)), Trim(FChosenModule))) chosen = i;
  }
  // Without a match the first module is chosen; an empty list leaves -1, so the module step stays
  // incomplete.
  if (chosen < 0 && cbModule->count() > 0) chosen = 0;
  cbModule->setCurrentIndex(chosen);
}

std::string TSugarCRMSubwizard::HistoryKeyOf(const std::string& FieldKey) const {
  // Example: a field key "Leads:rating_c" is kept under HistoryKey + "\CustomFieldLeads:rating_c".
  return HistoryKey + "\\CustomField" + FieldKey;
}

TCustomFieldHistoryNode* TSugarCRMSubwizard::FieldHistory(const std::string& Key) const {
  return static_cast<TCustomFieldHistoryNode*>(FHistories->FindNode(Key));
}

void TSugarCRMSubwizard::FillCustomFieldGrid() {
  const std::string moduleKey = UpperCase(pagekit::TextOf(cbModule));
  tblCustomFields.EmptyTable();
  struct TRow {
    std::string Key, Label;
  };
  std::vector<TRow> rows;
  TSugarCRMSession* session = GetSession();
  for (int i = 0; i < session->CustomFieldDefs.Count(); ++i) {
    const std::string def = session->CustomFieldDefs.Strings(i);
    const std::size_t bar = def.find('|');
    // Example: "Leads:rating_c|Rating" gives key "Leads:rating_c", module "Leads" and the shown
    // label "Leads:Rating". With no '|' the key is used as the label.
    const std::string key = def.substr(0, bar);
    const std::string label = bar == std::string::npos ? std::string() : def.substr(bar + 1);
    const std::size_t colon = key.find(':');
    const std::string module = colon == std::string::npos ? std::string() : key.substr(0, colon);
    const std::string upper = UpperCase(module);
    // Fields of the chosen module and of Accounts are kept; a key without ':' has an empty module
    // and is dropped.
    if (upper != moduleKey && upper != "ACCOUNTS") continue;
    rows.push_back({key, label.empty() ? key : module + ":" + label});
  }
  std::stable_sort(rows.begin(), rows.end(), [](const TRow& a, const TRow& b) {
    // Ordered by shown label, then by key when labels tie.
    return a.Label != b.Label ? a.Label < b.Label : a.Key < b.Key;
  });
  FHasCustomFields = !rows.empty();

  FHistories->Clear();
  if (!HistoryKey.empty()) {
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_CURRENT_USER);
    for (const TRow& row : rows) {
      // A key already loaded, or one with no registry entry, is skipped; such a field starts with
      // an empty history.
      if (FHistories->FindNode(row.Key) || !reg.OpenKeyReadOnly(HistoryKeyOf(row.Key))) continue;
      auto node = std::make_unique<TCustomFieldHistoryNode>();
      ReadRegistryStringList(reg, node->Values);
      reg.CloseKey();
      FHistories->AddNode(row.Key, std::move(node));
    }
  }

  tblCustomFields.DisableControls();
  for (const TRow& row : rows) {
    tblCustomFields.Append();
    tblCustomFields.FieldByName("FieldName").SetAsString(row.Key.substr(0, kKeyWidth));
    tblCustomFields.FieldByName("FieldLabel").SetAsString(row.Label.substr(0, kLabelWidth));
    for (int i = 0; i < FCustomValues.Count(); ++i) {
      const std::string line = FCustomValues.Strings(i);
      const std::size_t eq = line.find('=');
      // Stored lines are matched against the key as cut to 32 characters; if several lines match,
      // the last one gives the value.
      if (eq != std::string::npos && line.substr(0, eq) == row.Key.substr(0, kKeyWidth))
        tblCustomFields.FieldByName("FieldValue").SetAsString(line.substr(eq + 1));
    }
    tblCustomFields.Post();
  }
  tblCustomFields.EnableControls();
  CustomFieldsModel->Reload();
  tblCustomFields.First();
  // The table sits on the first row after the refill, so the drop-down list is rebuilt for that
  // field.
  tblCustomFieldsAfterScroll();
  const QModelIndex first = CustomFieldsModel->FirstRecordIndex();
  if (first.isValid()) gridCustomFields->setCurrentIndex(first);
}

void TSugarCRMSubwizard::CollectCustomFieldValues() {
  FCustomValues.Clear();
  for (int row = 0; row < CustomFieldsModel->rowCount(); ++row) {
    const QModelIndex index = CustomFieldsModel->index(row, 0);
    // Values are trimmed and blanks dropped. Example: "  West " is kept as "key=West", and "   "
    // adds no line.
    const std::string value = Trim(CustomFieldsModel->Text(index, "FieldValue"));
    if (!value.empty()) FCustomValues.Add(CustomFieldsModel->Text(index, "FieldName") + "=" + value);
  }
}

void TSugarCRMSubwizard::tblCustomFieldsAfterPost() {
  // Posts made outside the custom field step are not counted as history; this covers the rows
  // FillCustomFieldGrid appends from the options step.
  if (CurrentPage() != tsCustomFields) return;
  const std::string value = tblCustomFields.FieldByName("FieldValue").AsString();
  if (value.empty()) return;
  const std::string key = tblCustomFields.FieldByName("FieldName").AsString();
  TCustomFieldHistoryNode* node = FieldHistory(key);
  if (!node) {
    auto fresh = std::make_unique<TCustomFieldHistoryNode>();
    node = fresh.get();
    FHistories->AddNode(key, std::move(fresh));
  }
  int at = -1;
  for (int i = 0; i < node->Values.Count() && at < 0; ++i)
    if (SameText(node->Values.Strings(i), value)) at = i;
  // Most recent first, with the stored spelling kept. Example: history [a, b, c] and a post of "B"
  // find b at 1, giving [b, a, c]. A match at 0 changes nothing, and a new value goes in front.
  if (at > 0) {
    const std::string kept = node->Values.Strings(at);
    node->Values.Delete(at);
    node->Values.Insert(0, kept);
  } else if (at < 0) {
    node->Values.Insert(0, value);
  }
  // Rebuilds the drop-down items so the current field's list shows the change.
  tblCustomFieldsAfterScroll();
}

void TSugarCRMSubwizard::tblCustomFieldsAfterScroll() {
  FValueItems.clear();
  // An empty table leaves the drop-down list empty.
  if (tblCustomFields.Eof() && tblCustomFields.RecordCount() == 0) return;
  if (TCustomFieldHistoryNode* node = FieldHistory(tblCustomFields.FieldByName("FieldName").AsString()))
    for (int i = 0; i < node->Values.Count(); ++i) FValueItems << ToQString(node->Values.Strings(i));
}

void TSugarCRMSubwizard::actClearAllCustomExecute() {
  // Clearing the stored lines first lets the refill show every value blank.
  FCustomValues.Clear();
  FillCustomFieldGrid();
}

void TSugarCRMSubwizard::SaveHistory() {
  TcxPageControlSubwizard::SaveHistory();
  // Nothing is written without a history key or before FormCreate has made the histories.
  if (HistoryKey.empty() || !FHistories) return;
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  FHistories->ResetIteration();
  while (auto* node = static_cast<TCustomFieldHistoryNode*>(FHistories->NextNode())) {
    // Keys are created when missing; a key that cannot be opened is skipped, and the rest are
    // still written.
    if (!reg.OpenKey(HistoryKeyOf(node->Key), true)) continue;
    // Each field keeps at most 24 values.
    WriteRegistryStringList(reg, node->Values, kHistoryCount);
    reg.CloseKey();
  }
}

// ---- Configuration ----------------------------------------------------------------------------------

void TSugarCRMSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TSugarCRMConfiguration*>(Configuration);
  if (!config) return;
  ebURL->setEditText(ToQString(config->URL->Value));
  ebUsername->setText(ToQString(config->U->Value));
  ebPassword->setText(ToQString(config->P->Password));
  chkRememberPassword->setChecked(config->P->Remember);
  auto* exportConfig = dynamic_cast<TSugarCRMExportConfiguration*>(Configuration);
  if (!exportConfig) return;
  ebDescription->setEditText(ToQString(exportConfig->BatchDescription->Text));
  chkRememberDescription->setChecked(exportConfig->BatchDescription->Remember);
  FChosenModule = exportConfig->TargetModule->Value;
  const std::string address = UpperCase(Trim(exportConfig->CompanyAddressTarget->Value));
  // "SHIPPING" selects 0, "BILLING" selects 1, and any other text, including empty, selects Both.
  rbCompanyAddress[address == "SHIPPING" ? 0 : address == "BILLING" ? 1 : 2]->setChecked(true);
  chkRememberCustomFieldsSetup->setChecked(exportConfig->RememberCustomFieldSetup->Value);
  FCustomValues.Assign(&exportConfig->CustomFields->Items);
  // Only "No accounts", in any case and trimmed, selects Leads only.
  rbLeadCreate[UpperCase(Trim(exportConfig->LeadCreate->Value)) == "NO ACCOUNTS" ? 1 : 0]->setChecked(true);
  rbDuplicateCheckLevel[IsMinimalDuplicateCheck(exportConfig->DuplicateCheckLevel->Value) ? 1 : 0]->setChecked(true);
}

void TSugarCRMSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TSugarCRMConfiguration*>(Configuration);
  if (!config) return;
  config->URL->Value = pagekit::TextOf(ebURL);
  config->U->Value = pagekit::TextOf(ebUsername);
  config->P->Password = pagekit::TextOf(ebPassword);
  config->P->Remember = chkRememberPassword->isChecked();
  auto* exportConfig = dynamic_cast<TSugarCRMExportConfiguration*>(Configuration);
  if (!exportConfig) return;
  exportConfig->BatchDescription->Text = pagekit::TextOf(ebDescription);
  exportConfig->BatchDescription->Remember = chkRememberDescription->isChecked();
  exportConfig->TargetModule->Value = pagekit::TextOf(cbModule);
  const char* const addresses[] = {"Shipping", "Billing", "Both"};
  // With no address button checked the index -1 becomes 0, so Shipping is saved.
  exportConfig->CompanyAddressTarget->Value = addresses[std::max(0, CheckedIndex(rbCompanyAddress, 3))];
  // A module without custom fields saves none, even when lines were loaded from the configuration.
  if (FHasCustomFields) exportConfig->CustomFields->Items.Assign(&FCustomValues);
  else exportConfig->CustomFields->Items.Clear();
  exportConfig->RememberCustomFieldSetup->Value = chkRememberCustomFieldsSetup->isChecked();
  // Leads and accounts is saved as an empty text.
  exportConfig->LeadCreate->Value = rbLeadCreate[1]->isChecked() ? "No accounts" : "";
  exportConfig->DuplicateCheckLevel->Value = DuplicateCheckLevelToText(CheckedIndex(rbDuplicateCheckLevel, 2));
}

// ---- Connection test ----------------------------------------------------------------------------------

void TSugarCRMSubwizard::actTestConnectionExecute() {
  auto context = std::make_shared<TConnectionTestContext>();
  context->URL = pagekit::TextOf(ebURL);
  context->UserName = pagekit::TextOf(ebUsername);
  context->Password = pagekit::TextOf(ebPassword);
  std::string error;
  const uint8_t status = RunAsyncModalMethod(
      context, 0, "Testing connection",
      [](const std::shared_ptr<TObject>& Context, int32_t) {
        // The worker reads only the copied strings in the shared context, never the page's edits.
        const auto& c = static_cast<const TConnectionTestContext&>(*Context);
        TestSugarCRMLogin(c.URL, c.UserName, c.Password);
      },
      error);
  // A failure with a message is thrown to the guarded handler, which shows it; any other status,
  // or a failure with no message, shows nothing.
  if (status == AsyncModalDone) ShowInformationBox("Success.");
  else if (status == AsyncModalFailed && !error.empty())
    throw ETovaConnector("Error connecting to SugarCRM:\r\n\r\n" + error);
}

// ---- Target lists (no step leads here) -------------------------------------------------------------------

void TSugarCRMSubwizard::OpenTargetListCache() {
  // A new cache is made on each forward leave of the login step, for the server of the current
  // session.
  FTargetLists = std::make_unique<TSugarCRMProspectListCache>(DataFolder, GetSession()->ServerAddress);
  FillTargetLists(nullptr);
}

void TSugarCRMSubwizard::FillTargetLists(const TStringList* Selection) {
  TStringList selected;
  // Without a given selection, the IDs of the selected items are kept; an item whose stored index
  // is out of range is skipped.
  if (Selection) selected.Assign(Selection);
  else
    for (QListWidgetItem* item : lbTargetLists->selectedItems())
      if (FTargetLists) {
        const int index = item->data(Qt::UserRole).toInt();
        if (index >= 0 && index < FTargetLists->Count()) selected.Add(FTargetLists->GetItem(index)->ID);
      }
  // Blocking signals keeps itemSelectionChanged from firing for each item; the label is updated
  // once at the end instead.
  const QSignalBlocker block(lbTargetLists);
  lbTargetLists->clear();
  if (FTargetLists) {
    const std::string me = FSession ? FSession->UserID : std::string();
    for (int i = 0; i < FTargetLists->Count(); ++i) {
      const TSugarCRMProspectListNode* node = FTargetLists->GetItem(i);
      // Mine-only keeps lists assigned to or created by the session's user; with no session the
      // user ID is empty.
      if (chkTargetListsMineOnly->isChecked() && node->AssignedUserID != me && node->CreatedByID != me) continue;
      auto* item = new QListWidgetItem(ToQString(node->Name), lbTargetLists);
      // The item keeps its index in the cache, not its row, since filtered lists leave gaps.
      item->setData(Qt::UserRole, i);
      item->setSelected(selected.IndexOf(node->ID) >= 0);
    }
  }
  UpdateTargetListsStatus();
}

void TSugarCRMSubwizard::UpdateTargetListsStatus() {
  const int n = static_cast<int>(lbTargetLists->selectedItems().size());
  lblTargetListsStatus->setText(n == 0   ? QString("No items selected")
                                : n == 1 ? QString("1 item selected")
                                         : QString("%1 items selected").arg(n));
}

void TSugarCRMSubwizard::lbTargetListsClick() { UpdateTargetListsStatus(); }

void TSugarCRMSubwizard::chkTargetListsMineOnlyClick() { FillTargetLists(nullptr); }

void TSugarCRMSubwizard::actTargetListsRefreshExecute() {
  if (!FTargetLists) return;
  Busy("", [this] {
    TStringList selected;
    // Selected IDs are read before the refresh, because the refresh can change the cache's
    // indexes.
    for (QListWidgetItem* item : lbTargetLists->selectedItems())
      selected.Add(FTargetLists->GetItem(item->data(Qt::UserRole).toInt())->ID);
    FTargetLists->Refresh(*GetSession());
    FillTargetLists(&selected);
  });
}

void TSugarCRMSubwizard::actTargetListsClearExecute() {
  lbTargetLists->clearSelection();
  UpdateTargetListsStatus();
}

void TSugarCRMSubwizard::acTargetListsCreateNewExecute() {
  if (!FTargetLists) return;
  bool ok = false;
  const QString name = QInputDialog::getText(this, "Create new target list", "Enter a name for the new target list",
                                             QLineEdit::Normal, "New Target List", &ok);
  // A cancelled dialog or an empty name creates nothing.
  if (!ok || name.isEmpty()) return;
  const int index = FTargetLists->CreateList(*GetSession(), FromQString(name));
  TStringList only;
  // The new list becomes the only selection; a negative index leaves nothing selected.
  if (index >= 0) only.Add(FTargetLists->GetItem(index)->ID);
  FillTargetLists(&only);
}
