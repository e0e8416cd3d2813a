/*
 * Builds six sheets in code: the system directory, the database (with a base directory panel for
 * the placeholder entry), the contact set, the GoldMine login, the SQL login, and the user-field
 * mapping rows. NextPage routes by the selected alias node. A local node goes database, contact
 * set, login, then SQL login if the set is SQL. Any other node goes database, login, then SQL
 * login if the node is SQL, then contact set. Both routes end on the mapping sheet when the node
 * has user fields, and finish otherwise. The combos hold raw node pointers in their item data.
 * Choices are carried between fills as AliasName, BasePath and ContactSetPath, and the mappings as
 * CustomFieldLines.
 */
#include "exporter/targets/crm/pages/GoldmineSubwiz.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <tuple>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/crm/Tova_GoldMine.h"
#include "exporter/targets/crm/Tova_GoldMineConfig.h"
#include "exporter/targets/crm/Tova_GoldMineMetadata.h"
#include "exporter/targets/crm/Tova_GoldMineParams.h"
#include "exporter/targets/crm/pages/GoldMineQueryProgressFrm.h"
#include "exporter/targets/crm/pages/GoldmineFieldMappingWidget.h"
#include "platform/ansicase.h"
#include "platform/fileutils.h"
#include "platform/registry.h"
#include "ui/uiStrings.h"

namespace goldminepage {

// The names and captions of a login page's controls.
struct TGmLoginNames {
  // NoteLabel, UserLabel and PasswordLabel are object names, Note and RememberCaption are caption
  // texts, and User, Password and Remember name the edits and the check box.
  const char* NoteLabel;
  const char* Note;
  const char* UserLabel;
  const char* User;
  const char* PasswordLabel;
  const char* Password;
  const char* Remember;
  const char* RememberCaption;
};

// A login page: the note, user name and password in a grid, and the remember box.
std::tuple<QLabel*, QLabel*, QLineEdit*, QLabel*, QLineEdit*, QCheckBox*> GmLoginSheet(QWidget* Sheet,
                                                                                       const TGmLoginNames& Names) {
  // The tuple is ordered note, user label, user edit, password label, password edit, remember box;
  // the constructor unpacks it in that order with std::tie.
  QVBoxLayout* layout = pagekit::NewSheetLayout(Sheet);
  QLabel* note = pagekit::NewLabel(Sheet, Names.NoteLabel, Names.Note, true);
  QLabel* userLabel = pagekit::NewLabel(Sheet, Names.UserLabel, "Username:");
  QLineEdit* user = pagekit::NewEdit(Sheet, Names.User);
  QLabel* passwordLabel = pagekit::NewLabel(Sheet, Names.PasswordLabel, "Password:");
  QLineEdit* password = pagekit::NewEdit(Sheet, Names.Password, true);
  QCheckBox* remember = pagekit::NewCheck(Sheet, Names.Remember, Names.RememberCaption);
  layout->addWidget(note);
  layout->addSpacing(8);
  auto* grid = new QGridLayout();
  grid->addWidget(userLabel, 0, 0);
  grid->addWidget(user, 0, 1);
  grid->addWidget(passwordLabel, 1, 0);
  grid->addWidget(password, 1, 1);
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  layout->addWidget(remember);
  layout->addStretch(1);
  return {note, userLabel, user, passwordLabel, password, remember};
}

// The item data holds a node pointer stored as quintptr. The result is null when no item is
// current. The combo does not own the node.
template <class T>
T* GmDataOf(const QComboBox* Combo) {
  const int index = Combo->currentIndex();
  if (index < 0) return nullptr;
  return reinterpret_cast<T*>(Combo->itemData(index).value<quintptr>());
}

// Replaces the items but keeps the text already typed in an editable combo. Signals are blocked so
// that clearing and adding fire nothing.
void GmSetItems(QComboBox* Combo, const TStringList& Items) {
  const QString text = Combo->currentText();
  const QSignalBlocker block(Combo);
  Combo->clear();
  for (int i = 0; i < Items.Count(); ++i) Combo->addItem(ToQString(Items.Strings(i)));
  if (Combo->isEditable()) Combo->setEditText(text);
}

}  // namespace goldminepage

using goldminepage::GmDataOf;
using pagekit::TextOf;

