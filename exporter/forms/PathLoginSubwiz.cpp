/*
 * Implements the path-and-login page. The constructor lays out the widgets. FormCreate then runs
 * the derived page's hooks in a fixed order and takes the captions from its answers, and the
 * navigation overrides decide when the page is complete. The path combo reports edits through
 * UpdateButtons and sends its browse button to cbPathCustomBrowse, which uses the save or the
 * folder dialog as GetPathKind chooses. Values are read from and written to the widgets directly,
 * so derived pages move their settings through the accessors.
 */
#include "exporter/forms/PathLoginSubwiz.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/forms/zanAsyncAnim.h"
#include "exporter/forms/zanPageKit.h"
#include "ui/kvrFileDialogs.h"
#include "ui/kvrFilenameCombo.h"
#include "ui/uiStrings.h"

TPathLoginSubwizard::TPathLoginSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  setObjectName("PathLoginSubwizard");
  resize(440, 280);
  pcMain = pagekit::AddPageControl(this);
  QVBoxLayout* layout = nullptr;
  tsPath = pagekit::AddSheet(pcMain, "tsPath", layout);

  lblPath = pagekit::AddLabel(tsPath, layout, "lblPath", "Filename");
  cbPath = AddPathBox(tsPath, layout);
  // Both callbacks capture this; the combo is a child of the page, so it never outlives the page.
  cbPath->OnFilenameChanged = [this](QObject*) { UpdateButtons(); };
  cbPath->OnCustomBrowse = [this](QObject* Sender, std::string& Filename, bool& Accept) {
    cbPathCustomBrowse(Sender, Filename, Accept);
  };
  lblNote = pagekit::AddLabel(tsPath, layout, "lblNote", "", true);
  layout->addSpacing(6);
  lblLogin = pagekit::AddLabel(tsPath, layout, "lblLogin", "Login information");
  std::tie(lblUsername, ebUsername, lblPassword, ebPassword, chkRememberPassword) =
      pagekit::AddLoginGrid(tsPath, layout);
  lblLoginNote = pagekit::AddLabel(tsPath, layout, "lblLoginNote", "", true);
  layout->addStretch(1);

  // SaveDialog and FolderDialog are set here, before FormCreate passes them to the setup hooks.
  NewPathDialogs(this, SaveDialog, FolderDialog);
}

void TPathLoginSubwizard::FormCreate() {
  // The base setup runs first, then the hooks. The captions are set after the hooks, so a hook
  // that writes to lblPath or the other labels directly is overwritten; derived pages change
  // captions through the Get questions.
  TcxPageControlSubwizard::FormCreate();
  InitPage();
  CustomizeControls();
  SetupSaveDialog(SaveDialog);
  SetupFolderDialog(FolderDialog);
  lblPath->setText(ToQString(GetPathLabel()));
  lblNote->setText(ToQString(GetNoteText()));
  lblLogin->setText(ToQString(GetLoginLabel()));
  lblLoginNote->setText(ToQString(GetLoginNoteText()));
  AfterPageSetup();
}

void TPathLoginSubwizard::InitPage() {}
void TPathLoginSubwizard::CustomizeControls() {}
void TPathLoginSubwizard::SetupSaveDialog(QFileDialog*) {}
void TPathLoginSubwizard::SetupFolderDialog(TSelectFolderDialog*) {}
void TPathLoginSubwizard::AfterPageSetup() {}
std::string TPathLoginSubwizard::GetPathLabel() { return "Filename"; }
std::string TPathLoginSubwizard::GetNoteText() { return ""; }
std::string TPathLoginSubwizard::GetLoginLabel() { return "Login information"; }
std::string TPathLoginSubwizard::GetLoginNoteText() { return ""; }
std::string TPathLoginSubwizard::GetDefaultPath() { return ""; }
int TPathLoginSubwizard::GetPathKind() { return pkFile; }
std::string TPathLoginSubwizard::GetFileFilter() { return "All Files (*.*)|*.*"; }
std::string TPathLoginSubwizard::GetDefaultExtension() { return ""; }
std::string TPathLoginSubwizard::GetFolderDialogTitle() { return "Select a folder to export to"; }

