/*
 * Builds and drives the vCard target's settings page. The page is a stack of three sheets: the
 * user first picks multiple files or one file, then NextPage moves to either the directory sheet
 * or the filename sheet, and Next there finishes. The directory sheet shows a missing-folder
 * message as the text changes and asks before exporting to the desktop. The filename sheet checks
 * its folder only when Next is pressed. Load and Save move the directory, filename and grouping to
 * and from a vCard configuration and ignore any other configuration type.
 */
#include "exporter/targets/files/pages/vCardSubwiz.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/base/process/kvrSysUtils.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/forms/zanAsyncAnim.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/files/Exporter_vCard.h"
#include "platform/ansicase.h"
#include "platform/fileutils.h"
#include "ui/kvrFileDialogs.h"
#include "ui/kvrFilenameCombo.h"
#include "ui/uiStrings.h"

// Builds the three sheets, wires both filename boxes to the browse dialogs and to UpdateButtons,
// then creates the dialogs and caches the desktop folder for NextPage.
TvCardSubwizard::TvCardSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  pcMain = pagekit::AddPageControl(this, "vCardSubwizard");

  tsGrouping = pagekit::NewSheet(pcMain, "tsGrouping");
  QVBoxLayout* grouping = pagekit::NewColumn(tsGrouping, 16, 16);
  lblGroupingNote = new QLabel(
      "Note:  Many applications ignore all but the first contact in a .vcf file.  If you are using such an "
      "application, you can choose \"Multiple Files\" and a separate file will be created for each record in the "
      "directory of your choosing.",
      tsGrouping);
  lblGroupingNote->setObjectName("lblGroupingNote");
  lblGroupingNote->setWordWrap(true);
  grouping->addWidget(lblGroupingNote);
  rgGrouping = new QGroupBox("Select Export Method", tsGrouping);
  rgGrouping->setObjectName("rgGrouping");
  auto* methods = new QVBoxLayout(rgGrouping);
  rbMultiple = new QRadioButton("&Multiple files (one file per record)", rgGrouping);
  rbMultiple->setObjectName("rbMultiple");
  methods->addWidget(rbMultiple);
  rbSingle = new QRadioButton("&One file (all records grouped into one file)", rgGrouping);
  rbSingle->setObjectName("rbSingle");
  methods->addWidget(rbSingle);
  // Multiple files is the starting choice, so GroupingIndex is 0 until a configuration or the user
  // picks one file.
  rbMultiple->setChecked(true);
  grouping->addWidget(rgGrouping);
  grouping->addStretch(1);

  tsDirectory = pagekit::NewSheet(pcMain, "tsDirectory");
  QVBoxLayout* directory = pagekit::NewColumn(tsDirectory, 16, 16);
  lblDirectory = pagekit::AddLabel(tsDirectory, directory, "lblDirectory", "Directory to export to");
  cbDirectory = pagekit::NewFilenameBox(tsDirectory, "cbDirectory", "&Browse...", "");
  directory->addWidget(cbDirectory);
  // Next stays off while the folder is missing; this line says why.
  lblDirectoryMissing = new QLabel(tsDirectory);
  lblDirectoryMissing->setObjectName("lblDirectoryMissing");
  lblDirectoryMissing->setWordWrap(true);
  lblDirectoryMissing->hide();
  directory->addWidget(lblDirectoryMissing);
  directory->addStretch(1);
  // On every change the folder is checked again; an empty message hides the label, and
  // UpdateButtons lets the buttons follow the new text.
  cbDirectory->OnFilenameChanged = [this](QObject*) {
    const std::string missing = MissingFolderMessage(cbDirectory->Filename(), true);
    lblDirectoryMissing->setText(ToQString(missing));
    lblDirectoryMissing->setVisible(!missing.empty());
    UpdateButtons();
  };
  // The folder dialog starts from the current text, and the box text is replaced only when the
  // user accepts a folder.
  cbDirectory->OnCustomBrowse = [this](QObject*, std::string& Filename, bool& Accept) {
    std::string chosen;
    Accept = FolderDialog->Execute(Filename, chosen);
    if (Accept) Filename = chosen;
    UpdateButtons();
  };

  tsFile = pagekit::NewSheet(pcMain, "tsFile");
  QVBoxLayout* file = pagekit::NewColumn(tsFile, 16, 16);
  lblFilename = pagekit::AddLabel(tsFile, file, "lblFilename", "Filename");
  cbFilename = pagekit::NewFilenameBox(tsFile, "cbFilename", "&Browse...", "");
  file->addWidget(cbFilename);
  file->addStretch(1);
  cbFilename->OnFilenameChanged = [this](QObject*) { UpdateButtons(); };
  cbFilename->OnCustomBrowse = [this](QObject*, std::string& Filename, bool& Accept) {
    // Accept starts false, so a cancelled dialog, or one accepted with nothing selected, keeps the
    // old name.
    Accept = false;
    const QFileInfo current(ToQString(Filename));
    // The dialog is pointed at the current name only when the name is not blank and its folder
    // exists; otherwise it keeps the directory it last had.
    if (IsNotBlank(Filename) && current.absoluteDir().exists()) {
      SaveDialog->setDirectory(current.absolutePath());
      SaveDialog->selectFile(current.fileName());
    }
    if (SaveDialog->exec() == QDialog::Accepted && !SaveDialog->selectedFiles().isEmpty()) {
      Filename = FromQString(SaveDialog->selectedFiles().first());
      Accept = true;
    }
    UpdateButtons();
  };

  FolderDialog = new TSelectFolderDialog(this);
  FolderDialog->SetTitle("Select a directory to export to");
  SaveDialog = new QFileDialog(this);
  SaveDialog->setObjectName("SaveDialog");
  SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog->setFileMode(QFileDialog::AnyFile);
  SaveDialog->setOption(QFileDialog::DontUseNativeDialog, true);
  // A name typed with no extension gets .vcf added by the dialog.
  SaveDialog->setDefaultSuffix("vcf");
  SaveDialog->setNameFilter(ToQtFileFilter("VCARD Files (*.vcf)|*.vcf|All Files (*.*)|*.*"));

  // Stored with a trailing delimiter and upper-cased, so NextPage's comparison ignores case and a
  // missing final delimiter.
  DesktopFolder = AnsiUpperCase(fileutils::IncludeTrailingPathDelimiter(GetSpecialFolderPath(0)));
}

