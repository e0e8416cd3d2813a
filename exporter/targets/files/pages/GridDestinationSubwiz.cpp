#include "exporter/targets/files/pages/GridDestinationSubwiz.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/targets/files/ExportGridColumns.h"
#include "exporter/targets/files/pages/GridConfigSubwiz.h"
#include "ui/kvrFileDialogs.h"
#include "ui/kvrFilenameCombo.h"
#include "ui/uiStrings.h"

TGridDestinationSubwizard::TGridDestinationSubwizard(QWidget* Owner, const TDestinationTexts& Texts)
    : TcxPageControlSubwizard(Owner), FTexts(Texts) {
  resize(520, 380);
  pcMain = new QStackedWidget(this);
  pcMain->setObjectName("pcMain");
  pcMain->setGeometry(0, 0, 520, 380);

  tsGrid = new QWidget(pcMain);
  tsGrid->setObjectName("tsGrid");
  pcMain->addWidget(tsGrid);
  auto* gridLayout = new QVBoxLayout(tsGrid);
  gridLayout->setContentsMargins(0, 0, 0, 0);

  tsDest = new QWidget(pcMain);
  tsDest->setObjectName("tsDest");
  pcMain->addWidget(tsDest);
  Label1 = new QLabel(ToQString(Texts.Question), tsDest);
  Label1->setObjectName("Label1");
  Label1->setGeometry(16, 16, 480, 16);
  rbDestClipboard = new QRadioButton("To the clipboard", tsDest);
  rbDestClipboard->setObjectName("rbDestClipboard");
  rbDestClipboard->setGeometry(24, 44, 400, 20);
  rbDestClipboard->setChecked(true);
  rbDestFile = new QRadioButton(ToQString(Texts.FileRadioText), tsDest);
  rbDestFile->setObjectName(ToQString(Texts.FileRadioName));
  rbDestFile->setGeometry(24, 68, 400, 20);
  grpFilename = new QGroupBox("Filename", tsDest);
  grpFilename->setObjectName("grpFilename");
  grpFilename->setGeometry(40, 96, 460, 100);
  ebFilename = new TkvrFilenameCombo(grpFilename);
  ebFilename->setObjectName("ebFilename");
  ebFilename->setGeometry(8, 22, 444, 32);
  ebFilename->SetBrowseButtonCaption("&Browse...");
  ebFilename->SetEmptySelectionText(DefaultEmptySelectionText);
  chkAutoOpen = new QCheckBox("Automatically open when finished", grpFilename);
  chkAutoOpen->setObjectName("chkAutoOpen");
  chkAutoOpen->setGeometry(10, 64, 440, 20);
  chkAutoOpen->setChecked(true);

  connect(rbDestClipboard, &QRadioButton::clicked, this, [this] { DestRadioButtonClick(); });
  connect(rbDestFile, &QRadioButton::clicked, this, [this] { DestRadioButtonClick(); });
  ebFilename->OnFilenameChanged = [this](QObject*) { EditBoxChange(); };

  CreateGridPage();
}

// The grid-configuration page, made with this page as owner (so this page is its host and it
// shares the wizard's parameters), borderless and filling tsGrid.
void TGridDestinationSubwizard::CreateGridPage() {
  GridPage = TSubWizardForm::Create<TGridConfigSubwizardWithCustomFields>(this);
  GridPage->setWindowFlags(Qt::Widget);
  GridPage->setParent(tsGrid);
  tsGrid->layout()->addWidget(GridPage);
  GridPage->show();
}

void TGridDestinationSubwizard::LoadGridSettings(TGridMappedExportConfiguration* Configuration) {
  if (!Configuration) return;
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
  if (Page != tsGrid || !GridPage) return;
  if (GoingBack) GridPage->ReturnFromFinish();
  else GridPage->Start();
}

void TGridDestinationSubwizard::NextPage() {
  QWidget* page = CurrentPage();
  if (page == tsGrid) {
    if (!GridPage) {
      GoToPage(tsDest);
      return;
    }
    GridPage->NextPage();
    // Its finishing moved this page on already (SubWizardFinished).
    if (!GridPage->Finished) {
      StepNumber++;
      NotifyStepChanged();
    }
  } else if (page == tsDest) {
    Finish();
  }
}

void TGridDestinationSubwizard::SubWizardFinished(TSubWizardForm* SubWizard) {
  if (SubWizard == GridPage && CurrentPage() == tsGrid) GoToPage(tsDest);
}

void TGridDestinationSubwizard::PreviousPage() {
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
  if (CurrentPage() == tsGrid) return GridPage ? GridPage->IsFirstPage() : true;
  return false;
}

bool TGridDestinationSubwizard::IsPageComplete(QWidget* Page) {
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
    if (!GridPage->Finished) GridPage->NextPage();
  }
}

void TGridDestinationSubwizard::SubWizardStateChanged(TSubWizardForm* SubWizard) {
  (void)SubWizard;
  NotifyStateChanged();
}

void TGridDestinationSubwizard::SubWizardStepChanged(TSubWizardForm* SubWizard) {
  (void)SubWizard;
  NotifyStepChanged();
}