bool TPathLoginSubwizard::IsLoginValid(const std::string& Username, const std::string&) {
  // The password is not looked at here; only a user name that is blank after trimming fails.
  return !Trim(Username).empty();
}

bool TPathLoginSubwizard::IsPathValid(const std::string& Path) {
  // With FileMustExist the path must name an existing regular file, so a folder or an empty path
  // fails. Otherwise any text that is not blank passes and nothing on disk is checked.
  if (FileMustExist) return !Path.empty() && QFileInfo(ToQString(Path)).isFile();
  return IsNotBlank(Path);
}

void TPathLoginSubwizard::ReportMissingFile(const std::string& Name) {
  ShowErrorMessage("File \"" + Name + "\" does not exist.");
}

std::string TPathLoginSubwizard::GetPath() const { return cbPath->Filename(); }
void TPathLoginSubwizard::SetPath(const std::string& Path) { cbPath->SetFilename(Path); }
std::string TPathLoginSubwizard::GetUsername() const { return FromQString(ebUsername->text()); }
std::string TPathLoginSubwizard::GetPassword() const { return FromQString(ebPassword->text()); }
void TPathLoginSubwizard::SetPassword(const std::string& Value) { ebPassword->setText(ToQString(Value)); }
bool TPathLoginSubwizard::GetRememberPassword() const { return chkRememberPassword->isChecked(); }
void TPathLoginSubwizard::SetRememberPassword(bool Value) { chkRememberPassword->setChecked(Value); }

void TPathLoginSubwizard::AfterLoaded() {
  TcxPageControlSubwizard::AfterLoaded();
  // The combo's recent-path history is registered once the page's settings have been loaded.
  RegisterHistoryControl(cbPath, "Path", 24);
}

void TPathLoginSubwizard::Start() {
  Reset();
  // The default fills only a blank path, so a path restored earlier is kept.
  if (IsBlank(GetPath())) SetPath(GetDefaultPath());
  ShowPage(tsPath);
}

void TPathLoginSubwizard::AutoAdvance() {
  Reset();
  ShowPage(tsPath);
  if (!IsPageComplete(tsPath)) return;
  // A password that is not remembered has to be typed, even when the box holds one.
  if (!GetRememberPassword() && !Trim(GetUsername()).empty()) return;
  // This is reached when the page is complete and either the user name is blank or Remember
  // password is set. For example, user "bob" with Remember off stops above, while an empty user
  // name finishes here.
  Finish();
}

// The page has a single sheet, so Next finishes the subwizard.
void TPathLoginSubwizard::NextPage() { Finish(); }

bool TPathLoginSubwizard::IsPageComplete(QWidget*) {
  const std::string username = GetUsername();
  // The login is checked only when the trimmed user name is not empty; a blank user name passes
  // even when a password is typed.
  if (!Trim(username).empty() && !IsLoginValid(username, GetPassword())) return false;
  return IsPathValid(GetPath());
}

std::string TPathLoginSubwizard::GetStepDescription() { return "Enter filename"; }

bool TPathLoginSubwizard::AcceptChosenName(const std::string& Name) {
  // When a file must exist, a folder or a missing name is refused with the error box and the
  // browse is not accepted.
  if (FileMustExist && !QFileInfo(ToQString(Name)).isFile()) {
    ReportMissingFile(Name);
    return false;
  }
  return true;
}

void TPathLoginSubwizard::cbPathCustomBrowse(QObject*, std::string& Filename, bool& Accept) {
  std::string chosen;
  // Accept is true only when BrowseForPath returns true and the chosen name passes
  // AcceptChosenName.
  Accept = BrowseForPath(SaveDialog, FolderDialog,
                         {GetPathKind(), "", GetDefaultExtension(), GetFileFilter(), GetFolderDialogTitle()}, Filename,
                         chosen) &&
           AcceptChosenName(chosen);
  // When the browse is not accepted, Filename keeps the value the combo passed in.
  if (Accept) Filename = chosen;
}
