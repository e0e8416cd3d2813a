/*
 * Builds four stacked sheets in code: a login sheet used when a cBizOne data source is found, a
 * database file sheet used otherwise, a target table choice, and three multi-select lists of
 * categories, groups and owners. Prepare records in UsesDSN whether a data source exists, and
 * Start and AutoAdvance open on the sheet that flag picks. Next on that first sheet calls
 * ConnectDatabase, which stores the Database that FillGroupLists reads on the last sheet.
 * Selections are kept as "table.value" keys in SelectedKeys: they are collected when the last
 * sheet is left, reapplied when it is filled again, and saved and loaded as comma-joined strings.
 */
#include "exporter/targets/crm/pages/CBizOneSubwiz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/forms/zanAsyncAnim.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/crm/Tova_CBizOne.h"
#include "platform/fileutils.h"
#include "ui/uiStrings.h"

namespace cbizonepage {

// Splits on commas, trims each piece and drops empty pieces, so " a, ,b," gives {"a","b"} and an
// empty text gives no keys. The loop runs while start <= size so that the piece after the last
// comma is read; start then passes the size and the loop ends.
std::vector<std::string> SplitKeys(const std::string& Text) {
  std::vector<std::string> keys;
  size_t start = 0;
  while (start <= Text.size()) {
    size_t comma = Text.find(',', start);
    if (comma == std::string::npos) comma = Text.size();
    std::string key = Trim(std::string_view(Text).substr(start, comma - start));
    if (!key.empty()) keys.push_back(std::move(key));
    start = comma + 1;
  }
  return keys;
}

// Joins with commas, so {"a","b"} gives "a,b" and SplitKeys reads it back as long as no key holds
// a comma or leading or trailing blanks.
std::string JoinKeys(const std::vector<std::string>& Keys) {
  std::string out;
  for (const std::string& k : Keys) out += (out.empty() ? "" : ",") + k;
  return out;
}

// The database found for the values, or the message of its failure.
class TConnectResult : public TObject {
public:
  // Inputs for GetCBizOneDatabase: ConnectDatabase fills Path for the database file case, or
  // UserName and Password for the data source case, and leaves the others empty.
  std::string Path, UserName, Password;
  // Set by the worker thread when the open succeeds; ConnectDatabase copies it only when Error is
  // empty.
  TCBizOneDatabase* Database = nullptr;
  // Empty means success. Both the worker's exceptions and the wait's own exceptions end up here.
  std::string Error;
};

}  // namespace cbizonepage

std::string DefaultCBizOneDatabasePath() {
  const std::string folder = GetCBizOneAppPathsFolder();
  if (folder.empty()) return {};
  const std::string path = folder + "cBizData/cBizOne.mdb";
  // Returns the path only when the file is there, so Start puts no path to a missing file into the
  // combo.
  return fileutils::FileExists(path) ? path : std::string();
}

