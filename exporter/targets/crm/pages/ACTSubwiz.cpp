/*
 * Builds and drives a two-sheet wizard page for an ACT! database. The database sheet takes the
 * database path, the target group and a remember box; the login sheet takes an optional username
 * and password. Start seeds a blank path from the registry, NextPage runs from the database sheet
 * to the login sheet and then to Finish, and only the database sheet can block progress.
 * LoadConfiguration and SaveConfiguration copy the fields to and from a TACTConfiguration, with
 * the target group only for the export variant.
 */
#include "exporter/targets/crm/pages/ACTSubwiz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/crm/Tova_ACT.h"
#include "platform/fileutils.h"
#include "platform/registry.h"
#include "ui/uiStrings.h"

TACTSubwizard::TACTSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  using namespace pagekit;
  setObjectName("ACTSubwizard");
  resize(502, 322);
  pcMain = pagekit::AddPageControl(this);
  QVBoxLayout* layout = nullptr;

  // AddSheet hands back the sheet's layout through layout, so the rows below land on the database
  // sheet until the login sheet is added.
  tsDatabase = AddSheet(pcMain, "tsDatabase", layout);
  lblDatabase = AddLabel(tsDatabase, layout, "lblDatabase", "ACT Database");
  cbDatabase = new QComboBox(tsDatabase);
  cbDatabase->setObjectName("cbDatabase");
  cbDatabase->setEditable(true);
  btnDatabaseBrowse = pagekit::AddBrowseRow(tsDatabase, layout, cbDatabase, "btnDatabaseBrowse");
  lblGroupName = AddLabel(tsDatabase, layout, "lblGroupName", "Group Name");
  cbTargetGroup = new QComboBox(tsDatabase);
  cbTargetGroup->setObjectName("cbTargetGroup");
  cbTargetGroup->setEditable(true);
  layout->addWidget(cbTargetGroup);
  chkRememberDatabase = pagekit::AddCheck(tsDatabase, layout, "chkRememberDatabase", "&Remember this for every export");
  layout->addStretch(1);

  tsLogin = AddSheet(pcMain, "tsLogin", layout);
  lblLogin = AddLabel(tsLogin, layout, "lblLogin",
                      "Please enter your username and password for this database.  If this is a single-user "
                      "database, you can leave these blank.",
                      true);
  std::tie(lblUsername, ebUsername, lblPassword, ebPassword, chkRememberPassword) =
      pagekit::AddLoginColumn(tsLogin, layout, "lblUsername", "lblPassword");
  layout->addStretch(1);

  lblDatabase->setBuddy(cbDatabase);
  lblGroupName->setBuddy(cbTargetGroup);
  lblUsername->setBuddy(ebUsername);
  lblPassword->setBuddy(ebPassword);
  lblGroupName->setVisible(true);
  cbTargetGroup->setVisible(true);
  chkRememberDatabase->setVisible(true);
  chkRememberPassword->setVisible(true);

  // In save mode, the dialog can accept the name of a .dbf file that does not exist yet.
  SaveDialog = new QFileDialog(this);
  SaveDialog->setObjectName("SaveDialog");
  SaveDialog->setOption(QFileDialog::DontUseNativeDialog, true);
  SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog->setNameFilter("ACT Databases (*.dbf)");
  // Tests may replace ExecuteDialog; it is checked for being empty before each use.
  ExecuteDialog = [](QFileDialog& Dialog) { return Dialog.exec() == QDialog::Accepted; };

  connect(cbDatabase, &QComboBox::editTextChanged, this, &TACTSubwizard::EditBoxChange);
  connect(cbTargetGroup, &QComboBox::editTextChanged, this, &TACTSubwizard::EditBoxChange);
  connect(ebUsername, &QLineEdit::textChanged, this, &TACTSubwizard::EditBoxChange);
  connect(ebPassword, &QLineEdit::textChanged, this, &TACTSubwizard::EditBoxChange);
  connect(btnDatabaseBrowse, &QPushButton::clicked, this, &TACTSubwizard::btnDatabaseBrowseClick);
}

TACTSubwizard::~TACTSubwizard() = default;