// Only the single-file button gives 1; any other state gives 0.
int TvCardSubwizard::GroupingIndex() const { return rbSingle->isChecked() ? 1 : 0; }

// Any index other than 1, such as 2, selects multiple files; checking one button clears the other
// because they share a parent.
void TvCardSubwizard::SetGroupingIndex(int Index) { (Index == 1 ? rbSingle : rbMultiple)->setChecked(true); }

void TvCardSubwizard::AfterLoaded() {
  TcxPageControlSubwizard::AfterLoaded();
  // The history boxes are registered only after the base class has finished loading.
  RegisterHistoryControl(cbDirectory, "Directory", 24);
  RegisterHistoryControl(cbFilename, "Filename", 24);
}

void TvCardSubwizard::Start() {
  Reset();
  // A directory already loaded from a configuration is kept; only a blank box gets the default
  // folder.
  if (IsBlank(cbDirectory->Filename())) cbDirectory->SetFilename(GetSpecialFolderPath(5));
  ShowPage(tsGrouping);
}

// Single-file grouping leads to the filename sheet; multiple files leads to the directory sheet.
QWidget* TvCardSubwizard::PageAfterGrouping() { return GroupingIndex() == 1 ? tsFile : tsDirectory; }

bool TvCardSubwizard::ConfirmDesktop() {
  const QMessageBox::StandardButton answer = QMessageBox::warning(
      this, windowTitle(),
      ToQString("You have selected your desktop as the destination for newly \r\n"
                "created vCard files.  Since this can potentially create many files, \r\n"
                "saving to the desktop is not recommended.\r\n"
                "\r\n"
                "Continue anyway?"),
      QMessageBox::Yes | QMessageBox::No);
  return answer == QMessageBox::Yes;
}

void TvCardSubwizard::NextPage() {
  QWidget* page = CurrentPage();
  if (page == tsGrouping) {
    GoToPage(PageAfterGrouping());
  } else if (page == tsFile) {
    // A name typed into a folder that is not there is told now, not by a failed export.
    const std::string missing = MissingFolderMessage(cbFilename->Filename(), false);
    // A non-empty message means the folder of the typed name is missing, so the user stays on the
    // sheet instead of finishing.
    if (!missing.empty()) {
      ShowErrorMessage(missing);
      return;
    }
    Finish();
  } else if (page == tsDirectory) {
    // The chosen folder is normalized the same way as DesktopFolder, so a path like
    // /home/u/Desktop compares equal to /HOME/U/DESKTOP/.
    const std::string chosen = AnsiUpperCase(fileutils::IncludeTrailingPathDelimiter(cbDirectory->Filename()));
    // The desktop warning appears only when the folder matches the desktop, because || skips
    // ConfirmDesktop otherwise; a No answer stays on the sheet.
    if (chosen != DesktopFolder || ConfirmDesktop()) Finish();
  }
}

// Skips the grouping step using the loaded choice, and finishes only if the next sheet is already
// complete; otherwise it leaves that sheet open for the user.
void TvCardSubwizard::AutoAdvance() {
  Reset();
  ShowPage(tsGrouping);
  QWidget* next = PageAfterGrouping();
  GoToPage(next);
  if (IsPageComplete(next)) Finish();
}

bool TvCardSubwizard::IsPageComplete(QWidget* Page) {
  // The directory must be non-blank and must exist now.
  if (Page == tsDirectory)
    return IsNotBlank(cbDirectory->Filename()) && fileutils::DirectoryExists(cbDirectory->Filename());
  // The filename sheet only needs a non-blank name here; its folder is checked later by NextPage.
  if (Page == tsFile) return IsNotBlank(cbFilename->Filename());
  // The grouping sheet, and any other page, always counts as complete.
  return true;
}

std::string TvCardSubwizard::GetStepDescription() {
  QWidget* page = CurrentPage();
  if (page == tsDirectory) return "Specify directory to export to";
  if (page == tsFile) return "Specify filename";
  // The grouping sheet falls through to this description.
  return "Specify export method";
}

void TvCardSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TvCardExportConfiguration*>(Configuration);
  // A configuration of another target is ignored, so its fields never reach these boxes.
  if (!config) return;
  cbDirectory->SetFilename(config->Directory->Value);
  cbFilename->SetFilename(config->Filename->Value);
  // IsSingleFile decides the grouping; anything else selects multiple files.
  SetGroupingIndex(config->IsSingleFile() ? 1 : 0);
}

void TvCardSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TvCardExportConfiguration*>(Configuration);
  if (!config) return;
  // Both the directory and the filename are saved whatever the grouping, so switching grouping
  // later keeps both values.
  config->Directory->Value = cbDirectory->Filename();
  config->Filename->Value = cbFilename->Filename();
  // The grouping is saved as the text "Single" or "Multiple", not as its index.
  config->Grouping->Value = GroupingIndex() == 1 ? "Single" : "Multiple";
}
