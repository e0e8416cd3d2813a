/*
 * Builds the grid-then-destination page and passes the wizard protocol on to the embedded
 * grid-configuration page while tsGrid is showing. The constructor lays out tsDest and then
 * creates the embedded page on tsGrid, and FormCreate sets up the save dialog from the texts.
 * While tsGrid is current, Next, Back, completeness and the caption come from the embedded page,
 * and its finish (SubWizardFinished) moves this page to tsDest. On tsDest, Next checks the file's
 * folder before Finish. Derived pages move their configuration through LoadGridSettings and
 * SaveGridSettings.
 */
#include "exporter/targets/files/pages/GridDestinationSubwiz.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/forms/zanAsyncAnim.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/files/ExportGridColumns.h"
#include "exporter/targets/files/pages/GridConfigSubwiz.h"
#include "ui/kvrFileDialogs.h"
#include "ui/kvrFilenameCombo.h"
#include "ui/uiStrings.h"

TGridDestinationSubwizard::TGridDestinationSubwizard(QWidget* Owner, const TDestinationTexts& Texts)
    : TcxPageControlSubwizard(Owner), FTexts(Texts) {
  pcMain = pagekit::AddPageControl(this);

  tsGrid = pagekit::NewSheet(pcMain, "tsGrid");
  // The zero-margin column on tsGrid is where CreateGridPage later adds the embedded page, so it
  // must exist before that call.
  pagekit::NewColumn(tsGrid, 0, 0);

  tsDest = pagekit::NewSheet(pcMain, "tsDest");
  auto* sheet = pagekit::NewColumn(tsDest, 16, 16);
  Label1 = new QLabel(ToQString(Texts.Question), tsDest);
  Label1->setObjectName("Label1");
  Label1->setWordWrap(true);
  sheet->addWidget(Label1);
  rbDestClipboard = new QRadioButton("To the clipboard", tsDest);
  rbDestClipboard->setObjectName("rbDestClipboard");
  // Clipboard is the starting choice; UpdateDestControls in FormCreate then disables the file
  // controls to match.
  rbDestClipboard->setChecked(true);
  rbDestFile = new QRadioButton(ToQString(Texts.FileRadioText), tsDest);
  rbDestFile->setObjectName(ToQString(Texts.FileRadioName));
  grpFilename = new QGroupBox("Filename", tsDest);
  grpFilename->setObjectName("grpFilename");
  // The choices indented under the question, the file's group under its choice.
  for (auto [control, indent] : {std::pair<QWidget*, int>{rbDestClipboard, 8}, {rbDestFile, 8}, {grpFilename, 24}}) {
    auto* row = new QHBoxLayout;
    row->addSpacing(indent);
    row->addWidget(control, 1);
    sheet->addLayout(row);
  }
  sheet->addStretch(1);
  auto* file = new QVBoxLayout(grpFilename);
  ebFilename = pagekit::NewFilenameBox(grpFilename, "ebFilename", "&Browse...", DefaultEmptySelectionText);
  file->addWidget(ebFilename);
  chkAutoOpen = pagekit::NewCheck(grpFilename, "chkAutoOpen", "Automatically open when finished");
  chkAutoOpen->setChecked(true);
  file->addWidget(chkAutoOpen);

  connect(rbDestClipboard, &QRadioButton::clicked, this, [this] { DestRadioButtonClick(); });
  connect(rbDestFile, &QRadioButton::clicked, this, [this] { DestRadioButtonClick(); });
  // A filename change only re-evaluates the host's buttons, because tsDest is complete with the
  // file choice only when the name is not blank.
  ebFilename->OnFilenameChanged = [this](QObject*) { EditBoxChange(); };

  CreateGridPage();
}