TGoldmineSubwizard::TGoldmineSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  using namespace goldminepage;
  pcMain = pagekit::AddPageControl(this, "GoldmineSubwizard");

  tsSystemPath = pagekit::NewSheet(pcMain, "tsSystemPath");
  {
    QVBoxLayout* layout = pagekit::NewSheetLayout(tsSystemPath);
    Label4 =
        pagekit::NewLabel(tsSystemPath, "Label4",
                          "Please specify the location of the GoldMine System Directory.  This is the directory in "
                          "which GoldMine is installed.",
                          true);
    Label1 = pagekit::NewLabel(tsSystemPath, "Label1", "GoldMine System Directory");
    ebSystemPath = pagekit::NewWideCombo(tsSystemPath, "ebSystemPath", true);
    layout->addWidget(Label4);
    layout->addSpacing(8);
    layout->addWidget(Label1);
    btnSystemPathBrowse = pagekit::AddBrowseRow(tsSystemPath, layout, ebSystemPath, "btnSystemPathBrowse");
    layout->addStretch(1);
  }

  tsAlias = pagekit::NewSheet(pcMain, "tsAlias");
  {
    QVBoxLayout* layout = pagekit::NewSheetLayout(tsAlias);
    Label16 = pagekit::NewLabel(tsAlias, "Label16", "Please select which database you would like to work with.", true);
    Label15 = pagekit::NewLabel(tsAlias, "Label15", "Select GoldMine Database");
    cbDatabase = pagekit::NewWideCombo(tsAlias, "cbDatabase", false);
    layout->addWidget(Label16);
    layout->addSpacing(8);
    layout->addWidget(Label15);
    layout->addWidget(cbDatabase);
    pnlBaseDir = new QWidget(tsAlias);
    pnlBaseDir->setObjectName("pnlBaseDir");
    auto* panelLayout = new QVBoxLayout(pnlBaseDir);
    panelLayout->setContentsMargins(0, 8, 0, 0);
    grpBaseDir = new QGroupBox("Base Directory", pnlBaseDir);
    grpBaseDir->setObjectName("grpBaseDir");
    panelLayout->addWidget(grpBaseDir);
    auto* groupLayout = new QVBoxLayout(grpBaseDir);
    Label5 =
        pagekit::NewLabel(grpBaseDir, "Label5",
                          "Please specify the location of the GoldMine Base Directory if it differs from the default "
                          "location given below.  This is the directory that contains the file CAL.DBF.",
                          true);
    Label9 = pagekit::NewLabel(grpBaseDir, "Label9", "GoldMine Base Directory (CAL.DBF location)");
    cbBaseDir = pagekit::NewWideCombo(grpBaseDir, "cbBaseDir", true);
    groupLayout->addWidget(Label5);
    groupLayout->addWidget(Label9);
    btnBaseDirBrowse = pagekit::AddBrowseRow(grpBaseDir, groupLayout, cbBaseDir, "btnBaseDirBrowse");
    layout->addWidget(pnlBaseDir);
    layout->addStretch(1);
    // Hidden until UpdateBaseDirPanel finds the placeholder entry selected.
    pnlBaseDir->setVisible(false);
  }

  tsContactSet = pagekit::NewSheet(pcMain, "tsContactSet");
  {
    QVBoxLayout* layout = pagekit::NewSheetLayout(tsContactSet);
    Label10 = pagekit::NewLabel(tsContactSet, "Label10", "Please select which contact set you would like to work with.",
                                true);
    Label6 = pagekit::NewLabel(tsContactSet, "Label6", "Select GoldMine Contact Set");
    cbContactSet = pagekit::NewWideCombo(tsContactSet, "cbContactSet", false);
    layout->addWidget(Label10);
    layout->addSpacing(8);
    layout->addWidget(Label6);
    layout->addWidget(cbContactSet);
    layout->addStretch(1);
  }

  tsLogin = pagekit::NewSheet(pcMain, "tsLogin");
  std::tie(Label11, Label7, ebUsername, Label8, ebPassword, chkRememberPassword) =
      GmLoginSheet(tsLogin, {"Label11", "Please enter your GoldMine username and password.", "Label7", "ebUsername",
                             "Label8", "ebPassword", "chkRememberPassword", "&Remember GoldMine password"});

  tsSQLLogin = pagekit::NewSheet(pcMain, "tsSQLLogin");
  std::tie(Label12, Label13, ebSQLUsername, Label14, ebSQLPassword, chkSQLRememberPassword) = GmLoginSheet(
      tsSQLLogin, {"Label12", "This is an SQL database.  Please enter your SQL username and password.", "Label13",
                   "ebSQLUsername", "Label14", "ebSQLPassword", "chkSQLRememberPassword", "&Remember SQL password"});

  tsFieldMapping = pagekit::NewSheet(pcMain, "tsFieldMapping");
  {
    QVBoxLayout* layout = pagekit::NewSheetLayout(tsFieldMapping);
    Label18 = pagekit::NewLabel(tsFieldMapping, "Label18",
                                "This step is optional, so you may ignore it if you wish and click Next.", true);
    QFont bold = Label18->font();
    bold.setBold(true);
    Label18->setFont(bold);
    Label17 =
        pagekit::NewLabel(tsFieldMapping, "Label17",
                          "If there are custom fields you would like to set values for, specify the values in the grid "
                          "below.  All exported records will be given the values specified.",
                          true);
    // A bare header over the scroll area serves as the column titles. Its section widths of 190
    // and 125 line up with each row's mode box.
    FieldMappingHeader = new QHeaderView(Qt::Horizontal, tsFieldMapping);
    FieldMappingHeader->setObjectName("FieldMappingHeader");
    auto* headerModel = new QStandardItemModel(0, 2, FieldMappingHeader);
    headerModel->setHorizontalHeaderLabels({"Goldmine Field", "Source Field"});
    FieldMappingHeader->setModel(headerModel);
    FieldMappingHeader->setStretchLastSection(false);
    FieldMappingHeader->setSectionsClickable(false);
    FieldMappingHeader->resizeSection(0, 190);
    FieldMappingHeader->resizeSection(1, 125);
    FieldMappingHeader->setFixedHeight(FieldMappingHeader->sizeHint().height());
    sbFieldMapping = new QScrollArea(tsFieldMapping);
    sbFieldMapping->setObjectName("sbFieldMapping");
    sbFieldMapping->setWidgetResizable(true);
    sbFieldMappingContents = new QWidget();
    sbFieldMappingContents->setObjectName("sbFieldMappingContents");
    auto* rowsLayout = pagekit::NewColumn(sbFieldMappingContents, 0, 0);
    rowsLayout->setSpacing(0);
    // The closing stretch keeps the rows at the top; AddRow inserts each new row just before it.
    rowsLayout->addStretch(1);
    sbFieldMapping->setWidget(sbFieldMappingContents);
    chkRememberCustomFieldsSetup =
        pagekit::NewCheck(tsFieldMapping, "chkRememberCustomFieldsSetup", "&Remember this for every export");
    // The button triggers the action, and the action runs the slot.
    actClearAllCustom = new QAction("&Clear All", this);
    actClearAllCustom->setObjectName("actClearAllCustom");
    btnClearAll = new QPushButton(actClearAllCustom->text(), tsFieldMapping);
    btnClearAll->setObjectName("btnClearAll");
    connect(btnClearAll, &QPushButton::clicked, actClearAllCustom, &QAction::trigger);
    connect(actClearAllCustom, &QAction::triggered, this, &TGoldmineSubwizard::actClearAllCustomExecute);
    layout->addWidget(Label18);
    layout->addWidget(Label17);
    layout->addWidget(FieldMappingHeader);
    layout->addWidget(sbFieldMapping, 1);
    auto* bottom = new QHBoxLayout();
    bottom->addWidget(chkRememberCustomFieldsSetup, 1);
    bottom->addWidget(btnClearAll);
    layout->addLayout(bottom);
  }

  OpenDialog = new QFileDialog(this);
  OpenDialog->setObjectName("OpenDialog");
  OpenDialog->setOption(QFileDialog::DontUseNativeDialog, true);
  OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog->setFileMode(QFileDialog::ExistingFile);
  // GoldMine's files come from a file system without letter case, so the filters list the
  // usual spellings; the captions show only the filters' names.
  OpenDialog->setOption(QFileDialog::HideNameFilterDetails, true);
  ExecuteDialog = [](QFileDialog& Dialog) { return Dialog.exec() == QDialog::Accepted; };

  // GoldMine keeps its user names in capitals.
  connect(ebUsername, &QLineEdit::textEdited, this, [this](const QString& Text) {
    const QString upper = Text.toUpper();
    if (upper == Text) return;
    const int cursor = ebUsername->cursorPosition();
    ebUsername->setText(upper);
    ebUsername->setCursorPosition(cursor);
  });
  for (QLineEdit* edit : {ebUsername, ebPassword, ebSQLUsername, ebSQLPassword})
    connect(edit, &QLineEdit::textChanged, this, &TGoldmineSubwizard::EditBoxChange);
  connect(ebSystemPath, &QComboBox::editTextChanged, this, &TGoldmineSubwizard::EditBoxChange);
  connect(cbBaseDir, &QComboBox::editTextChanged, this, &TGoldmineSubwizard::EditBoxChange);
  // Connected to activated as well, so choosing the item that is already current still refreshes
  // the panel and the buttons.
  connect(cbDatabase, &QComboBox::currentIndexChanged, this, &TGoldmineSubwizard::cbDatabaseChange);
  connect(cbDatabase, &QComboBox::activated, this, &TGoldmineSubwizard::cbDatabaseChange);
  connect(cbContactSet, &QComboBox::currentIndexChanged, this, &TGoldmineSubwizard::EditBoxChange);
  connect(chkRememberPassword, &QCheckBox::toggled, this, &TGoldmineSubwizard::EditBoxChange);
  connect(chkSQLRememberPassword, &QCheckBox::toggled, this, &TGoldmineSubwizard::EditBoxChange);
  connect(btnSystemPathBrowse, &QPushButton::clicked, this, &TGoldmineSubwizard::btnSystemPathBrowseClick);
  connect(btnBaseDirBrowse, &QPushButton::clicked, this, &TGoldmineSubwizard::btnBaseDirBrowseClick);
}