TCBizOneSubwizard::TCBizOneSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  using namespace cbizonepage;
  using pagekit::TextOf;
  // The sheets are added in the order login, database file, target table, categories; NextPage and
  // AutoAdvance choose among them by pointer, not by position.
  pcMain = pagekit::AddPageControl(this, "CBizOneSubwizard");

  tsLogin = pagekit::NewSheet(pcMain, "tsLogin");
  {
    auto* layout = pagekit::NewSheetLayout(tsLogin);
    layout->addWidget(pagekit::NewLabel(tsLogin, nullptr, "Please enter your SQL login information.", true));
    auto* grid = new QGridLayout();
    lblUsername = pagekit::NewLabel(tsLogin, "lblUsername", "Username:", true);
    ebUsername = pagekit::NewEdit(tsLogin, "ebUsername");
    lblPassword = pagekit::NewLabel(tsLogin, "lblPassword", "Password:", true);
    ebPassword = pagekit::NewEdit(tsLogin, "ebPassword", true);
    grid->addWidget(lblUsername, 0, 0);
    grid->addWidget(ebUsername, 0, 1);
    grid->addWidget(lblPassword, 1, 0);
    grid->addWidget(ebPassword, 1, 1);
    layout->addLayout(grid);
    chkRememberPassword = pagekit::AddCheck(tsLogin, layout, "chkRememberPassword", "&Remember password");
    layout->addStretch(1);
  }

  tsLocalDatabase = pagekit::NewSheet(pcMain, "tsLocalDatabase");
  {
    auto* layout = pagekit::NewSheetLayout(tsLocalDatabase);
    lblPath = pagekit::NewLabel(tsLocalDatabase, "lblPath", "cBizOne Database Location", true);
    layout->addWidget(lblPath);
    cbLocalDatabase = pagekit::NewCombo(tsLocalDatabase, "cbLocalDatabase", true);
    cbLocalDatabase->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    btnLocalDatabaseBrowse = pagekit::AddBrowseRow(tsLocalDatabase, layout, cbLocalDatabase, "btnLocalDatabaseBrowse");
    layout->addStretch(1);
  }

  tsTargetTable = pagekit::NewSheet(pcMain, "tsTargetTable");
  {
    auto* layout = pagekit::NewSheetLayout(tsTargetTable);
    layout->addWidget(pagekit::NewLabel(tsTargetTable, nullptr, "Export contacts to", true));
    cbTargetTable = pagekit::AddCombo(tsTargetTable, layout, "cbTargetTable", false);
    layout->addStretch(1);
  }

  tsCategories = pagekit::NewSheet(pcMain, "tsCategories");
  {
    auto* layout = pagekit::NewSheetLayout(tsCategories);
    layout->addWidget(
        pagekit::NewLabel(tsCategories, nullptr,
                          "Select which categories, groups, and owners you would like the exported records to "
                          "belong to.",
                          true));
    layout->addWidget(pagekit::NewLabel(tsCategories, nullptr,
                                        "You may use Shift or Ctrl to select multiple items in each list.", true));
    auto* grid = new QGridLayout();
    const char* headings[3] = {"Categories", "Groups", "Owners"};
    const char* listNames[3] = {"lbCategories", "lbGroups", "lbOwners"};
    const char* buttonNames[3] = {"btnClearCategories", "btnClearGroups", "btnClearOwners"};
    // Pointers to the member fields, so a single loop builds all three columns and stores them.
    // Column i is also the kind used by ListOf, ListKeys and SelectedKeys: 0 categories, 1 groups,
    // 2 owners.
    QListWidget** lists[3] = {&lbCategories, &lbGroups, &lbOwners};
    QPushButton** buttons[3] = {&btnClearCategories, &btnClearGroups, &btnClearOwners};
    for (int i = 0; i < 3; i++) {
      grid->addWidget(pagekit::NewLabel(tsCategories, nullptr, headings[i], true), 0, i);
      *lists[i] = new QListWidget(tsCategories);
      (*lists[i])->setObjectName(listNames[i]);
      (*lists[i])->setSelectionMode(QAbstractItemView::ExtendedSelection);
      grid->addWidget(*lists[i], 1, i);
      *buttons[i] = new QPushButton("Clear", tsCategories);
      (*buttons[i])->setObjectName(buttonNames[i]);
      grid->addWidget(*buttons[i], 2, i, Qt::AlignLeft);
      // All three Clear buttons share one slot, which tells them apart through sender().
      connect(*buttons[i], &QPushButton::clicked, this, &TCBizOneSubwizard::ClearCGOButtonClick);
    }
    layout->addLayout(grid, 1);
    chkPrivate = pagekit::AddCheck(tsCategories, layout, "chkPrivate", "Make exported records private");
  }

  OpenDialog = new QFileDialog(this);
  OpenDialog->setObjectName("OpenDialog");
  OpenDialog->setOption(QFileDialog::DontUseNativeDialog, true);
  OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog->setDefaultSuffix("mdb");
  OpenDialog->setNameFilters({"Microsoft Access Databases (*.mdb)", "All Files (*.*)"});
  // The browse slot always goes through this function object and never calls exec directly.
  ExecuteDialog = [](QFileDialog& Dialog) { return Dialog.exec() == QDialog::Accepted; };

  // Every edit to the login fields and the path combo goes through EditBoxChange to UpdateButtons.
  connect(ebUsername, &QLineEdit::textChanged, this, &TCBizOneSubwizard::EditBoxChange);
  connect(ebPassword, &QLineEdit::textChanged, this, &TCBizOneSubwizard::EditBoxChange);
  connect(cbLocalDatabase, &QComboBox::editTextChanged, this, &TCBizOneSubwizard::EditBoxChange);
  connect(btnLocalDatabaseBrowse, &QPushButton::clicked, this, &TCBizOneSubwizard::btnLocalDatabaseBrowseClick);
}

TCBizOneSubwizard::~TCBizOneSubwizard() = default;

