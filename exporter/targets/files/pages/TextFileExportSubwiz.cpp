/*
 * Adds a file sheet after the inherited column-layout steps, with a file name and its history, a
 * fixed-width box and a three-way delimiter choice. When the column steps finish,
 * SubWizardFinished jumps to this sheet. Next on this sheet checks the file's folder and finishes;
 * on the other sheets, Next and completeness are left to the base. Load and Save first pass the
 * grid settings to the base, then map the name, delimiter mode, delimiter text and fixed-width
 * flag. Other configuration types are ignored.
 */
#include "exporter/targets/files/pages/TextFileExportSubwiz.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/forms/zanAsyncAnim.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/files/Exporter_TextFile.h"
#include "ui/kvrFilenameCombo.h"
#include "ui/uiStrings.h"

TTextFileExportSubwizard::TTextFileExportSubwizard(QWidget* Owner) : TGridBasedExportSubwizard(Owner) {
  setObjectName("TextFileExportSubwizard");
  tsDetails = pagekit::NewSheet(pcMain, "tsDetails");
  auto* sheet = pagekit::NewColumn(tsDetails, 16, 16);
  auto* lblFilename = new QLabel("Filename", tsDetails);
  sheet->addWidget(lblFilename);
  ebFilename = new TkvrFilenameCombo(tsDetails);
  ebFilename->setObjectName("ebFilename");
  sheet->addWidget(ebFilename);
  ebFilename->SetBrowseButtonCaption("&Browse...");
  // Both name edits and delimiter text changes report a state change, so the buttons follow
  // IsPageComplete.
  ebFilename->OnFilenameChanged = [this](QObject*) { NotifyStateChanged(); };
  ebFilename->OnCustomBrowse = [this](QObject*, std::string&, bool& Accept) {
    // The page's own dialog sets the name; the combo is told not to.
    Accept = false;
    BrowseForFile();
  };
  chkFixedWidth = pagekit::NewCheck(tsDetails, "chkFixedWidth", "Fixed width");
  // Defaults are fixed width on, a space delimiter and ", " as the Other text; a loaded
  // configuration overrides all three.
  chkFixedWidth->setChecked(true);
  sheet->addWidget(chkFixedWidth);
  gbDelimiter = new QGroupBox("Delimiter", tsDetails);
  gbDelimiter->setObjectName("gbDelimiter");
  auto* delimiters = new QGridLayout(gbDelimiter);
  rbSpace = new QRadioButton("Space", gbDelimiter);
  rbSpace->setObjectName("rbSpace");
  rbSpace->setChecked(true);
  delimiters->addWidget(rbSpace, 0, 0);
  rbTab = new QRadioButton("Tabulation", gbDelimiter);
  rbTab->setObjectName("rbTab");
  delimiters->addWidget(rbTab, 1, 0);
  rbOther = new QRadioButton("Other:", gbDelimiter);
  rbOther->setObjectName("rbOther");
  delimiters->addWidget(rbOther, 2, 0);
  ebDelimiter = new QLineEdit(", ", gbDelimiter);
  ebDelimiter->setObjectName("ebDelimiter");
  // The box is capped at the width of twelve 'x' characters in its own font.
  ebDelimiter->setMaximumWidth(ebDelimiter->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 12);
  delimiters->addWidget(ebDelimiter, 2, 1);
  // Column 2 holds no widgets; its stretch takes up the spare width so the radios and the text box
  // stay at the left.
  delimiters->setColumnStretch(2, 1);
  auto* delimiterRow = new QHBoxLayout;
  delimiterRow->addWidget(gbDelimiter);
  // The trailing stretch keeps the group box from filling the whole row.
  delimiterRow->addStretch(1);
  sheet->addLayout(delimiterRow);
  sheet->addStretch(1);
  connect(ebDelimiter, &QLineEdit::textChanged, this, [this] { NotifyStateChanged(); });
}

void TTextFileExportSubwizard::AfterLoaded() {
  TGridBasedExportSubwizard::AfterLoaded();
  RegisterHistoryControl(ebFilename, "Filename", 24);
}

// Tab gives 1 and Other gives 2; Space, or no radio checked, gives 0.
int TTextFileExportSubwizard::DelimiterMode() const {
  if (rbTab->isChecked()) return 1;
  if (rbOther->isChecked()) return 2;
  return 0;
}

// Mode 1 selects Tab, 2 selects Other, and any other value selects Space. For example, a stored 7
// shows as Space and is saved back as 0.
void TTextFileExportSubwizard::SetDelimiterMode(int Mode) {
  (Mode == 1 ? rbTab : Mode == 2 ? rbOther : rbSpace)->setChecked(true);
}

void TTextFileExportSubwizard::SubWizardFinished(TSubWizardForm*) {
  // Once the column-layout steps finish, the page moves to its file sheet and reports the step
  // change so the host follows the new page.
  GoToPage(tsDetails);
  NotifyStepChanged();
}

void TTextFileExportSubwizard::NextPage() {
  // Sheets before the file sheet are stepped through by the base.
  if (CurrentPage() != tsDetails) return TGridBasedExportSubwizard::NextPage();
  // A name typed into a folder that is not there is told now, not by a failed export.
  const std::string missing = MissingFolderMessage(GetFileName(), false);
  if (!missing.empty()) {
    ShowErrorMessage(missing);
    return;
  }
  Finish();
}

bool TTextFileExportSubwizard::IsPageComplete(QWidget* Page) {
  // Only the name is checked for blanks; the delimiter text may be empty.
  if (Page == tsDetails) return IsNotBlank(GetFileName());
  return TGridBasedExportSubwizard::IsPageComplete(Page);
}

void TTextFileExportSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TTextFileExportConfiguration*>(Configuration);
  if (!config) return;
  // Grid settings are loaded first, then this page's own fields.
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

// NextPage and IsPageComplete read the name through GetFileName, so both see what the combo holds.
void TTextFileExportSubwizard::SetFileName(const std::string& Name) { ebFilename->SetFilename(Name); }
std::string TTextFileExportSubwizard::GetFileName() { return ebFilename->Filename(); }