TGoldmineSubwizard::~TGoldmineSubwizard() = default;

void TGoldmineSubwizard::AfterLoaded() {
  TcxPageControlSubwizard::AfterLoaded();
  RegisterHistoryControl(cbBaseDir, "BaseDir", 24);
  RegisterHistoryControl(ebSystemPath, "SysDir", 24);
}

// History entries for the two folders are kept only when they are non-empty and hold the files
// that the validity checks require.
void TGoldmineSubwizard::AcceptHistoryItem(QWidget* Control, std::string& Text, bool& Accept) {
  TcxPageControlSubwizard::AcceptHistoryItem(Control, Text, Accept);
  if (Control == cbBaseDir) Accept = !Text.empty() && IsValidDatabaseDir(Text);
  if (Control == ebSystemPath) Accept = !Text.empty() && IsValidSystemDir(Text);
}

void TGoldmineSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TGoldMineConfiguration*>(Configuration);
  if (!config) return;
  ebSystemPath->setEditText(ToQString(config->SysPath->Value));
  ebUsername->setText(ToQString(config->U->Value));
  ebPassword->setText(ToQString(config->P->Password));
  chkRememberPassword->setChecked(config->P->Remember);
  ebSQLUsername->setText(ToQString(config->SU->Value));
  ebSQLPassword->setText(ToQString(config->SP->Password));
  chkSQLRememberPassword->setChecked(config->SP->Remember);
  chkRememberCustomFieldsSetup->setChecked(config->RememberCustomFieldSetup->Value);
  CustomFieldLines.Assign(&config->CustomFields->Items);
  // The base path, contact set path and alias name are only stored here. FillDatabases and
  // FillContactSets apply them when their sheets are filled.
  BasePath = config->BasePath->Value;
  ContactSetPath = config->ContactSet->Value;
  AliasName = config->Alias->Value;
}

void TGoldmineSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TGoldMineConfiguration*>(Configuration);
  if (!config) return;
  config->SysPath->Value = TextOf(ebSystemPath);
  config->BasePath->Value = BasePath;
  config->U->Value = TextOf(ebUsername);
  config->P->Password = TextOf(ebPassword);
  config->P->Remember = chkRememberPassword->isChecked();
  config->SU->Value = TextOf(ebSQLUsername);
  config->SP->Password = TextOf(ebSQLPassword);
  config->SP->Remember = chkSQLRememberPassword->isChecked();
  config->ContactSet->Value = ContactSetPath;
  TGoldmineAliasNode* node = SelectedNode();
  // The placeholder entry, or no selection at all, saves an empty alias name.
  config->Alias->Value = !node || node->IsPlaceholder ? std::string() : node->Name;
  config->RememberCustomFieldSetup->Value = chkRememberCustomFieldsSetup->isChecked();
  config->CustomFields->Items.Assign(&CustomFieldLines);
}

void TGoldmineSubwizard::Start() {
  // The system directories are listed before the sheet is shown, so the combo already holds a
  // suggestion.
  FillSystemDirs();
  ResetPages();
  ShowPage(tsSystemPath);
}

std::string TGoldmineSubwizard::GetStepDescription() {
  QWidget* page = CurrentPage();
  if (page == tsSystemPath) return "Specify system directory";
  if (page == tsAlias) return "Select database";
  if (page == tsContactSet) return "Select contact set";
  if (page == tsLogin) return "Login";
  if (page == tsSQLLogin) return "SQL login";
  if (page == tsFieldMapping) return "Custom field mapping (optional)";
  return {};
}

void TGoldmineSubwizard::PageEnter(QWidget* Page, bool GoingBack) {
  // Entering a sheet through Back refills nothing, so the lists and edits stay as they were left.
  if (GoingBack) return;
  if (Page == tsAlias) {
    FillDatabases();
  } else if (Page == tsContactSet) {
    FillContactSets();
  } else if (Page == tsSQLLogin) {
    TGoldmineAliasNode* node = SelectedNode();
    // The node's SQL user name is offered only when the edit is blank.
    if (ebSQLUsername->text().isEmpty() && node) ebSQLUsername->setText(ToQString(node->SQLUserName()));
  } else if (Page == tsFieldMapping) {
    BuildFieldRows();
  }
}

void TGoldmineSubwizard::PageLeave(QWidget* Page, bool GoingBack) {
  TcxPageControlSubwizard::PageLeave(Page, GoingBack);
  if (Page == tsFieldMapping) {
    // The mapping lines are collected on every exit, but history is written only when moving
    // forward.
    CollectFieldRows(!GoingBack);
  } else if (Page == tsContactSet) {
    TGoldMineContactSetNode* set = SelectedContactSet();
    // The contact set is remembered by its path; FillContactSets reselects by the same path.
    ContactSetPath = set ? set->Path : std::string();
  }
}