void TCBizOneSubwizard::FormCreate() {
  TcxPageControlSubwizard::FormCreate();
  TCBizMetaData* captions = GetCBizOneMetaData();
  cbTargetTable->clear();
  // Each item's data is its index, 0 or 1. FillGroupLists maps 1 to "Consultants" and any other
  // value to "Contacts", and the configuration stores the name built from it.
  for (int index = 0; index < 2; index++) cbTargetTable->addItem(ToQString(captions->Caption(index)), index);
  cbTargetTable->setCurrentIndex(0);
  for (int kind = 0; kind < 3; kind++) {
    // Keys from an earlier run are dropped, so FillGroupLists reselects only what
    // LoadConfiguration or the user provides later.
    ListKeys[kind].clear();
    SelectedKeys[kind].clear();
  }
}

void TCBizOneSubwizard::AfterLoaded() {
  TcxPageControlSubwizard::AfterLoaded();
  RegisterHistoryControl(cbLocalDatabase, "Path", 24);
}

bool TCBizOneSubwizard::Prepare() {
  std::string dsn;
  // The data source name itself is discarded. Only whether one was found is kept, and that flag
  // decides both the first sheet and which values ConnectDatabase sends.
  UsesDSN = FindCBizOneDSN(dsn);
  return true;
}

void TCBizOneSubwizard::Start() {
  ResetPages();
  if (UsesDSN) {
    ShowPage(tsLogin);
    return;
  }
  ShowPage(tsLocalDatabase);
  // The default path is filled in only when the combo is blank, so text from history or a loaded
  // configuration is kept. If no default file exists, the combo stays blank.
  if (IsBlank(pagekit::TextOf(cbLocalDatabase))) cbLocalDatabase->setEditText(ToQString(DefaultCBizOneDatabasePath()));
}

// Walks through the whole wizard without input, but stops on the first sheet when it is
// incomplete. With a data source it also stops when the password is not remembered.
// ConnectDatabase throws when it fails, so Finish is reached only after a successful connection.
void TCBizOneSubwizard::AutoAdvance() {
  ResetPages();
  if (UsesDSN) {
    ShowPage(tsLogin);
    if (!IsPageComplete(tsLogin) || !chkRememberPassword->isChecked()) return;
  } else {
    ShowPage(tsLocalDatabase);
    if (!IsPageComplete(tsLocalDatabase)) return;
  }
  ConnectDatabase();
  GoToPage(tsTargetTable);
  GoToPage(tsCategories);
  Finish();
}

void TCBizOneSubwizard::NextPage() {
  QWidget* page = CurrentPage();
  if (page == tsLogin || page == tsLocalDatabase) {
    // The connection is made before the page changes. If ConnectDatabase throws, GoToPage is never
    // reached and the wizard stays on the login or path sheet.
    ConnectDatabase();
    GoToPage(tsTargetTable);
  } else if (page == tsTargetTable) {
    GoToPage(tsCategories);
  } else if (page == tsCategories) {
    Finish();
  }
}

bool TCBizOneSubwizard::IsPageComplete(QWidget* Page) {
  using pagekit::TextOf;
  // Only the user name is required; the password may be blank. Every sheet other than the first
  // two is always complete.
  if (Page == tsLogin) return IsNotBlank(TextOf(ebUsername));
  if (Page == tsLocalDatabase) return IsNotBlank(TextOf(cbLocalDatabase));
  return true;
}

std::string TCBizOneSubwizard::GetStepDescription() {
  QWidget* page = CurrentPage();
  if (page == tsLogin) return "Enter SQL login information";
  if (page == tsLocalDatabase) return "Enter database location";
  if (page == tsTargetTable) return "Specify target table";
  if (page == tsCategories) return "Specify categories, groups, and owners (optional)";
  return {};
}

void TCBizOneSubwizard::ResolveFocusControl(QWidget* Page, QWidget*& Control) {
  if (Page != tsLogin) return;
  // On the login sheet, focus goes to the user name while it is blank and to the password once it
  // is filled.
  Control = IsBlank(pagekit::TextOf(ebUsername)) ? static_cast<QWidget*>(ebUsername) : ebPassword;
}

void TCBizOneSubwizard::PageEnter(QWidget* Page, bool GoingBack) {
  TcxPageControlSubwizard::PageEnter(Page, GoingBack);
  // Filled on each forward entry, so a change of target table gives that table's lists. Earlier
  // selections come back only where their key matches.
  if (Page == tsCategories && !GoingBack) FillGroupLists();
}