// The grid-configuration page, made with this page as owner (so this page is its host and it
// shares the wizard's parameters), borderless and filling tsGrid.
void TGridDestinationSubwizard::CreateGridPage() {
  GridPage = TSubWizardForm::Create<TGridConfigSubwizardWithCustomFields>(this);
  // Qt::Widget clears the window flags, so the page draws inside tsGrid and not as a window of its
  // own.
  GridPage->setWindowFlags(Qt::Widget);
  GridPage->setParent(tsGrid);
  tsGrid->layout()->addWidget(GridPage);
  GridPage->show();
}

void TGridDestinationSubwizard::LoadGridSettings(TGridMappedExportConfiguration* Configuration) {
  if (!Configuration) return;
  // An empty stored layout makes the embedded page fall back to its default layout.
  GridPage->LoadLayout(Configuration->GridLayout->Value);
  GridPage->SetIncludeHeader(Configuration->ExportHeaders->Value);
  GridPage->SetSeparateCompanyRows(Configuration->ExportCompanies->Value);
  GridPage->SetAutoUseSettings(Configuration->AutoUseSettings->Value);
}

void TGridDestinationSubwizard::SaveGridSettings(TGridMappedExportConfiguration* Configuration) {
  if (!Configuration) return;
  Configuration->GridLayout->Value = GridPage->GetLayoutText();
  Configuration->ExportHeaders->Value = GridPage->GetIncludeHeader();
  Configuration->ExportCompanies->Value = GridPage->GetSeparateCompanyRows();
  Configuration->AutoUseSettings->Value = GridPage->GetAutoUseSettings();
}

bool TGridDestinationSubwizard::GridAutoUseSettings() { return GridPage->GetAutoUseSettings(); }


void TGridDestinationSubwizard::FormCreate() {
  TcxPageControlSubwizard::FormCreate();
  QFileDialog* dialog = ebFilename->SaveDialog();
  dialog->setNameFilter(ToQtFileFilter(FTexts.Filter));
  dialog->setDefaultSuffix(ToQString(FTexts.DefaultExt));
  // Asks before overwriting (Qt's default), offers no read-only choice and can be resized.
  dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
  dialog->setOption(QFileDialog::ReadOnly, false);
  dialog->setSizeGripEnabled(true);
  // Matches the file controls to the radio choice made in the constructor.
  UpdateDestControls();
}

void TGridDestinationSubwizard::AfterLoaded() {
  TcxPageControlSubwizard::AfterLoaded();
  RegisterHistoryControl(ebFilename, "Filename", FilenameHistoryMax);
}

bool TGridDestinationSubwizard::ToFile() const { return rbDestFile->isChecked(); }

void TGridDestinationSubwizard::SetToFile(bool Value) {
  (Value ? rbDestFile : rbDestClipboard)->setChecked(true);
  UpdateDestControls();
}

std::string TGridDestinationSubwizard::GetFilename() const { return ebFilename->Filename(); }

void TGridDestinationSubwizard::SetFilename(const std::string& Name) { ebFilename->SetFilename(Name); }

void TGridDestinationSubwizard::UpdateDestControls() {
  const bool file = rbDestFile->isChecked();
  grpFilename->setEnabled(file);
  ebFilename->setEnabled(file);
  chkAutoOpen->setEnabled(file);
}

void TGridDestinationSubwizard::DestRadioButtonClick() {
  UpdateDestControls();
  // UpdateButtons lets the host re-check IsPageComplete; choosing the file with an empty name
  // makes tsDest incomplete.
  UpdateButtons();
}

void TGridDestinationSubwizard::EditBoxChange() { UpdateButtons(); }

void TGridDestinationSubwizard::Start() {
  ResetPages();
  ShowPage(tsGrid);
  if (GridPage) GridPage->Start();
}

void TGridDestinationSubwizard::PageEnter(QWidget* Page, bool GoingBack) {
  TcxPageControlSubwizard::PageEnter(Page, GoingBack);
  // Only entering tsGrid concerns the embedded page; entering tsDest needs nothing more here.
  if (Page != tsGrid || !GridPage) return;
  // Coming back from tsDest calls ReturnFromFinish instead of Start, while going forward into
  // tsGrid starts the embedded page again.
  if (GoingBack) GridPage->ReturnFromFinish();
  else GridPage->Start();
}