void TGoldmineSubwizard::ResolveFocusControl(QWidget* Page, QWidget*& Control) {
  // On the login sheets, focus skips to the password once the user name is filled.
  if (Page == tsLogin && Control == ebUsername && IsNotBlank(TextOf(ebUsername))) Control = ebPassword;
  // The database sheet always puts focus on the base directory combo.
  if (Page == tsAlias) Control = cbBaseDir;
  if (Page == tsSQLLogin && Control == ebSQLUsername && IsNotBlank(TextOf(ebSQLUsername))) Control = ebSQLPassword;
}

bool TGoldmineSubwizard::CanAutoAdvance(QWidget* Page) {
  if (Page == tsLogin) return chkRememberPassword->isChecked();
  if (Page == tsSQLLogin) return chkSQLRememberPassword->isChecked();
  return true;
}

bool TGoldmineSubwizard::IsPageComplete(QWidget* Page) {
  // The folders are judged as Next takes them: a blank typed or pasted around one is no part of it.
  if (Page == tsSystemPath) return IsValidSystemDir(Trim(TextOf(ebSystemPath)));
  if (Page == tsAlias) {
    TGoldmineAliasNode* node = SelectedNode();
    if (!node) return false;
    // For the placeholder entry, the typed base directory is checked instead of the node.
    if (node->IsPlaceholder) return IsValidDatabaseDir(Trim(TextOf(cbBaseDir)));
    return node->IsValid();
  }
  if (Page == tsContactSet) return SelectedContactSet() != nullptr;
  if (Page == tsLogin) return IsNotBlank(TextOf(ebUsername));
  if (Page == tsSQLLogin) return IsNotBlank(TextOf(ebSQLUsername));
  return true;
}

namespace goldminepage {

// Why a folder is not the GoldMine folder that Kind names; empty when it is.
std::string GmFolderReason(const std::string& Folder, const char* Kind, const char* Files) {
  // Three cases. Blank gives "Enter the GoldMine System Directory.". A missing folder gives "does
  // not exist". An existing folder without the listed files gives the "is no ... : it holds no
  // ..." message.
  if (Folder.empty()) return std::string("Enter the ") + Kind + ".";
  if (!fileutils::DirectoryExists(Folder)) return "The folder \"" + Folder + "\" does not exist.";
  return "The folder \"" + Folder + "\" is no " + Kind + ": it holds no " + Files + ".";
}

}  // namespace goldminepage

std::string TGoldmineSubwizard::GetIncompleteReason(QWidget* Page) {
  using goldminepage::GmFolderReason;
  if (Page == tsSystemPath)
    return GmFolderReason(Trim(TextOf(ebSystemPath)), "GoldMine System Directory",
                          "license.dbf, license.bin or licenseGM.bin");
  if (Page == tsAlias) {
    TGoldmineAliasNode* node = SelectedNode();
    if (!node) return "Select a GoldMine database.";
    // The reason names the typed folder for the placeholder, or the node's own database folder
    // otherwise.
    const std::string folder = node->IsPlaceholder ? Trim(TextOf(cbBaseDir)) : node->Database();
    return GmFolderReason(folder, "GoldMine Base Directory", "CAL.DBF and SPFILES.DBF");
  }
  if (Page == tsContactSet) return "Select a GoldMine contact set.";
  if (Page == tsLogin) return "Enter your GoldMine username.";
  if (Page == tsSQLLogin) return "Enter your SQL username.";
  return TcxPageControlSubwizard::GetIncompleteReason(Page);
}

void TGoldmineSubwizard::NextPage() {
  QWidget* page = CurrentPage();
  TGoldmineAliasNode* node = SelectedNode();
  if (page == tsSystemPath) {
    // The directory is looked up as typed: the registry of directories compares without case,
    // and an upper-cased path would name no folder here.
    SysDir = GetSysDirParameter(Trim(TextOf(ebSystemPath)));
    // When no valid directory is found for the text, the wizard stays on this sheet.
    if (SysDir && SysDir->IsValid()) GoToPage(tsAlias);
  } else if (page == tsAlias) {
    if (!node) return;
    if (node->IsPlaceholder) {
      // The placeholder node takes the trimmed base directory before its validity is checked, and
      // BasePath keeps it for the configuration.
      BasePath = Trim(TextOf(cbBaseDir));
      node->SetDatabase(BasePath);
    }
    if (!node->IsValid()) return;
    // Recorded so that the next FillDatabases reselects this node by name.
    AliasName = node->Name;
    GoToPage(node->IsLocal() ? tsContactSet : tsLogin);
  } else if (page == tsContactSet) {
    if (node && node->IsLocal())
      GoToPage(tsLogin);
    else
      FieldMappingOrFinish();
  } else if (page == tsLogin) {
    if (!node) return;
    node->SetUserName(TextOf(ebUsername));
    node->SetPassword(TextOf(ebPassword));
    if (node->IsLocal()) {
      TGoldMineContactSetNode* set = SelectedContactSet();
      if (set && set->IsSQL)
        GoToPage(tsSQLLogin);
      else
        FieldMappingOrFinish();
    } else {
      GoToPage(node->IsSQL() ? tsSQLLogin : tsContactSet);
    }
  } else if (page == tsSQLLogin) {
    if (!node) return;
    node->SetSQLUserName(TextOf(ebSQLUsername));
    node->SetSQLPassword(TextOf(ebSQLPassword));
    if (node->IsLocal())
      FieldMappingOrFinish();
    else
      GoToPage(tsContactSet);
  } else if (page == tsFieldMapping) {
    Finish();
  }
}