void TCBizOneSubwizard::PageLeave(QWidget* Page, bool GoingBack) {
  TcxPageControlSubwizard::PageLeave(Page, GoingBack);
  // Collected on every exit, Back included, so the choices survive a trip back to the target table
  // sheet.
  if (Page == tsCategories) CollectSelections();
}

void TCBizOneSubwizard::EditBoxChange() { UpdateButtons(); }

QListWidget* TCBizOneSubwizard::ListOf(int Kind) const {
  // Kind 1 is groups, 2 is owners, and every other value is categories.
  return Kind == 1 ? lbGroups : Kind == 2 ? lbOwners : lbCategories;
}

void TCBizOneSubwizard::ConnectDatabase() {
  using namespace cbizonepage;
  using pagekit::TextOf;
  // The result is shared with the worker through the wait's parameters. The worker reads the
  // inputs from this object and writes Database or Error back into it.
  auto result = std::make_shared<TConnectResult>();
  if (UsesDSN) {
    result->UserName = TextOf(ebUsername);
    result->Password = TextOf(ebPassword);
  } else {
    result->Path = TextOf(cbLocalDatabase);
  }
  TAsyncAnimParams params = NewAsyncAnimParams();
  params->push_back(result);
  try {
    RunWithWaitAnimation(params, "Connecting", nullptr, 0, [](TAsyncAnimThread*, const TAsyncAnimParams& p) {
      // Index 0 holds the one object pushed above.
      auto* r = static_cast<TConnectResult*>((*p)[0].get());
      try {
        r->Database = GetCBizOneDatabase(r->Path, r->UserName, r->Password);
      } catch (const Exception& e) {
        r->Error = e.Message;
      } catch (const std::exception& e) {
        r->Error = e.what();
      }
    });
  } catch (const Exception& e) {
    result->Error = e.Message;
  } catch (const std::exception& e) {
    result->Error = e.what();
  }
  // The wait has no cancel, so the worker has always ended here.
  if (!result->Error.empty()) throw ETovaConnector("Error connecting to database:\r" + result->Error);
  // Reached only on success, so a failed attempt leaves any earlier Database in place.
  Database = result->Database;
}

void TCBizOneSubwizard::FillGroupLists() {
  // With no current item the data is an invalid value whose toInt gives 0, so the table falls back
  // to "Contacts".
  const std::string table = cbTargetTable->currentData().toInt() == 1 ? "Consultants" : "Contacts";
  // Without a Database every list stays empty, and ListKeys stays empty with it.
  TCBizGroupList* groups = Database ? Database->GroupListOf(table) : nullptr;
  for (int kind = 0; kind < 3; kind++) {
    QListWidget* list = ListOf(kind);
    list->clear();
    ListKeys[kind].clear();
    if (groups) {
      const TStringList& values = groups->List(kind);
      for (int i = 0; i < values.Count(); i++) {
        // Item i of the list and ListKeys[kind][i] always describe the same value. For example,
        // table "Contacts" with value "Hot" gives the key "Contacts.Hot".
        ListKeys[kind].push_back(table + "." + values.Strings(i));
        list->addItem(ToQString(values.Strings(i)));
      }
    }
    // Saved keys carry the table name, so keys from the other table match nothing here. The next
    // CollectSelections then replaces them.
    for (const std::string& key : SelectedKeys[kind])
      for (size_t i = 0; i < ListKeys[kind].size(); i++)
        if (ListKeys[kind][i] == key) list->item(static_cast<int>(i))->setSelected(true);
  }
  // snprintf truncates to the 512-byte buffer, so a very long user name shortens the caption
  // instead of overrunning it.
  char caption[512];
  std::snprintf(caption, sizeof caption, "Make exported records private (for user \"%s\")",
                GetCBizOneUserName().c_str());
  chkPrivate->setText(ToQString(caption));
}

void TCBizOneSubwizard::CollectSelections() {
  for (int kind = 0; kind < 3; kind++) {
    QListWidget* list = ListOf(kind);
    SelectedKeys[kind].clear();
    // Bounded by both counts, so a list and its key vector of different sizes cannot be indexed
    // past either one.
    for (int i = 0; i < list->count() && i < static_cast<int>(ListKeys[kind].size()); i++)
      if (list->item(i)->isSelected()) SelectedKeys[kind].push_back(ListKeys[kind][static_cast<size_t>(i)]);
  }
}

