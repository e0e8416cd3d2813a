/*
 * Builds a two-sheet page: a template choice, then the output file, plus a company-description box
 * that is kept hidden. Start resets the page and shows the template sheet. Next moves on to the
 * file sheet, and from there finishes only when the file's folder exists. Load and Save map the
 * radio pair to the Template text and the two boxes to Path and CompanyDescription, and ignore any
 * other configuration type. Both boxes are registered for history after loading.
 */
#include "exporter/targets/files/pages/ProHireSubwiz.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/forms/zanAsyncAnim.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/files/Exporter_ProHire.h"
#include "ui/kvrFileDialogs.h"
#include "ui/kvrFilenameCombo.h"
#include "ui/uiStrings.h"

namespace {

// Pairs of description and pattern separated by bars; ToQtFileFilter converts the string for the
// save dialog in the custom browse.
const char* const ProHireFilter = "CSV (Comma delimited) (*.csv)|*.csv|Text files (*.txt)|*.txt|All files (*.*)|*.*";

}  // namespace

TProHireSubwizard::TProHireSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  pcMain = pagekit::AddPageControl(this, "ProHireSubwizard");

  tsTemplate = pagekit::NewSheet(pcMain, "tsTemplate");
  auto* templates = pagekit::NewColumn(tsTemplate, 16, 16);
  lblTemplate = pagekit::AddLabel(tsTemplate, templates, "lblTemplate",
                                  "Which ProHire import template would you like to use?", true);
  rgTemplate = new QGroupBox(tsTemplate);
  rgTemplate->setObjectName("rgTemplate");
  auto* choices = new QVBoxLayout(rgTemplate);
  rbCandidates = new QRadioButton("Candidates", rgTemplate);
  rbCandidates->setObjectName("rbCandidates");
  // Candidates starts out checked, so TemplateIndex reads 0 until a configuration or the user
  // picks Clients.
  rbCandidates->setChecked(true);
  choices->addWidget(rbCandidates);
  rbClients = new QRadioButton("Clients/Contacts/Offices", rgTemplate);
  rbClients->setObjectName("rbClients");
  choices->addWidget(rbClients);
  templates->addWidget(rgTemplate);
  templates->addStretch(1);

  tsPath = pagekit::NewSheet(pcMain, "tsPath");
  auto* path = pagekit::NewColumn(tsPath, 16, 16);
  lblFilename = pagekit::AddLabel(tsPath, path, "lblFilename", "Filename");
  ebFilename = pagekit::NewFilenameBox(tsPath, "ebFilename", "&Browse...", "");
  path->addWidget(ebFilename);
  // Each edit re-evaluates the buttons, since IsPageComplete on the file sheet depends on the name
  // being non-blank.
  ebFilename->OnFilenameChanged = [this](QObject*) { UpdateButtons(); };
  // Replaces the combo's own browse. The save dialog opens at the current file when its folder
  // exists, forces a csv suffix, and returns the chosen name through Filename. Accept is true only
  // when a file was picked. For example, with "/data/out" typed and /data present, the dialog
  // opens in /data with "out" selected.
  ebFilename->OnCustomBrowse = [this](QObject*, std::string& Filename, bool& Accept) {
    QFileDialog* dialog = ebFilename->SaveDialog();
    const QFileInfo current(ToQString(Filename));
    // A blank name, or a name whose folder does not exist, leaves the dialog at its own starting
    // folder.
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
  // Hidden, yet still loaded, saved and kept in history, so a stored value survives a round trip
  // through this page.
  lblCompanyDescription->hide();
  path->addWidget(lblCompanyDescription);
  ebCompanyDescription = new TkvrFilenameCombo(tsPath);
  ebCompanyDescription->setObjectName("ebCompanyDescription");
  ebCompanyDescription->SetEmptySelectionText("");
  ebCompanyDescription->hide();
  path->addWidget(ebCompanyDescription);
  path->addStretch(1);
}

// Only the Clients button is read: any other state, including none checked, counts as 0.
int TProHireSubwizard::TemplateIndex() const { return rbClients->isChecked() ? 1 : 0; }

// Any index other than 1 selects Candidates. Because both radios share the group box, checking one
// unchecks the other.
void TProHireSubwizard::SetTemplateIndex(int Index) { (Index == 1 ? rbClients : rbCandidates)->setChecked(true); }

void TProHireSubwizard::AfterLoaded() {
  TcxPageControlSubwizard::AfterLoaded();
  // The history controls are registered only after the base's AfterLoaded has run.
  RegisterHistoryControl(ebFilename, "Filename", 24);
  RegisterHistoryControl(ebCompanyDescription, "Company Description", 24);
}

void TProHireSubwizard::Start() {
  // Reset runs before the first sheet is shown, so every start opens on the template choice.
  Reset();
  ShowPage(tsTemplate);
}

void TProHireSubwizard::NextPage() {
  // From the template sheet, Next only moves on; the folder check applies to the file sheet alone.
  if (CurrentPage() == tsTemplate) return ShowPage(tsPath);
  // A name typed into a folder that is not there is told now, not by a failed export.
  const std::string missing = MissingFolderMessage(ebFilename->Filename(), false);
  if (!missing.empty()) {
    ShowErrorMessage(missing);
    return;
  }
  Finish();
}

bool TProHireSubwizard::IsPageComplete(QWidget* Page) {
  // Only the file sheet can be incomplete; the template sheet always counts as complete.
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
  // ProHireIsClientsTemplate decides which stored text means Clients; any other text, including an
  // empty one, shows Candidates.
  SetTemplateIndex(ProHireIsClientsTemplate(config->Template->Value) ? 1 : 0);
}

void TProHireSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TProHireCSVConfiguration*>(Configuration);
  if (!config) return;
  config->Path->Value = ebFilename->Filename();
  config->CompanyDescription->Value = ebCompanyDescription->Filename();
  // The template is stored as text rather than as an index, and Load's test maps it back to the
  // same button.
  config->Template->Value = TemplateIndex() == 1 ? "Clients" : "Candidates";
}