void TGoldmineSubwizard::FieldMappingOrFinish() {
  TGoldmineAliasNode* node = SelectedNode();
  // With no node or no user fields, the mapping sheet is skipped and the wizard finishes.
  if (node && HasUserFields(*node))
    GoToPage(tsFieldMapping);
  else
    Finish();
}

TGoldmineAliasNode* TGoldmineSubwizard::SelectedNode() const { return GmDataOf<TGoldmineAliasNode>(cbDatabase); }

TGoldMineContactSetNode* TGoldmineSubwizard::SelectedContactSet() const {
  return GmDataOf<TGoldMineContactSetNode>(cbContactSet);
}

void TGoldmineSubwizard::FillSystemDirs() {
  std::string text = TextOf(ebSystemPath);
  TStringList items;
  // The current text is passed along with the list. A blank text then takes the first directory
  // found.
  FindGoldMineSystemDirs(items, text);
  goldminepage::GmSetItems(ebSystemPath, items);
  text = Trim(text);
  if (text.empty() && items.Count() > 0) text = items.Strings(0);
  ebSystemPath->setEditText(ToQString(text));
}

void TGoldmineSubwizard::FillDatabases() {
  const QSignalBlocker block(cbDatabase);
  cbDatabase->clear();
  TGoldmineAliasList* aliases = SysDir && SysDir->IsValid() ? SysDir->GetAliases() : nullptr;
  // The base directory panel is updated before throwing, so it does not stay visible for an entry
  // that was just cleared.
  if (!aliases || aliases->empty()) {
    UpdateBaseDirPanel();
    throw ETovaConnector("No GoldMine databases found");
  }
  TStringList baseDirs;
  // Case-insensitive, so a folder already in the history is not added a second time in another
  // spelling.
  baseDirs.SetCaseSensitive(false);
  for (int i = 0; i < cbBaseDir->count(); ++i) baseDirs.Add(FromQString(cbBaseDir->itemText(i)));
  int selection = -1;
  for (size_t i = 0; i < aliases->size(); ++i) {
    TGoldmineAliasNode* node = (*aliases)[i].get();
    if (!node->Name.empty()) {
      cbDatabase->addItem(ToQString(node->DisplayText()), QVariant::fromValue(reinterpret_cast<quintptr>(node)));
      // selection indexes the alias list, not the combo; the pointer search below turns it into a
      // combo index.
      if (!AliasName.empty() && selection < 0 && node->NameMatches(AliasName)) selection = static_cast<int>(i);
    } else if (baseDirs.IndexOf(node->Database()) < 0) {
      baseDirs.Add(node->Database());
    }
  }
  if (!BasePath.empty()) {
    const int at = baseDirs.IndexOf(BasePath);
    if (at >= 0) baseDirs.Delete(at);
    // The remembered base path is moved or added to the front, so index 0 below selects it.
    baseDirs.Insert(0, BasePath);
  }
  {
    const QSignalBlocker blockBase(cbBaseDir);
    cbBaseDir->clear();
    for (int i = 0; i < baseDirs.Count(); ++i) cbBaseDir->addItem(ToQString(baseDirs.Strings(i)));
    if (cbBaseDir->count() > 0) cbBaseDir->setCurrentIndex(0);
  }
  // The placeholder is always the last entry. SysDir is set here, because aliases came from it.
  cbDatabase->addItem("-- Specify a base directory below --",
                      QVariant::fromValue(reinterpret_cast<quintptr>(SysDir->Placeholder.get())));
  // When no named node matched, the directory's default index is used if it is within the list.
  if (selection < 0 && SysDir->DefaultAliasIndex < static_cast<int>(aliases->size()))
    selection = SysDir->DefaultAliasIndex;
  // The alias list's index names a node; a node without a name has no entry of its own, its
  // directory is offered as the placeholder's base directory.
  int comboIndex = cbDatabase->count() - 1;
  if (selection >= 0) {
    const TGoldmineAliasNode* wanted = (*aliases)[static_cast<size_t>(selection)].get();
    for (int i = 0; i < cbDatabase->count(); ++i)
      if (cbDatabase->itemData(i).value<quintptr>() == reinterpret_cast<quintptr>(wanted)) comboIndex = i;
  }
  // Starts at the placeholder and moves to the wanted node's entry when one exists. For example, a
  // default index that points to a nameless node leaves the placeholder selected.
  cbDatabase->setCurrentIndex(comboIndex);
  UpdateBaseDirPanel();
  UpdateButtons();
}