void TCBizOneSubwizard::ClearCGOButtonClick() {
  QObject* button = sender();
  // Any sender other than the groups or owners button clears the categories list.
  QListWidget* list = button == btnClearGroups ? lbGroups : button == btnClearOwners ? lbOwners : lbCategories;
  list->clearSelection();
}

void TCBizOneSubwizard::btnLocalDatabaseBrowseClick() {
  const std::string path = pagekit::TextOf(cbLocalDatabase);
  const std::string folder = fileutils::ExtractFileDir(path);
  // The dialog opens in the current path's folder with its file name preselected only when that
  // folder exists. Otherwise it keeps its own directory and selects no file.
  if (IsNotBlank(path) && !folder.empty() && fileutils::DirectoryExists(folder)) {
    OpenDialog->setDirectory(ToQString(folder));
    OpenDialog->selectFile(ToQString(fileutils::ExtractFileName(path)));
  } else {
    OpenDialog->selectFile(QString());
  }
  // A cancelled dialog, or an empty ExecuteDialog, leaves the combo untouched.
  if (!ExecuteDialog || !ExecuteDialog(*OpenDialog)) return;
  const QStringList chosen = OpenDialog->selectedFiles();
  if (!chosen.isEmpty()) cbLocalDatabase->setEditText(chosen.first());
}

void TCBizOneSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TCBizOneConfiguration*>(Configuration);
  // Configurations of other targets are ignored.
  if (!config) return;
  ebUsername->setText(ToQString(config->SU->Value));
  ebPassword->setText(ToQString(config->SP->Password));
  chkRememberPassword->setChecked(config->SP->Remember);
  cbLocalDatabase->setEditText(ToQString(config->Database->Value));
  // The server and SQL database names have no control on these sheets; they are only carried
  // through to SaveConfiguration.
  FServer = config->Server->Value;
  FSQLDatabase = config->SQLDatabase->Value;
  // Cleared first, so a configuration that is not an export one leaves no earlier selection
  // behind.
  for (std::vector<std::string>& keys : SelectedKeys) keys.clear();
  if (auto* exportConfig = dynamic_cast<TCBizOneExportConfiguration*>(config)) {
    // The stored table name is mapped back to an index, and the combo item carrying that index as
    // data is selected. When none carries it, the first item is used.
    const int wanted = TargetTableIndex(exportConfig->TargetTable->Value);
    int item = 0;
    for (int i = 0; i < cbTargetTable->count(); i++)
      if (cbTargetTable->itemData(i).toInt() == wanted) item = i;
    cbTargetTable->setCurrentIndex(item);
    SelectedKeys[0] = cbizonepage::SplitKeys(exportConfig->Categories->Value);
    SelectedKeys[1] = cbizonepage::SplitKeys(exportConfig->Groups->Value);
    SelectedKeys[2] = cbizonepage::SplitKeys(exportConfig->Owners->Value);
    chkPrivate->setChecked(exportConfig->MakePrivate->Value);
  }
  // A blank user name after loading takes the login name from GetCBizOneLoginName.
  if (ebUsername->text().isEmpty()) ebUsername->setText(ToQString(GetCBizOneLoginName()));
}

void TCBizOneSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  using pagekit::TextOf;
  auto* config = dynamic_cast<TCBizOneConfiguration*>(Configuration);
  if (!config) return;
  config->SU->Value = TextOf(ebUsername);
  config->SP->Password = TextOf(ebPassword);
  config->SP->Remember = chkRememberPassword->isChecked();
  config->Database->Value = TextOf(cbLocalDatabase);
  config->Server->Value = FServer;
  config->SQLDatabase->Value = FSQLDatabase;
  if (auto* exportConfig = dynamic_cast<TCBizOneExportConfiguration*>(config)) {
    // With no current item, index 0 is saved.
    const int index = cbTargetTable->currentIndex() >= 0 ? cbTargetTable->currentData().toInt() : 0;
    exportConfig->TargetTable->Value = TargetTableName(index);
    // Saves SelectedKeys as of the last CollectSelections, not the live state of the lists.
    exportConfig->Categories->Value = cbizonepage::JoinKeys(SelectedKeys[0]);
    exportConfig->Groups->Value = cbizonepage::JoinKeys(SelectedKeys[1]);
    exportConfig->Owners->Value = cbizonepage::JoinKeys(SelectedKeys[2]);
    exportConfig->MakePrivate->Value = chkPrivate->isChecked();
  }
}