void TGridDestinationSubwizard::NextPage() {
  QWidget* page = CurrentPage();
  if (page == tsGrid) {
    // Without an embedded page, tsGrid is a plain page and Next goes straight to tsDest.
    if (!GridPage) {
      GoToPage(tsDest);
      return;
    }
    GridPage->NextPage();
    // Its finishing moved this page on already (SubWizardFinished).
    if (!GridPage->Finished) {
      // Counting the embedded page's steps keeps StepNumber in step with PreviousPage, which
      // subtracts one for each step walked back inside it.
      StepNumber++;
      NotifyStepChanged();
    }
  } else if (page == tsDest) {
    // A file typed into a folder that is not there is told now, not by a failed export.
    const std::string missing = ToFile() ? MissingFolderMessage(GetFilename(), false) : std::string();
    // The clipboard choice yields an empty message, so it never blocks Finish.
    if (!missing.empty()) {
      ShowErrorMessage(missing);
      return;
    }
    Finish();
  }
}

void TGridDestinationSubwizard::SubWizardFinished(TSubWizardForm* SubWizard) {
  // A finish reported while tsDest already shows does not move pages.
  if (SubWizard == GridPage && CurrentPage() == tsGrid) GoToPage(tsDest);
}

void TGridDestinationSubwizard::PreviousPage() {
  // Back on tsGrid walks the embedded page's own steps while it can go back; after that the base
  // class handles it.
  if (CurrentPage() == tsGrid && GridPage && GridPage->CanGoBack()) {
    StepNumber--;
    GridPage->PreviousPage();
    NotifyStepChanged();
    return;
  }
  TcxPageControlSubwizard::PreviousPage();
}

bool TGridDestinationSubwizard::CanGoBack() {
  if (CurrentPage() == tsGrid && GridPage) return GridPage->CanGoBack();
  return TcxPageControlSubwizard::CanGoBack();
}

bool TGridDestinationSubwizard::IsAtFirstPage() {
  // On tsGrid this is the first page only while the embedded page is on its first step; tsDest is
  // never first.
  if (CurrentPage() == tsGrid) return GridPage ? GridPage->IsFirstPage() : true;
  return false;
}

bool TGridDestinationSubwizard::IsPageComplete(QWidget* Page) {
  // The folder of a typed filename is not checked here, only when Next is pressed on tsDest.
  if (Page == tsGrid) return GridPage ? GridPage->ValidateCurrentPage() : true;
  if (Page == tsDest) return rbDestClipboard->isChecked() || IsNotBlank(GetFilename());
  return true;
}

std::string TGridDestinationSubwizard::GetStepDescription() {
  if (CurrentPage() == tsGrid) return GridPage ? GridPage->GetStepDescription() : "Configure grid";
  if (CurrentPage() == tsDest) return "Export destination";
  return TcxPageControlSubwizard::GetStepDescription();
}

void TGridDestinationSubwizard::AutoAdvance() {
  Start();
  if (GridPage && GridAutoUseSettings()) {
    // Two Next steps pass the grid page's steps; its finish shows tsDest.
    GridPage->NextPage();
    // The second call is skipped when the first one already finished the embedded page and tsDest
    // is showing.
    if (!GridPage->Finished) GridPage->NextPage();
  }
}

void TGridDestinationSubwizard::SubWizardStateChanged(TSubWizardForm* SubWizard) {
  (void)SubWizard;
  // Every state change is passed to the host, whichever sub-wizard reports it.
  NotifyStateChanged();
}

void TGridDestinationSubwizard::SubWizardStepChanged(TSubWizardForm* SubWizard) {
  (void)SubWizard;
  NotifyStepChanged();
}
