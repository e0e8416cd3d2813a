/*
 * Adds a last sheet to the grid-based export pages on which the user chooses between exporting
 * straight to Excel and writing an XLS file. The choice is stored only as whether the
 * configuration's filename is empty, and the name itself can come only through the browse dialog.
 * Radio clicks enable or disable the file group and tell the wizard, the grid's sub-wizard hands
 * over to this sheet when it finishes, and Next here checks that the file is not locked before
 * finishing.
 */
#include "exporter/targets/files/pages/ExcelExportSubwiz.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/forms/zanAsyncAnim.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/files/Exporter_Excel.h"
#include "ui/uiStrings.h"

TExcelExportSubwizard::TExcelExportSubwizard(QWidget* Owner) : TGridBasedExportSubwizard(Owner) {
  setObjectName("ExcelExportSubwizard");
  // The sheet joins the base's page control, which the base constructor has already built.
  tsExcelFile = pagekit::NewSheet(pcMain, "tsExcelFile");
  auto* sheet = pagekit::NewColumn(tsExcelFile, 16, 16);
  auto* question = new QLabel("Export to Excel directly, or to a file?", tsExcelFile);
  question->setWordWrap(true);
  sheet->addWidget(question);
  rbDirect = new QRadioButton("Export directly to Excel", tsExcelFile);
  rbDirect->setObjectName("rbDirect");
  // Direct is the default; the UpdateExcelControls call at the end of the constructor then
  // disables the file group to match.
  rbDirect->setChecked(true);
  rbFile = new QRadioButton("Export to XLS file: ", tsExcelFile);
  rbFile->setObjectName("rbFile");
  for (QRadioButton* choice : {rbDirect, rbFile}) {
    auto* row = new QHBoxLayout;
    row->addSpacing(16);
    row->addWidget(choice, 1);
    sheet->addLayout(row);
  }
  gbFilename = new QGroupBox("Filename", tsExcelFile);
  gbFilename->setObjectName("gbFilename");
  auto* file = new QGridLayout(gbFilename);
  ebExcelFilename = pagekit::NewEdit(gbFilename, "ebExcelFilename");
  // Read-only, so a name cannot be typed; it is set only through SetFileName.
  ebExcelFilename->setReadOnly(true);
  file->addWidget(ebExcelFilename, 0, 0);
  btnBrowse = new QPushButton("&Browse...", gbFilename);
  btnBrowse->setObjectName("btnBrowse");
  file->addWidget(btnBrowse, 0, 1);
  chkAutoOpen = pagekit::NewCheck(gbFilename, "chkAutoOpen", "Automatically open when finished");
  chkAutoOpen->setChecked(true);
  file->addWidget(chkAutoOpen, 1, 0, 1, 2);
  file->setColumnStretch(0, 1);
  sheet->addWidget(gbFilename);
  sheet->addStretch(1);
  connect(btnBrowse, &QPushButton::clicked, this, [this] { BrowseForFile(); });
  // Controls are updated before the wizard is notified, so it sees the file group already enabled
  // or disabled.
  for (QRadioButton* b : {rbDirect, rbFile})
    connect(b, &QRadioButton::clicked, this, [this] {
      UpdateExcelControls();
      NotifyStateChanged();
    });
  UpdateExcelControls();
}

// No history: the file name is chosen through the dialog only.
void TExcelExportSubwizard::AfterLoaded() { TGridBasedExportSubwizard::AfterLoaded(); }

void TExcelExportSubwizard::UpdateExcelControls() {
  const bool toFile = rbFile->isChecked();
  gbFilename->setEnabled(toFile);
  ebExcelFilename->setEnabled(toFile);
  chkAutoOpen->setEnabled(toFile);
  btnBrowse->setEnabled(toFile);
}

// Finishing the grid's sub-wizard leads to this sheet rather than ending the export, so the Excel
// choice comes after the grid settings.
void TExcelExportSubwizard::SubWizardFinished(TSubWizardForm*) {
  GoToPage(tsExcelFile);
  NotifyStepChanged();
}

void TExcelExportSubwizard::PageEnter(QWidget* Page, bool GoingBack) {
  TGridBasedExportSubwizard::PageEnter(Page, GoingBack);
  if (Page == tsExcelFile) UpdateExcelControls();
}

void TExcelExportSubwizard::NextPage() {
  // Pages other than this sheet keep the grid base's own Next.
  if (CurrentPage() != tsExcelFile) return TGridBasedExportSubwizard::NextPage();
  if (rbFile->isChecked()) {
    try {
      // A locked file shows the connector's message and the sheet stays open; direct export skips
      // the check altogether.
      CheckFileNotLocked(GetFileName());
    } catch (const ETovaConnector& e) {
      ShowErrorMessage(e.Message);
      return;
    }
  }
  Finish();
}

bool TExcelExportSubwizard::IsPageComplete(QWidget* Page) {
  // Direct is complete at once; file mode needs a name that is not all blanks, so "  " leaves the
  // sheet incomplete.
  if (Page == tsExcelFile) return rbDirect->isChecked() || !Trim(GetFileName()).empty();
  return TGridBasedExportSubwizard::IsPageComplete(Page);
}

void TExcelExportSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TExcelExportConfiguration*>(Configuration);
  if (!config) return;
  LoadGridSettings(config);
  chkAutoOpen->setChecked(config->AutoOpen->Value);
  // Loading decides the mode from the name: empty after trimming selects direct, any other name
  // selects file; " " loads as direct.
  SetFileName(Trim(config->Filename->Value));
  (GetFileName().empty() ? rbDirect : rbFile)->setChecked(true);
  UpdateExcelControls();
}

void TExcelExportSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TExcelExportConfiguration*>(Configuration);
  if (!config) return;
  SaveGridSettings(config);
  // Direct mode clears the filename so the next load selects direct again, and sets AutoOpen back
  // to true, the constructor's default.
  if (rbFile->isChecked()) {
    config->Filename->Value = GetFileName();
    config->AutoOpen->Value = chkAutoOpen->isChecked();
  } else {
    config->Filename->Value.clear();
    config->AutoOpen->Value = true;
  }
}

std::string TExcelExportSubwizard::GetFileFilter() { return ExcelFileFilter; }
std::string TExcelExportSubwizard::GetDefaultExtension() { return "xls"; }
// The file name lives only in the read-only edit; these two convert between its text and
// std::string.
void TExcelExportSubwizard::SetFileName(const std::string& Name) { ebExcelFilename->setText(ToQString(Name)); }
std::string TExcelExportSubwizard::GetFileName() { return FromQString(ebExcelFilename->text()); }
