#include "exporter/targets/files/pages/TextFileExportSubwiz.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/targets/files/Exporter_TextFile.h"
#include "ui/kvrFilenameCombo.h"
#include "ui/uiStrings.h"

TTextFileExportSubwizard::TTextFileExportSubwizard(QWidget* Owner) : TGridBasedExportSubwizard(Owner) {
  setObjectName("TextFileExportSubwizard");
  tsDetails = new QWidget(pcMain);
  tsDetails->setObjectName("tsDetails");
  pcMain->addWidget(tsDetails);
  auto* lblFilename = new QLabel("Filename", tsDetails);
  lblFilename->setGeometry(16, 16, 400, 16);
  ebFilename = new TkvrFilenameCombo(tsDetails);
  ebFilename->setObjectName("ebFilename");
  ebFilename->setGeometry(12, 34, 490, 32);
  ebFilename->SetBrowseButtonCaption("&Browse...");
  ebFilename->OnFilenameChanged = [this](QObject*) { NotifyStateChanged(); };
  ebFilename->OnCustomBrowse = [this](QObject*, std::string&, bool& Accept) {
    // The page's own dialog sets the name; the combo is told not to.
    Accept = false;
    BrowseForFile();
  };
  chkFixedWidth = new QCheckBox("Fixed width", tsDetails);
  chkFixedWidth->setObjectName("chkFixedWidth");
  chkFixedWidth->setGeometry(16, 76, 300, 20);
  chkFixedWidth->setChecked(true);
  gbDelimiter = new QGroupBox("Delimiter", tsDetails);
  gbDelimiter->setObjectName("gbDelimiter");
  gbDelimiter->setGeometry(16, 104, 300, 100);
  rbSpace = new QRadioButton("Space", gbDelimiter);
  rbSpace->setObjectName("rbSpace");
  rbSpace->setGeometry(12, 20, 200, 20);
  rbSpace->setChecked(true);
  rbTab = new QRadioButton("Tabulation", gbDelimiter);
  rbTab->setObjectName("rbTab");
  rbTab->setGeometry(12, 44, 200, 20);
  rbOther = new QRadioButton("Other:", gbDelimiter);
  rbOther->setObjectName("rbOther");
  rbOther->setGeometry(12, 68, 80, 20);
  ebDelimiter = new QLineEdit(", ", gbDelimiter);
  ebDelimiter->setObjectName("ebDelimiter");
  ebDelimiter->setGeometry(96, 66, 80, 24);
  connect(ebDelimiter, &QLineEdit::textChanged, this, [this] { NotifyStateChanged(); });
}

void TTextFileExportSubwizard::AfterLoaded() {
  TGridBasedExportSubwizard::AfterLoaded();
  RegisterHistoryControl(ebFilename, "Filename", 24);
}

int TTextFileExportSubwizard::DelimiterMode() const {
  if (rbTab->isChecked()) return 1;
  if (rbOther->isChecked()) return 2;
  return 0;
}

void TTextFileExportSubwizard::SetDelimiterMode(int Mode) {
  (Mode == 1 ? rbTab : Mode == 2 ? rbOther : rbSpace)->setChecked(true);
}

void TTextFileExportSubwizard::SubWizardFinished(TSubWizardForm*) {
  GoToPage(tsDetails);
  NotifyStepChanged();
}

void TTextFileExportSubwizard::NextPage() {
  if (CurrentPage() == tsDetails) Finish();
  else TGridBasedExportSubwizard::NextPage();
}

bool TTextFileExportSubwizard::IsPageComplete(QWidget* Page) {
  if (Page == tsDetails) return IsNotBlank(GetFileName());
  return TGridBasedExportSubwizard::IsPageComplete(Page);
}

void TTextFileExportSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TTextFileExportConfiguration*>(Configuration);
  if (!config) return;
  LoadGridSettings(config);
  SetFileName(config->Filename->Value);
  SetDelimiterMode(config->Mode->Value);
  ebDelimiter->setText(ToQString(config->Delimiter->Value));
  chkFixedWidth->setChecked(config->FixedWidth->Value);
}

void TTextFileExportSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TTextFileExportConfiguration*>(Configuration);
  if (!config) return;
  SaveGridSettings(config);
  config->Filename->Value = GetFileName();
  config->Mode->Value = DelimiterMode();
  config->Delimiter->Value = FromQString(ebDelimiter->text());
  config->FixedWidth->Value = chkFixedWidth->isChecked();
}

void TTextFileExportSubwizard::SetFileName(const std::string& Name) { ebFilename->SetFilename(Name); }
std::string TTextFileExportSubwizard::GetFileName() { return ebFilename->Filename(); }
