/*
 * Hosts the embedded grid-configuration page on the tsGrid sheet and forwards the wizard's page
 * protocol to it while that sheet is showing. On other sheets it falls back to
 * TcxPageControlSubwizard. StepNumber is raised or lowered here only when the embedded page
 * crosses between its columns and options steps. The embedded page's finish reaches
 * SubWizardFinished and finishes this page. LoadGridSettings and SaveGridSettings copy the four
 * grid values between a TGridMappedExportConfiguration and the embedded page. BrowseForFile relies
 * on the file-name virtuals that derived pages override.
 */
#include "exporter/targets/files/pages/GridBasedExportSubwiz.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/files/ExportGridColumns.h"
#include "ui/kvrFileDialogs.h"
#include "ui/uiStrings.h"

TGridBasedExportSubwizard::TGridBasedExportSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  pcMain = pagekit::AddPageControl(this);
  tsGrid = pagekit::NewSheet(pcMain, "tsGrid");
  // Made with this page as owner, so this page is its host and it shares the wizard's parameters.
  GridConfig = TSubWizardForm::Create<TGridConfigSubwizardWithCustomFields>(this);
  auto* layout = pagekit::NewColumn(tsGrid, 0, 0);
  layout->addWidget(GridConfig);
  GridConfig->show();
}

// The embedded page finishing, after its options step or through AutoAdvance, ends this page's
// grid part too.
void TGridBasedExportSubwizard::SubWizardFinished(TSubWizardForm*) { Finish(); }
void TGridBasedExportSubwizard::SubWizardStateChanged(TSubWizardForm*) { NotifyStateChanged(); }
void TGridBasedExportSubwizard::SubWizardStepChanged(TSubWizardForm*) { NotifyStepChanged(); }

// The base handles the sheet switch first; then the embedded page resumes at its last step when
// coming back, or restarts at the columns step when going forward.
void TGridBasedExportSubwizard::PageEnter(QWidget* Page, bool GoingBack) {
  TcxPageControlSubwizard::PageEnter(Page, GoingBack);
  if (Page != tsGrid) return;
  if (GoingBack)
    GridConfig->ReturnFromFinish();
  else
    GridConfig->Start();
}

// Only the grid sheet is driven here; on the file sheet this does nothing, and a derived page's
// override must supply that step. From the options step the embedded NextPage finishes, which
// arrives through SubWizardFinished, not through the step check below.
void TGridBasedExportSubwizard::NextPage() {
  if (CurrentPage() != tsGrid) return;
  // Taken before the call, because NextPage changes the embedded page's current sheet; comparing
  // before and after shows that the columns-to-options move happened, e.g. step 1 becomes step 2.
  const bool onColumns = GridConfig->CurrentPage() == GridConfig->tsGrid;
  GridConfig->NextPage();
  if (onColumns && GridConfig->CurrentPage() == GridConfig->tsOptions) {
    StepNumber++;
    NotifyStepChanged();
  }
}

// Back inside the grid (options to columns) lowers StepNumber by one. Otherwise the base goes back
// a sheet, and PageEnter with GoingBack then calls ReturnFromFinish so the embedded page reopens
// at its options step.
void TGridBasedExportSubwizard::PreviousPage() {
  if (CurrentPage() == tsGrid && GridConfig->CanGoBack()) {
    StepNumber--;
    GridConfig->PreviousPage();
    NotifyStepChanged();
    return;
  }
  TcxPageControlSubwizard::PreviousPage();
  NotifyStepChanged();
}

bool TGridBasedExportSubwizard::CanGoBack() {
  return CurrentPage() == tsGrid ? GridConfig->CanGoBack() : TcxPageControlSubwizard::CanGoBack();
}

// The file sheet is never the first page, so only the embedded page's own first step counts.
bool TGridBasedExportSubwizard::IsAtFirstPage() {
  return CurrentPage() == tsGrid ? GridConfig->IsFirstPage() : false;
}

void TGridBasedExportSubwizard::Start() {
  Reset();
  ShowPage(tsGrid);
  GridConfig->Start();
}

// Unlike Start, this may run through the grid unattended. Two embedded NextPage calls go columns,
// then options, then finish, which reaches SubWizardFinished. They bypass this class's NextPage,
// so StepNumber is not raised along the way.
void TGridBasedExportSubwizard::AutoAdvance() {
  Reset();
  ShowPage(tsGrid);
  GridConfig->Start();
  if (GridConfig->GetAutoUseSettings()) {
    GridConfig->NextPage();
    GridConfig->NextPage();
  }
}

// Derived pages answer for the file sheet; here any sheet other than tsGrid counts as incomplete.
bool TGridBasedExportSubwizard::IsPageComplete(QWidget* Page) {
  if (Page == tsGrid) return GridConfig->IsPageComplete(GridConfig->CurrentPage());
  return false;
}

std::string TGridBasedExportSubwizard::GetStepDescription() {
  return CurrentPage() == tsGrid ? GridConfig->GetStepDescription() : "File configuration";
}

// The configuration must not be null, since every one of its four settings is dereferenced. The
// layout is loaded before the check boxes are set.
void TGridBasedExportSubwizard::LoadGridSettings(TGridMappedExportConfiguration* Configuration) {
  GridConfig->LoadLayout(Configuration->GridLayout->Value);
  GridConfig->SetIncludeHeader(Configuration->ExportHeaders->Value);
  GridConfig->SetSeparateCompanyRows(Configuration->ExportCompanies->Value);
  GridConfig->SetAutoUseSettings(Configuration->AutoUseSettings->Value);
}

void TGridBasedExportSubwizard::SaveGridSettings(TGridMappedExportConfiguration* Configuration) {
  Configuration->GridLayout->Value = GridConfig->GetLayoutText();
  Configuration->ExportHeaders->Value = GridConfig->GetIncludeHeader();
  Configuration->ExportCompanies->Value = GridConfig->GetSeparateCompanyRows();
  Configuration->AutoUseSettings->Value = GridConfig->GetAutoUseSettings();
}

// A non-native save dialog that allows any name, including one that does not exist yet.
void TGridBasedExportSubwizard::BrowseForFile() {
  QFileDialog dialog(this);
  dialog.setObjectName("SaveDialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::ReadOnly, false);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  const std::string current = GetFileName();
  const QFileInfo info(ToQString(current));
  // The current name presets the folder and file only when it is non-blank and its folder exists;
  // otherwise the dialog opens in its own default folder.
  if (IsNotBlank(current) && info.absoluteDir().exists()) {
    dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
  }
  // A name typed without an extension gets the default one, e.g. "report" becomes "report.txt"
  // with the base extension.
  dialog.setDefaultSuffix(ToQString(GetDefaultExtension()));
  // GetFileFilter uses "caption|pattern" pairs; ToQtFileFilter turns them into the form Qt's name
  // filter takes.
  dialog.setNameFilter(ToQtFileFilter(GetFileFilter()));
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    SetFileName(FromQString(dialog.selectedFiles().first()));
  // Called even when the dialog is cancelled, so the host always rechecks whether the step is
  // complete.
  NotifyStateChanged();
}
