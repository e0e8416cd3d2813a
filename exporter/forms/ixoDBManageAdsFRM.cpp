/*
 * Lets the user pick, size and maintain the folder of the local database behind a
 * TixoDBController. Setup binds the controller and fills the editable folder combo from its recent
 * paths. CheckDatabase sizes the folder's .adt files and reports whether one of them is a defined
 * table. ApplyPath switches the controller by disconnecting, setting Path, initialising and
 * connecting, with a maintenance run as the fallback. FBinding and FChangeAttached route or mute
 * the combo's change signals, so text set by the code itself never starts a switch.
 */
#include "exporter/forms/ixoDBManageAdsFRM.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "components/base/process/kvrSysUtils.h"
#include "exporter/forms/BrowseForFolder.h"
#include "exporter/forms/ixoDBPathPromptAdsFRM.h"
#include "platform/ansicase.h"
#include "platform/fileutils.h"
#include "platform/registry.h"
#include "ui/uiStrings.h"

namespace {

const char kNoDatabase[] = "Database does not exist in this folder!";
const char kCreateEmpty[] = "Database does not exist in this folder. Do you want to create \r\nempty one?";
const char kCannotCreate[] = "Unable to create folder!";
const char kLongOperation[] =
    "This operation may take from several minutes to an hour, \r\ndepending on your database size. Do you want to proceed?";

void Inform(QWidget* parent, const std::string& text) {
  QMessageBox::information(parent, QApplication::applicationDisplayName(), ToQString(text));
}

// The question defaults to No, so pressing Enter declines.
bool AskYes(QWidget* parent, const std::string& text) {
  return QMessageBox::question(parent, QApplication::applicationDisplayName(), ToQString(text),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

std::string Trimmed(const QString& s) { return FromQString(s.trimmed()); }

}  // namespace

TfrmDBManage::TfrmDBManage(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmDBManage");
  setWindowTitle("Database Management");
  setMinimumSize(450, 160);
  if (Parent) setFont(Parent->font());

  auto* grid = new QGridLayout;
  auto* folderLabel = new QLabel("Database Folder:", this);
  ePath = new QComboBox(this);
  ePath->setObjectName("ePath");
  ePath->setEditable(true);
  // Typed folders are not added to the list; the list holds only the controller's recent paths.
  ePath->setInsertPolicy(QComboBox::NoInsert);
  folderLabel->setBuddy(ePath);
  auto* sizeLabel = new QLabel("Database Size:", this);
  lblSize = new QLabel(this);
  lblSize->setObjectName("lblSize");
  lblProgress = new QLabel("Checking database...", this);
  lblProgress->setObjectName("lblProgress");
  lblProgressValue = new QLabel("0%", this);
  lblProgressValue->setObjectName("lblProgressValue");
  grid->addWidget(folderLabel, 0, 0);
  grid->addWidget(ePath, 0, 1);
  grid->addWidget(sizeLabel, 1, 0);
  grid->addWidget(lblSize, 1, 1);
  grid->addWidget(lblProgress, 2, 0);
  grid->addWidget(lblProgressValue, 2, 1);

  auto makeButton = [this](const char* name, const char* text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    // None of the buttons becomes the dialog's default, so Enter in the folder edit finishes the
    // edit rather than clicking a button.
    b->setAutoDefault(false);
    return b;
  };
  Button1 = makeButton("Button1", "Browse...");
  Button2 = makeButton("Button2", "Open Folder...");
  Button3 = makeButton("Button3", "Reindex DB");
  Button4 = makeButton("Button4", "Compact DB");
  btnClose = makeButton("btnClose", "&Close");
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Button1, Button2, Button3, Button4}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(btnClose);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addStretch();
  layout->addLayout(buttons);

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
  // Text put into the combo while binding only refreshes the size; the user's own change (a
  // folder picked from the list, or a typed one when Enter is pressed or the edit is left)
  // applies the folder.
  connect(ePath, &QComboBox::currentTextChanged, this, [this] {
    if (FBinding) ePathChange();
  });
  connect(ePath, &QComboBox::textActivated, this, [this] { ePathChange(); });
  // One pick can fire both textActivated and editingFinished. The second ApplyPath then finds the
  // edit equal to the controller's Path and changes nothing.
  connect(ePath->lineEdit(), &QLineEdit::editingFinished, this, [this] { ePathChange(); });
}

TfrmDBManage::~TfrmDBManage() {
  // The shared display is cleared only if it still points at this dialog, so another registered
  // display is left alone.
  if (GetDBStatusDisplay() == this) SetDBStatusDisplay(nullptr);
}

void TfrmDBManage::showEvent(QShowEvent* event) {
  // The dialog is registered before the base handler runs, so ShowDBStatus receives progress until
  // the dialog is hidden again.
  SetDBStatusDisplay(this);
  QDialog::showEvent(event);
}

void TfrmDBManage::hideEvent(QHideEvent* event) {
  if (GetDBStatusDisplay() == this) SetDBStatusDisplay(nullptr);
  QDialog::hideEvent(event);
}

void TfrmDBManage::Setup(TixoDBController* Controller) {
  FController = Controller;
  lblProgress->clear();
  lblProgressValue->clear();
  // With FBinding set, the combo's text change reaches ePathChange in binding mode and only
  // refreshes the size.
  FBinding = true;
  LoadRecentPaths();
  ePath->setEditText(ToQString(Controller ? Controller->Path : std::string()));
  // With no folder to show, CheckDatabase still runs so that the size reads "unknown" rather than
  // staying blank.
  if (ePath->currentText().isEmpty()) CheckDatabase(true);
  FBinding = false;
}

void TfrmDBManage::LoadRecentPaths() {
  if (!FController) return;
  const QString typed = ePath->currentText();
  // Muting FChangeAttached keeps the text changes from clear and addItem away from ePathChange.
  // The previous setting is restored afterwards, not forced on.
  const bool attached = FChangeAttached;
  FChangeAttached = false;
  ePath->clear();
  std::vector<std::string> recent = FController->RecentPaths();
  for (size_t i = 0; i < recent.size() && i < 10; ++i) ePath->addItem(ToQString(recent[i]));
  // addItem on the emptied combo makes its first entry current, so the text the user had is put
  // back here.
  ePath->setEditText(typed);
  FChangeAttached = attached;
}

bool TfrmDBManage::CheckDatabase(bool Quiet) {
  lblSize->setText("unknown");
  const std::string folder = Trimmed(ePath->currentText());
  if (folder.empty()) return false;
  int64_t totalKb = 0;
  bool counted = false;
  QDir dir(ToQString(folder));
  const QFileInfoList files = dir.entryInfoList({"*.adt"}, QDir::Files | QDir::Hidden, QDir::Name);
  for (const QFileInfo& file : files) {
    // Sizes are truncated per file before they are added: files of 1500 and 600 bytes count as 1 +
    // 0 = 1 kB.
    totalKb += file.size() / 1024;
    const std::string name = AsciiLowerCase(FromQString(file.fileName()));
    // Names are compared case-insensitively, so "Contacts.ADT" matches a table named "contacts".
    if (FController)
      for (int i = 0; i < FController->Tables().Count(); ++i)
        if (name == AsciiLowerCase(FController->Tables().Items(i)->Name) + ".adt") counted = true;
  }
  lblSize->setText(QString::number(totalKb) + " kB");
  if (!Quiet && !counted) Inform(this, kNoDatabase);
  return counted;
}

void TfrmDBManage::ePathChange() {
  // Changes are ignored while ApplyPath or LoadRecentPaths is changing the combo, which stops
  // their own text changes from re-entering.
  if (!FChangeAttached) return;
  if (FBinding)
    CheckDatabase(true);
  else
    ApplyPath();
}

void TfrmDBManage::ApplyPath() {
  if (!FController) return;
  FChangeAttached = false;
  const std::string folder = Trimmed(ePath->currentText());
  // The folder switches only when it is non-empty and differs from Path. An existing folder with
  // no defined table also leads to the create question.
  if (!folder.empty() && folder != FController->Path &&
      ((fileutils::DirectoryExists(folder) && CheckDatabase(true)) || AskYes(this, kCreateEmpty))) {
    // A missing folder is created together with its parents. If that fails, the controller keeps
    // its old folder.
    if (!fileutils::DirectoryExists(folder) && !fileutils::ForceDirectories(folder)) {
      Inform(this, kCannotCreate);
    } else {
      FController->AddRecentPath(folder);
      LoadRecentPaths();
      if (ePath->count() > 0) ePath->setCurrentIndex(0);
      // The old connection is closed while Path still names the old folder; then the new Path is
      // initialised and connected.
      FController->DoRequestDisconnect(FController);
      FController->Path = folder;
      FController->DoRequestConnectionInit(FController);
      try {
        FController->DoRequestConnect(FController);
      } catch (const std::exception&) {
        // The new folder lacks tables or they are damaged: a maintenance run creates and
        // repairs them, and connects again.
        try {
          FController->Maintain(0, false);
        } catch (const std::exception& e) {
          Inform(this, e.what());
        }
      }
      if (!FController->RegistrySettingsPath.empty()) {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        // The new folder is written to the "DataUser" value of the controller's settings key,
        // which is created if absent.
        if (reg.OpenKey(FController->RegistrySettingsPath, true)) reg.WriteString("DataUser", FController->Path);
      }
      CheckDatabase(true);
    }
  }
  // Whenever the switch was refused, failed, or left a different list entry showing, the edit is
  // set back to the controller's folder.
  if (Trimmed(ePath->currentText()) != FController->Path) {
    ePath->setEditText(ToQString(FController->Path));
    CheckDatabase(true);
  }
  FChangeAttached = true;
}

void TfrmDBManage::Button1Click() {
  std::string initial = Trimmed(ePath->currentText());
  // With an empty edit, browsing starts at "data" appended to the executable's folder.
  if (initial.empty()) initial = GetExeDir() + "data";
  std::string chosen;
  if (!BrowseForFolder("Select a folder", initial, "", chosen, true, this)) return;
  ePath->setEditText(ToQString(chosen));
  ePathChange();
}

void TfrmDBManage::Button2Click() { ShellOpen(Trimmed(ePath->currentText())); }

void TfrmDBManage::RunMaintenance(int Operation) {
  if (!FController || !AskYes(this, kLongOperation)) return;
  // The whole dialog is disabled during the blocking run, so no second operation can be started
  // from it.
  setEnabled(false);
  try {
    FController->Maintain(Operation, false);
  } catch (const std::exception& e) {
    Inform(this, e.what());
  }
  CheckDatabase(true);
  QApplication::beep();
  setEnabled(true);
}

void TfrmDBManage::Button3Click() { RunMaintenance(0); }
void TfrmDBManage::Button4Click() { RunMaintenance(1); }

void TfrmDBManage::ShowDBStatus(const std::string& Text, int Percentage) {
  lblProgress->setText(ToQString(Text));
  lblProgressValue->setText(QString::number(Percentage) + "%");
}

void ShowDBManagementForm(TixoDBController& Controller) {
  TfrmDBManage form(QApplication::activeWindow());
  form.Setup(&Controller);
  form.exec();
}

void InitDBForms() {
  // The third hook processes pending Qt events, which lets the status labels repaint while the
  // connector works.
  SetDBFormHooks({ShowDBManagementForm, ChooseDBDataFolder, [] { QCoreApplication::processEvents(); }});
}
