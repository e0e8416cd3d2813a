/*
 * Builds one sheet with two free-text boxes, code and keywords, plus a remember box. The boxes are
 * filename combos with their browse buttons hidden, used for their history lists. Loading and
 * saving copy the texts and the remember flag to and from the Mobile Marketer Excel configuration.
 * Next finishes the wizard, and an automatic run passes the sheet only when remember is ticked.
 */
#include "exporter/targets/files/pages/MobileMarketerExcelSubwiz.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/files/Exporter_MobileMarketerExcel.h"
#include "ui/kvrFilenameCombo.h"

TMobileMarketerExcelSubwizard::TMobileMarketerExcelSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  pcMain = pagekit::AddPageControl(this, "MobileMarketerExcelSubwizard");
  QVBoxLayout* sheet = nullptr;
  tsCode = pagekit::AddSheet(pcMain, "tsCode", sheet);

  Label2 = new QLabel(
      "If you would like to tag all records exported with a specific code or set of keywords, you may specify "
      "them here.",
      tsCode);
  Label2->setObjectName("Label2");
  Label2->setWordWrap(true);
  sheet->addWidget(Label2);
  Label1 = pagekit::AddLabel(tsCode, sheet, "Label1", "Code (optional):");
  ebCode = new TkvrFilenameCombo(tsCode);
  ebCode->setObjectName("ebCode");
  ebCode->SetEmptySelectionText("");
  // With its browse button hidden, the combo acts as a plain text box that keeps a history.
  ebCode->btnBrowse->hide();
  sheet->addWidget(ebCode);
  Label3 = pagekit::AddLabel(tsCode, sheet, "Label3", "Keywords (optional):");
  ebKeywords = new TkvrFilenameCombo(tsCode);
  ebKeywords->setObjectName("ebKeywords");
  ebKeywords->SetEmptySelectionText("");
  ebKeywords->btnBrowse->hide();
  // Only the keywords box reports its changes to UpdateButtons; the code box has no change
  // handler.
  ebKeywords->OnFilenameChanged = [this](QObject*) { UpdateButtons(); };
  sheet->addWidget(ebKeywords);
  chkRememberCode = pagekit::AddCheck(tsCode, sheet, "chkRememberCode", "&Remember this for every export");
  sheet->addStretch(1);
}

void TMobileMarketerExcelSubwizard::AfterLoaded() {
  TcxPageControlSubwizard::AfterLoaded();
  RegisterHistoryControl(ebCode, "Code", 24);
  RegisterHistoryControl(ebKeywords, "Keywords", 24);
}

void TMobileMarketerExcelSubwizard::Start() {
  Reset();
  ShowPage(tsCode);
}

void TMobileMarketerExcelSubwizard::NextPage() { Finish(); }

bool TMobileMarketerExcelSubwizard::CanAutoAdvance(QWidget* Page) {
  // Any page other than the code sheet passes. The code sheet passes only with remember ticked;
  // unticked, an unattended run stops here for input.
  return Page != tsCode || chkRememberCode->isChecked();
}

std::string TMobileMarketerExcelSubwizard::GetStepDescription() { return "Configuration"; }

void TMobileMarketerExcelSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TMobileMarketerExcelConfiguration*>(Configuration);
  if (!config) return;
  ebCode->SetFilename(config->Code->Text);
  // The check box reflects the code's remember flag; the keywords' own remember flag is not read.
  chkRememberCode->setChecked(config->Code->Remember);
  ebKeywords->SetFilename(config->Keywords->Text);
}

void TMobileMarketerExcelSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TMobileMarketerExcelConfiguration*>(Configuration);
  if (!config) return;
  config->Code->Text = ebCode->Filename();
  config->Keywords->Text = ebKeywords->Filename();
  // One check box sets both remember flags, so the code and the keywords are remembered or
  // forgotten together.
  config->Code->Remember = chkRememberCode->isChecked();
  config->Keywords->Remember = chkRememberCode->isChecked();
}