void TGoldmineSubwizard::FillContactSets() {
  TGoldmineAliasNode* node = SelectedNode();
  if (!node) return;
  // A node keeps what it read until a login or its directory changes; the wait's worker reads
  // on a copy of the node, so it would read again every time.
  if (!node->ContactSets || !node->UserFields) RunAliasQueryWithProgress(*node);
  const QSignalBlocker block(cbContactSet);
  cbContactSet->clear();
  TGoldMineContactSetList* sets = node->ContactSets.get();
  int selection = -1;
  for (int i = 0; sets && i < sets->Count(); ++i) {
    TGoldMineContactSetNode* set = sets->Item(i);
    // Shown as "Name [Path]", with the set node's pointer as item data.
    cbContactSet->addItem(ToQString(set->Name + " [" + set->Path + "]"), QVariant::fromValue(reinterpret_cast<quintptr>(set)));
    if (set->Path == ContactSetPath) selection = i;
  }
  // Reselects the remembered path, or else the first set.
  if (cbContactSet->count() > 0) cbContactSet->setCurrentIndex(selection >= 0 ? selection : 0);
  UpdateButtons();
}

void TGoldmineSubwizard::BuildFieldRows() {
  FieldKeys.clear();
  FieldCaptions.clear();
  TGoldmineAliasNode* node = SelectedNode();
  TGoldMineUserFieldList* fields = node ? node->UserFields.get() : nullptr;
  for (int i = 0; fields && i < fields->Count(); ++i) {
    const TGoldMineUserFieldNode* f = fields->Item(i);
    // The key "T:F" joins the table and field names; the caption is "F (label)".
    FieldKeys.push_back(f->TableName + ":" + f->FieldName);
    FieldCaptions.push_back(f->FieldName + " (" + f->Label + ")");
  }
  RebuildRows();
}

std::string TGoldmineSubwizard::RowHistoryKey(const std::string& FieldKey) const {
  return HistoryKey + "\\CustomField" + FieldKey;
}

void TGoldmineSubwizard::RebuildRows() {
  // Old rows are deleted before the new ones are built, because Rows holds every row made for this
  // sheet.
  for (TGoldmineFieldMappingWidget* row : Rows) delete row;
  Rows.clear();
  // One node per key, found without regard to case.
  std::map<std::string, std::unique_ptr<TFieldMappingHistoryNode>> nodes;
  std::map<std::string, std::string> captions;
  for (size_t i = 0; i < FieldKeys.size(); ++i) {
    const std::string upper = AnsiUpperCase(FieldKeys[i]);
    // A key that repeats in another letter case keeps the first caption.
    if (nodes.count(upper)) continue;
    auto node = std::make_unique<TFieldMappingHistoryNode>();
    node->Key = FieldKeys[i];
    nodes[upper] = std::move(node);
    captions[upper] = FieldCaptions[i];
  }
  for (int i = 0; i < CustomFieldLines.Count(); ++i) {
    std::string key, table, field, value;
    bool mapped = false;
    // Lines that do not parse, and lines whose key matches no field of this node, are skipped.
    if (!ParseCustomFieldEntry(CustomFieldLines.Strings(i), key, table, field, value, mapped)) continue;
    auto it = nodes.find(AnsiUpperCase(key));
    if (it == nodes.end()) continue;
    it->second->IsMapped = mapped;
    it->second->Value = value;
  }
  if (HistoryEnabled()) {
    for (auto& [upper, node] : nodes) {
      TRegistry reg;
      reg.SetRootKey(HKEY_CURRENT_USER);
      // A field without a saved history key keeps an empty drop-down.
      if (!reg.OpenKeyReadOnly(RowHistoryKey(node->Key))) continue;
      ReadRegistryStringList(reg, *node);
      reg.CloseKey();
    }
  }
  // The map's order is the keys upper-cased, that is, sorted without regard to case.
  for (auto& [upper, node] : nodes) {
    TGoldmineFieldMappingWidget* row = AddRow();
    row->SetCaption(captions[upper]);
    row->Key = node->Key;
    row->ValueBox->clear();
    // The history entries become the value box's drop-down items.
    for (int i = 0; i < node->Count(); ++i) row->ValueBox->addItem(ToQString(node->Strings(i)));
    if (node->IsMapped) {
      // Value mode is turned off first and the saved source field is then selected. An unknown
      // name falls back to value mode with an empty value box.
      row->SetValueMode(false);
      row->SetSourceField(node->Value);
    } else {
      row->SetValueMode(true);
      row->SetValue(node->Value);
    }
  }
}

