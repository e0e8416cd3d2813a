/*
 * Lets a target's only setting, a file or a folder path, be chosen on one page. Free helpers build
 * the path box, create the save and folder dialogs, and run a browse described by a TPathBrowse.
 * The page class wires the combo's callbacks to them. FormCreate applies the virtual answers in a
 * fixed order: BeforeSetup, InitControls, dialog setup, captions, the auto-open box, PathKind,
 * then AfterSetup. NextPage checks for a missing folder before finishing.
 */
#include "exporter/forms/SimplePathSubwiz.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/forms/zanAsyncAnim.h"
#include "exporter/forms/zanPageKit.h"
#include "ui/kvrFileDialogs.h"
#include "ui/kvrFilenameCombo.h"
#include "ui/uiStrings.h"

TkvrFilenameCombo* AddPathBox(QWidget* Sheet, QBoxLayout* Layout) {
  TkvrFilenameCombo* box = pagekit::NewFilenameBox(Sheet, "cbPath", "&Browse...", DefaultEmptySelectionText);
  Layout->addWidget(box);
  return box;
}

void NewPathDialogs(QWidget* Owner, QFileDialog*& SaveDialog, TSelectFolderDialog*& FolderDialog) {
  SaveDialog = new QFileDialog(Owner);
  SaveDialog->setObjectName("SaveDialog");
  SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog->setFileMode(QFileDialog::AnyFile);
  // A save-mode dialog that accepts any file lets the user name a file that does not exist yet.
  SaveDialog->setOption(QFileDialog::DontUseNativeDialog, true);
  FolderDialog = new TSelectFolderDialog(Owner);
  FolderDialog->SetTitle("Select a folder to export to");
}

bool BrowseForPath(QFileDialog* SaveDialog, TSelectFolderDialog* FolderDialog, const TPathBrowse& How,
                   const std::string& Current, std::string& Chosen) {
  // Every kind other than pkFile uses the folder dialog, and the title is set on each call because
  // it comes from the page's current answer.
  if (How.Kind != pkFile) {
    FolderDialog->SetTitle(How.FolderTitle);
    return FolderDialog->Execute(Current, Chosen);
  }
  const QFileInfo current(ToQString(Current));
  // For Current "/tmp/out/a.csv" with /tmp/out present, the dialog opens there with "a.csv"
  // selected; a missing folder falls back to InitialFolder if it exists, else to the home folder,
  // with no file selected.
  if (IsNotBlank(Current) && current.absoluteDir().exists()) {
    SaveDialog->setDirectory(current.absolutePath());
    SaveDialog->selectFile(current.fileName());
  } else {
    const QString initial = ToQString(How.InitialFolder);
    SaveDialog->setDirectory(!initial.isEmpty() && QDir(initial).exists() ? initial : QDir::homePath());
    SaveDialog->selectFile(QString());
  }
  SaveDialog->setDefaultSuffix(ToQString(How.DefaultExt));
  SaveDialog->setNameFilter(ToQtFileFilter(How.Filter));
  // On cancel or an empty selection, Chosen is left untouched and the caller keeps its path.
  if (SaveDialog->exec() != QDialog::Accepted || SaveDialog->selectedFiles().isEmpty()) return false;
  // Only the first selected file is used.
  Chosen = FromQString(SaveDialog->selectedFiles().first());
  return true;
}

TSimplePathSubwizard::TSimplePathSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  pcMain = pagekit::AddPageControl(this, "SimplePathSubwizard");
  tsPath = pagekit::NewSheet(pcMain, "tsPath");

  auto* sheet = pagekit::NewColumn(tsPath, 16, 16);
  lblPath = pagekit::AddLabel(tsPath, sheet, "lblPath", "Filename");
  cbPath = AddPathBox(tsPath, sheet);
  // Each change of the file name reports a state change.
  cbPath->OnFilenameChanged = [this](QObject*) { cbPathFilenameChanged(); };
  cbPath->OnCustomBrowse = [this](QObject* Sender, std::string& Filename, bool& Accept) {
    cbPathCustomBrowse(Sender, Filename, Accept);
  };
  chkAutoOpen = pagekit::AddCheck(tsPath, sheet, "chkAutoOpen", "Auto open");
  lblNote = pagekit::AddLabel(tsPath, sheet, "lblNote", "[Note]", true);
  sheet->addStretch(1);

  // The dialogs are created once, owned by the page, and reused for every browse.
  NewPathDialogs(this, SaveDialog, FolderDialog);
}