void TACTSubwizard::Start() {
  // Only a blank path is seeded. If the Symantec key or its Last DB Name value is missing, last
  // stays empty and the path is set to empty text.
  if (IsBlank(pagekit::TextOf(cbDatabase))) {
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_CURRENT_USER);
    std::string last;
    if (reg.OpenKeyReadOnly("\\Software\\Symantec\\ACT!\\Database") && reg.ValueExists("Last DB Name"))
      last = reg.ReadString("Last DB Name");
    cbDatabase->setEditText(ToQString(last));
  }
  // ResetPages, then the page always starts at the database sheet.
  ResetPages();
  ShowPage(tsDatabase);
}

std::string TACTSubwizard::GetStepDescription() {
  QWidget* page = CurrentPage();
  if (page == tsDatabase) return "Select database";
  // Any page other than the two sheets yields an empty string.
  if (page == tsLogin) return "Enter username and password (optional)";
  return "";
}

void TACTSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  // A configuration that is not a TACTConfiguration changes nothing.
  auto* settings = dynamic_cast<TACTConfiguration*>(Configuration);
  if (!settings) return;
  cbDatabase->setEditText(ToQString(settings->Path->Text));
  chkRememberDatabase->setChecked(settings->Path->Remember);
  ebUsername->setText(ToQString(settings->U->Value));
  ebPassword->setText(ToQString(settings->P->Password));
  chkRememberPassword->setChecked(settings->P->Remember);
  // Without an export configuration, the group combo keeps whatever text it had.
  if (auto* exportSettings = dynamic_cast<TACTExportConfiguration*>(Configuration))
    cbTargetGroup->setEditText(ToQString(exportSettings->TargetGroup->Value));
}

void TACTSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* settings = dynamic_cast<TACTConfiguration*>(Configuration);
  if (!settings) return;
  settings->Path->Text = pagekit::TextOf(cbDatabase);
  settings->Path->Remember = chkRememberDatabase->isChecked();
  settings->U->Value = FromQString(ebUsername->text());
  settings->P->Password = FromQString(ebPassword->text());
  settings->P->Remember = chkRememberPassword->isChecked();
  // Only an export configuration receives the target group.
  if (auto* exportSettings = dynamic_cast<TACTExportConfiguration*>(Configuration))
    exportSettings->TargetGroup->Value = pagekit::TextOf(cbTargetGroup);
}

void TACTSubwizard::NextPage() {
  QWidget* page = CurrentPage();
  // Finish is reached only from the login sheet; any other page does nothing.
  if (page == tsDatabase) GoToPage(tsLogin);
  else if (page == tsLogin) Finish();
}

bool TACTSubwizard::IsPageComplete(QWidget* Page) {
  // The login sheet is always complete, since username and password may both be blank.
  if (Page == tsDatabase) return IsNotBlank(pagekit::TextOf(cbDatabase));
  return true;
}

void TACTSubwizard::ResolveFocusControl(QWidget* Page, QWidget*& Control) {
  // With a username already filled in, focus starts on the password.
  if (Page == tsLogin && Control == ebUsername && IsNotBlank(FromQString(ebUsername->text()))) Control = ebPassword;
}

void TACTSubwizard::AfterLoaded() {
  TcxPageControlSubwizard::AfterLoaded();
  RegisterHistoryControl(cbDatabase, "Database", 24);
  RegisterHistoryControl(cbTargetGroup, "Target Group", 24);
}

void TACTSubwizard::btnDatabaseBrowseClick() {
  const std::string text = pagekit::TextOf(cbDatabase);
  const std::string folder = fileutils::ExtractFilePath(text);
  // The dialog opens in the path's folder only when the path is non-blank and its folder exists.
  // Otherwise the directory and selection are reset to empty; for example,
  // "C:\Missing\contacts.dbf" with no such folder opens with nothing selected.
  if (IsNotBlank(text) && !folder.empty() && fileutils::DirectoryExists(folder)) {
    SaveDialog->setDirectory(ToQString(folder));
    SaveDialog->selectFile(ToQString(text));
  } else {
    SaveDialog->setDirectory(QString());
    SaveDialog->selectFile(QString());
  }
  SaveDialog->setNameFilter("ACT Databases (*.dbf)");
  if (ExecuteDialog && ExecuteDialog(*SaveDialog)) {
    const QStringList chosen = SaveDialog->selectedFiles();
    // Only the first chosen file is used, and UpdateButtons runs even when the dialog is
    // cancelled.
    if (!chosen.isEmpty()) cbDatabase->setEditText(chosen.front());
  }
  UpdateButtons();
}

void TACTSubwizard::EditBoxChange() { UpdateButtons(); }
