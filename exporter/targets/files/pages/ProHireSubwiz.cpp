#include "exporter/targets/files/pages/ProHireSubwiz.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/targets/files/Exporter_ProHire.h"
#include "ui/kvrFileDialogs.h"
#include "ui/kvrFilenameCombo.h"
#include "ui/uiStrings.h"

namespace {

const char* const ProHireFilter = "CSV (Comma delimited) (*.csv)|*.csv|Text files (*.txt)|*.txt|All files (*.*)|*.*";

}  // namespace

TProHireSubwizard::TProHireSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  setObjectName("ProHireSubwizard");
  resize(440, 220);
  pcMain = new QStackedWidget(this);
  pcMain->setObjectName("pcMain");
  pcMain->setGeometry(0, 0, 440, 220);

  tsTemplate = new QWidget(pcMain);
  tsTemplate->setObjectName("tsTemplate");
  pcMain->addWidget(tsTemplate);
  lblTemplate = new QLabel("Which ProHire import template would you like to use?", tsTemplate);
  lblTemplate->setObjectName("lblTemplate");
  lblTemplate->setGeometry(16, 16, 400, 16);
  rgTemplate = new QGroupBox(tsTemplate);
  rgTemplate->setObjectName("rgTemplate");
  rgTemplate->setGeometry(12, 40, 410, 76);
  rbCandidates = new QRadioButton("Candidates", rgTemplate);
  rbCandidates->setObjectName("rbCandidates");
  rbCandidates->setGeometry(12, 14, 380, 20);
  rbCandidates->setChecked(true);
  rbClients = new QRadioButton("Clients/Contacts/Offices", rgTemplate);
  rbClients->setObjectName("rbClients");
  rbClients->setGeometry(12, 42, 380, 20);

  tsPath = new QWidget(pcMain);
  tsPath->setObjectName("tsPath");
  pcMain->addWidget(tsPath);
  lblFilename = new QLabel("Filename", tsPath);
  lblFilename->setObjectName("lblFilename");
  lblFilename->setGeometry(16, 16, 400, 16);
  ebFilename = new TkvrFilenameCombo(tsPath);
  ebFilename->setObjectName("ebFilename");
  ebFilename->setGeometry(12, 34, 410, 32);
  ebFilename->SetBrowseButtonCaption("&Browse...");
  ebFilename->SetEmptySelectionText("");
  ebFilename->OnFilenameChanged = [this](QObject*) { UpdateButtons(); };
  ebFilename->OnCustomBrowse = [this](QObject*, std::string& Filename, bool& Accept) {
    QFileDialog* dialog = ebFilename->SaveDialog();
    const QFileInfo current(ToQString(Filename));
    if (IsNotBlank(Filename) && current.absoluteDir().exists()) {
      dialog->setDirectory(current.absolutePath());
      dialog->selectFile(current.fileName());
    }
    dialog->setDefaultSuffix("csv");
    dialog->setNameFilter(ToQtFileFilter(ProHireFilter));
    Accept = dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty();
    if (Accept) Filename = FromQString(dialog->selectedFiles().first());
    UpdateButtons();
  };
  lblCompanyDescription = new QLabel("Company Description", tsPath);
  lblCompanyDescription->setObjectName("lblCompanyDescription");
  lblCompanyDescription->setGeometry(16, 76, 400, 16);
  lblCompanyDescription->hide();
  ebCompanyDescription = new TkvrFilenameCombo(tsPath);
  ebCompanyDescription->setObjectName("ebCompanyDescription");
  ebCompanyDescription->setGeometry(12, 94, 410, 32);
  ebCompanyDescription->SetEmptySelectionText("");
  ebCompanyDescription->hide();
}

int TProHireSubwizard::TemplateIndex() const { return rbClients->isChecked() ? 1 : 0; }

void TProHireSubwizard::SetTemplateIndex(int Index) { (Index == 1 ? rbClients : rbCandidates)->setChecked(true); }

void TProHireSubwizard::AfterLoaded() {
  TcxPageControlSubwizard::AfterLoaded();
  RegisterHistoryControl(ebFilename, "Filename", 24);
  RegisterHistoryControl(ebCompanyDescription, "Company Description", 24);
}

void TProHireSubwizard::Start() {
  Reset();
  ShowPage(tsTemplate);
}

void TProHireSubwizard::NextPage() {
  if (CurrentPage() == tsTemplate)
    ShowPage(tsPath);
  else
    Finish();
}

bool TProHireSubwizard::IsPageComplete(QWidget* Page) {
  return Page != tsPath || IsNotBlank(ebFilename->Filename());
}

std::string TProHireSubwizard::GetStepDescription() {
  return CurrentPage() == tsPath ? "Specify filename" : "Select import template";
}

void TProHireSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TProHireCSVConfiguration*>(Configuration);
  if (!config) return;
  ebFilename->SetFilename(config->Path->Value);
  ebCompanyDescription->SetFilename(config->CompanyDescription->Value);
  SetTemplateIndex(ProHireIsClientsTemplate(config->Template->Value) ? 1 : 0);
}

void TProHireSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TProHireCSVConfiguration*>(Configuration);
  if (!config) return;
  config->Path->Value = ebFilename->Filename();
  config->CompanyDescription->Value = ebCompanyDescription->Filename();
  config->Template->Value = TemplateIndex() == 1 ? "Clients" : "Candidates";
}
