#include "exporter/targets/files/pages/MobileMarketerExcelSubwiz.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include "exporter/targets/files/Exporter_MobileMarketerExcel.h"
#include "ui/kvrFilenameCombo.h"

TMobileMarketerExcelSubwizard::TMobileMarketerExcelSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  setObjectName("MobileMarketerExcelSubwizard");
  resize(440, 220);
  pcMain = new QStackedWidget(this);
  pcMain->setObjectName("pcMain");
  pcMain->setGeometry(0, 0, 440, 220);
  tsCode = new QWidget(pcMain);
  tsCode->setObjectName("tsCode");
  pcMain->addWidget(tsCode);

  Label2 = new QLabel(
      "If you would like to tag all records exported with a specific code or set of keywords, you may specify "
      "them here.",
      tsCode);
  Label2->setObjectName("Label2");
  Label2->setGeometry(16, 12, 400, 32);
  Label2->setWordWrap(true);
  Label1 = new QLabel("Code (optional):", tsCode);
  Label1->setObjectName("Label1");
  Label1->setGeometry(16, 52, 400, 16);
  ebCode = new TkvrFilenameCombo(tsCode);
  ebCode->setObjectName("ebCode");
  ebCode->setGeometry(12, 70, 410, 32);
  ebCode->SetEmptySelectionText("");
  ebCode->btnBrowse->hide();
  Label3 = new QLabel("Keywords (optional):", tsCode);
  Label3->setObjectName("Label3");
  Label3->setGeometry(16, 110, 400, 16);
  ebKeywords = new TkvrFilenameCombo(tsCode);
  ebKeywords->setObjectName("ebKeywords");
  ebKeywords->setGeometry(12, 128, 410, 32);
  ebKeywords->SetEmptySelectionText("");
  ebKeywords->btnBrowse->hide();
  ebKeywords->OnFilenameChanged = [this](QObject*) { UpdateButtons(); };
  chkRememberCode = new QCheckBox("&Remember this for every export", tsCode);
  chkRememberCode->setObjectName("chkRememberCode");
  chkRememberCode->setGeometry(16, 170, 400, 20);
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
  return Page != tsCode || chkRememberCode->isChecked();
}

std::string TMobileMarketerExcelSubwizard::GetStepDescription() { return "Configuration"; }

void TMobileMarketerExcelSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TMobileMarketerExcelConfiguration*>(Configuration);
  if (!config) return;
  ebCode->SetFilename(config->Code->Text);
  chkRememberCode->setChecked(config->Code->Remember);
  ebKeywords->SetFilename(config->Keywords->Text);
}

void TMobileMarketerExcelSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TMobileMarketerExcelConfiguration*>(Configuration);
  if (!config) return;
  config->Code->Text = ebCode->Filename();
  config->Keywords->Text = ebKeywords->Filename();
  config->Code->Remember = chkRememberCode->isChecked();
  config->Keywords->Remember = chkRememberCode->isChecked();
}