void TSimplePathSubwizard::FormCreate() {
  TcxPageControlSubwizard::FormCreate();
  // BeforeSetup and InitControls run before the dialogs are set up and the captions are read, and
  // AfterSetup runs after everything else, so an override can adjust what the base has set.
  BeforeSetup();
  InitControls();
  SetupSaveDialog(SaveDialog);
  SetupFolderDialog(FolderDialog);
  lblPath->setText(ToQString(GetPathCaption()));
  lblNote->setText(ToQString(GetNoteText()));
  std::string caption;
  // Without a caption the box is also unchecked and disabled, so GetAutoOpen reports false even if
  // a loaded setting checks it later.
  if (GetAutoOpenCaption(caption)) {
    chkAutoOpen->setText(ToQString(caption));
  } else {
    chkAutoOpen->setChecked(false);
    chkAutoOpen->setVisible(false);
    chkAutoOpen->setEnabled(false);
  }
  // Read once here; later browses and NextPage use this cached kind.
  PathKind = GetPathKind();
  AfterSetup();
}

void TSimplePathSubwizard::BeforeSetup() {}
void TSimplePathSubwizard::AfterSetup() {}
std::string TSimplePathSubwizard::GetPathCaption() { return "Filename"; }
std::string TSimplePathSubwizard::GetDefaultPath() { return ""; }
int TSimplePathSubwizard::GetPathKind() { return pkFile; }
std::string TSimplePathSubwizard::GetFilter() { return "All Files (*.*)|*.*"; }
std::string TSimplePathSubwizard::GetDefaultExt() { return ""; }
std::string TSimplePathSubwizard::GetFolderDialogTitle() { return "Select a folder to export to"; }
bool TSimplePathSubwizard::GetAutoOpenCaption(std::string&) { return false; }
std::string TSimplePathSubwizard::GetNoteText() { return ""; }
std::string TSimplePathSubwizard::GetInitialFolder() { return ""; }
void TSimplePathSubwizard::SetupSaveDialog(QFileDialog*) {}
void TSimplePathSubwizard::SetupFolderDialog(TSelectFolderDialog*) {}
bool TSimplePathSubwizard::IsPathValid(const std::string& Path) { return IsNotBlank(Path); }
void TSimplePathSubwizard::InitControls() {}

void TSimplePathSubwizard::ReportMissingFile(const std::string& Path) {
  ShowErrorMessage("File \"" + Path + "\" does not exist.");
}

std::string TSimplePathSubwizard::GetPath() const { return cbPath->Filename(); }
void TSimplePathSubwizard::SetPath(const std::string& Path) { cbPath->SetFilename(Path); }
// A hidden, disabled box never reports auto-open, even when a configuration has checked it.
bool TSimplePathSubwizard::GetAutoOpen() const { return chkAutoOpen->isEnabled() && chkAutoOpen->isChecked(); }
void TSimplePathSubwizard::SetAutoOpen(bool Value) { chkAutoOpen->setChecked(Value); }

void TSimplePathSubwizard::AfterLoaded() {
  TcxPageControlSubwizard::AfterLoaded();
  // The path box's history is registered after the base has finished loading.
  RegisterHistoryControl(cbPath, "Path", 24);
}

void TSimplePathSubwizard::Start() {
  Reset();
  // A path already in the box is kept; the default only fills a blank box.
  if (!IsNotBlank(GetPath())) SetPath(GetDefaultPath());
  ShowPage(tsPath);
}

void TSimplePathSubwizard::AutoAdvance() {
  // The user always confirms the path: an unattended run stops here.
  Reset();
  ShowPage(tsPath);
}

void TSimplePathSubwizard::NextPage() {
  // A path typed into a folder that is not there is told now, not by a failed export.
  const std::string missing = MissingFolderMessage(GetPath(), PathKind == pkFolder);
  if (!missing.empty()) {
    ShowErrorMessage(missing);
    return;
  }
  Finish();
}

// The page argument is ignored because there is only one page.
bool TSimplePathSubwizard::IsPageComplete(QWidget*) { return IsPathValid(GetPath()); }

std::string TSimplePathSubwizard::GetStepDescription() { return "Enter filename"; }

void TSimplePathSubwizard::cbPathFilenameChanged() { NotifyStateChanged(); }

void TSimplePathSubwizard::cbPathCustomBrowse(QObject*, std::string& Filename, bool& Accept) {
  std::string chosen;
  // Filename carries the current path in and the choice out, and is replaced only when the user
  // accepted a choice.
  Accept = BrowseForPath(SaveDialog, FolderDialog,
                         {PathKind, GetInitialFolder(), GetDefaultExt(), GetFilter(), GetFolderDialogTitle()}, Filename,
                         chosen);
  if (Accept) Filename = chosen;
}

// For example, this caption makes FormCreate show the auto-open box.
bool TSimpleTargetFileSubwizard::GetAutoOpenCaption(std::string& Caption) {
  Caption = "&Automatically open destination folder after export";
  return true;
}