TGoldmineFieldMappingWidget* TGoldmineSubwizard::AddRow() {
  auto* row = new TGoldmineFieldMappingWidget(sbFieldMappingContents);
  // Rows are named FieldRow1, FieldRow2 and so on, in the order they are built.
  row->setObjectName(ToQString("FieldRow" + std::to_string(Rows.size() + 1)));
  auto* layout = static_cast<QVBoxLayout*>(sbFieldMappingContents->layout());
  // Below the lowest row, above the closing stretch.
  layout->insertWidget(layout->count() - 1, row);
  // Every row offers the same exporter fields from GetSourceFieldList, with "None" selected.
  row->SetSourceFields(GetSourceFieldList());
  Rows.push_back(row);
  return row;
}

void TGoldmineSubwizard::CollectFieldRows(bool SaveHistory) {
  CustomFieldLines.Clear();
  for (TGoldmineFieldMappingWidget* row : Rows) {
    if (row->IsValueMode()) {
      const std::string value = Trim(row->GetValue());
      // Value rows give "Key=value" with the value trimmed, and a blank value writes no line.
      // Source rows give "Key<-source". For example, a row with key "T:F" set to "x" gives
      // "T:F=x".
      if (!value.empty()) CustomFieldLines.Add(row->Key + "=" + value);
    } else {
      const std::string source = row->GetSourceField();
      if (!source.empty()) CustomFieldLines.Add(row->Key + "<-" + source);
    }
  }
  if (!SaveHistory || !HistoryEnabled()) return;
  for (TGoldmineFieldMappingWidget* row : Rows) {
    if (!row->IsValueMode()) continue;
    TStringList items;
    for (int i = 0; i < row->ValueBox->count(); ++i) items.Add(FromQString(row->ValueBox->itemText(i)));
    // Only rows in value mode record history. The current value is passed to AddToRecentList with
    // the limit 24, and the result is written under the row's key, which is created when missing.
    AddToRecentList(row->GetValue(), items, 24);
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (!reg.OpenKey(RowHistoryKey(row->Key), true)) continue;
    WriteRegistryStringList(reg, items, 24);
    reg.CloseKey();
  }
}

void TGoldmineSubwizard::EditBoxChange() { UpdateButtons(); }

void TGoldmineSubwizard::cbDatabaseChange() {
  // The panel follows the selection at once; the buttons then recheck IsPageComplete, which
  // depends on the panel's text for the placeholder.
  UpdateBaseDirPanel();
  UpdateButtons();
}

void TGoldmineSubwizard::UpdateBaseDirPanel() {
  TGoldmineAliasNode* node = SelectedNode();
  pnlBaseDir->setVisible(node && node->IsPlaceholder);
}

void TGoldmineSubwizard::actClearAllCustomExecute() {
  // Every row becomes an empty value-mode row. CustomFieldLines changes only when the sheet is
  // left.
  for (TGoldmineFieldMappingWidget* row : Rows) row->Reset();
}

std::string TGoldmineSubwizard::BrowseForFile(const std::string& FileName, const std::string& Folder,
                                              const QString& Filter) {
  OpenDialog->setNameFilter(Filter);
  // A blank or missing folder lets the dialog choose its own start directory.
  OpenDialog->setDirectory(IsNotBlank(Folder) && fileutils::DirectoryExists(Folder) ? ToQString(Folder) : QString());
  OpenDialog->selectFile(ToQString(FileName));
  if (!ExecuteDialog || !ExecuteDialog(*OpenDialog)) return {};
  const QStringList chosen = OpenDialog->selectedFiles();
  if (chosen.isEmpty()) return {};
  // Returns the chosen file's folder with a trailing delimiter, or an empty string on cancel, so
  // the caller keeps its text.
  return fileutils::IncludeTrailingPathDelimiter(fileutils::ExtractFileDir(FromQString(chosen.front())));
}

void TGoldmineSubwizard::btnSystemPathBrowseClick() {
  const std::string folder =
      BrowseForFile("License.dbf", TextOf(ebSystemPath),
                    "Goldmine License File (License*.dbf License*.bin license*.dbf license*.bin LICENSE*.DBF "
                    "LICENSE*.BIN)");
  if (!folder.empty()) ebSystemPath->setEditText(ToQString(folder));
  UpdateButtons();
}

void TGoldmineSubwizard::btnBaseDirBrowseClick() {
  const std::string folder = BrowseForFile("CAL.DBF", TextOf(cbBaseDir), "CAL.DBF (CAL.DBF cal.dbf Cal.dbf CAL.dbf)");
  if (!folder.empty()) cbBaseDir->setEditText(ToQString(folder));
  UpdateButtons();
}
