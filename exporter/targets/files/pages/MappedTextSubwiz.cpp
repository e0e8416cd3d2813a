/*
 * Builds one sheet with two file boxes: the export map, and the text file to write. Both browse
 * buttons go through one shared save dialog built in the constructor. Loading and saving copy the
 * two paths to and from a custom-mapped text configuration. The page is complete only when both
 * paths are non-blank, and Next finishes the wizard at once.
 */
#include "exporter/targets/files/pages/MappedTextSubwiz.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/files/Exporter_CustomMap.h"
#include "platform/fileutils.h"
#include "platform/shell.h"
#include "ui/kvrFileDialogs.h"
#include "ui/kvrFilenameCombo.h"
#include "ui/uiStrings.h"

namespace {

const char* const MapFilter = "Velmora Custom Export Maps (*.cxm)|*.cxm|All Files (*.*)|*.*";
const char* const TextFilter =
    "Text Files (*.txt)|*.txt|CSV (Comma delimited) (*.csv)|*.csv|All Files (*.*)|*.*";

}  // namespace

// Builds the folder name from the executable's directory. When that folder does not exist, the
// empty string is returned; BrowseFor treats that as no preferred folder, so the dialog stays in
// whatever folder it last showed.
std::string CustomMapsFolder() {
  const std::string folder = fileutils::ExtractFilePath(shell::GetExecutablePath()) + "Custom Maps";
  return fileutils::DirectoryExists(folder) ? folder : std::string();
}

TMappedTextSubwizard::TMappedTextSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  pcMain = pagekit::AddPageControl(this, "MappedTextSubwizard");
  tsPath = pagekit::NewSheet(pcMain, "tsPath");
  auto* sheet = pagekit::NewColumn(tsPath, 16, 16);

  // One dialog serves both browse buttons. The target file box passes no preferred folder, so
  // browsing from a blank target box opens wherever the last browse left the dialog.
  SaveDialog = new QFileDialog(this);
  SaveDialog->setObjectName("SaveDialog");
  SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog->setFileMode(QFileDialog::AnyFile);
  SaveDialog->setOption(QFileDialog::DontUseNativeDialog, true);

  Label1 = pagekit::AddLabel(tsPath, sheet, "Label1", "Map Definition File");
  ebMapFile = pagekit::NewFilenameBox(tsPath, "ebMapFile", "Browse...", "");
  sheet->addWidget(ebMapFile);
  btnMapFileBrowse = ebMapFile->btnBrowse;
  btnMapFileBrowse->setObjectName("btnMapFileBrowse");
  // Accept carries BrowseFor's result back to the combo; Filename is only overwritten when the
  // dialog was accepted.
  ebMapFile->OnCustomBrowse = [this](QObject*, std::string& Filename, bool& Accept) {
    Accept = BrowseFor(Filename, CustomMapsFolder(), MapFilter);
    UpdateButtons();
  };

  Label2 = new QLabel("Target File", tsPath);
  Label2->setObjectName("Label2");
  sheet->addSpacing(8);
  sheet->addWidget(Label2);
  ebTargetFile = new TkvrFilenameCombo(tsPath);
  ebTargetFile->setObjectName("ebTargetFile");
  sheet->addWidget(ebTargetFile);
  sheet->addStretch(1);
  ebTargetFile->SetEmptySelectionText("");
  ebTargetFile->SetBrowseButtonCaption("&Browse...");
  btnTargetFileBrowse = ebTargetFile->btnBrowse;
  btnTargetFileBrowse->setObjectName("btnTargetFileBrowse");
  ebTargetFile->OnFilenameChanged = [this](QObject*) { UpdateButtons(); };
  ebTargetFile->OnCustomBrowse = [this](QObject*, std::string& Filename, bool& Accept) {
    Accept = BrowseFor(Filename, std::string(), TextFilter);
    UpdateButtons();
  };
}

bool TMappedTextSubwizard::BrowseFor(std::string& Path, const std::string& PreferredFolder,
                                     const std::string& Filter) {
  const QFileInfo current(ToQString(Path));
  // For example, "/maps/a.cxm" whose folder exists opens in "/maps" with "a.cxm" selected. A blank
  // path, or one whose folder is missing, takes the else branch.
  if (IsNotBlank(Path) && current.absoluteDir().exists()) {
    SaveDialog->setDirectory(current.absolutePath());
    SaveDialog->selectFile(current.fileName());
  } else {
    if (!PreferredFolder.empty() && QDir(ToQString(PreferredFolder)).exists())
      SaveDialog->setDirectory(ToQString(PreferredFolder));
    // Clearing the selection keeps a name left over from an earlier browse out of the dialog's
    // name field.
    SaveDialog->selectFile(QString());
  }
  SaveDialog->setNameFilter(ToQtFileFilter(Filter));
  // A cancelled dialog, or one with nothing selected, returns false and leaves Path exactly as it
  // was.
  if (SaveDialog->exec() != QDialog::Accepted || SaveDialog->selectedFiles().isEmpty()) return false;
  Path = FromQString(SaveDialog->selectedFiles().first());
  return true;
}

void TMappedTextSubwizard::AfterLoaded() {
  TcxPageControlSubwizard::AfterLoaded();
  RegisterHistoryControl(ebMapFile, "Map Definition File", 24);
  RegisterHistoryControl(ebTargetFile, "Filename", 24);
}

void TMappedTextSubwizard::Start() {
  Reset();
  ShowPage(tsPath);
}

void TMappedTextSubwizard::NextPage() { Finish(); }

bool TMappedTextSubwizard::IsPageComplete(QWidget*) {
  return IsNotBlank(ebMapFile->Filename()) && IsNotBlank(ebTargetFile->Filename());
}

std::string TMappedTextSubwizard::GetStepDescription() { return "Specify filenames"; }

void TMappedTextSubwizard::PageShown(QWidget* Page) {
  TcxPageControlSubwizard::PageShown(Page);
  // The cursor goes to the first box likely still to need input: the target file once a map is
  // filled in, else the map.
  if (Page == tsPath) FocusControlLater(IsNotBlank(ebMapFile->Filename()) ? ebTargetFile : ebMapFile);
}

void TMappedTextSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TCustomMappedTextConfiguration*>(Configuration);
  // Another configuration type leaves both boxes unchanged; SaveConfiguration writes nothing for
  // one either.
  if (!config) return;
  ebMapFile->SetFilename(config->MapFile->Value);
  ebTargetFile->SetFilename(config->Filename->Value);
}

void TMappedTextSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TCustomMappedTextConfiguration*>(Configuration);
  if (!config) return;
  config->MapFile->Value = ebMapFile->Filename();
  config->Filename->Value = ebTargetFile->Filename();
}
