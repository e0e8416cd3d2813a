/*
 * Builds and drives a one-sheet wizard page that asks for a CBizOne CSV file name and whether to
 * write a header line, and copies both to and from a TCBizOneCSVExportConfiguration. The path
 * combo keeps a history of recent names. Its edits and the browse button refresh the buttons, and
 * Next on the only sheet finishes the wizard.
 */
#include "exporter/targets/crm/pages/CBizOneCSVSubwiz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/crm/Tova_CBizOne.h"
#include "ui/uiStrings.h"

TCBizOneCSVSubwizard::TCBizOneCSVSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  pcMain = pagekit::AddPageControl(this, "CBizOneCSVSubwizard");
  tsPath = pagekit::NewSheet(pcMain, "tsPath");

  // The sheet and its layout are made in two steps, NewSheet then NewSheetLayout, and the rows
  // below go into that layout.
  auto* layout = pagekit::NewSheetLayout(tsPath);
  lblPath = pagekit::AddLabel(tsPath, layout, "lblPath", "Filename");
  cbPath = pagekit::NewCombo(tsPath, "cbPath", true);
  // The combo stretches horizontally but keeps a fixed height.
  cbPath->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  btnBrowse = pagekit::AddBrowseRow(tsPath, layout, cbPath, "btnBrowse");
  chkIncludeHeader = pagekit::AddCheck(tsPath, layout, "chkIncludeHeader", "Include &header line");
  layout->addStretch(1);

  SaveDialog = new QFileDialog(this);
  SaveDialog->setObjectName("SaveDialog");
  SaveDialog->setOption(QFileDialog::DontUseNativeDialog, true);
  SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
  // In save mode with AnyFile, the dialog accepts a new file name, and the default suffix appends
  // .csv to a chosen name that has no extension.
  SaveDialog->setFileMode(QFileDialog::AnyFile);
  SaveDialog->setDefaultSuffix("csv");
  SaveDialog->setNameFilter("CBizOne CSV (Comma delimited) (*.csv)");
  ExecuteDialog = [](QFileDialog& Dialog) { return Dialog.exec() == QDialog::Accepted; };

  connect(cbPath, &QComboBox::editTextChanged, this, &TCBizOneCSVSubwizard::EditBoxChange);
  connect(btnBrowse, &QPushButton::clicked, this, &TCBizOneCSVSubwizard::btnBrowseClick);
}

void TCBizOneCSVSubwizard::AfterLoaded() {
  TcxPageControlSubwizard::AfterLoaded();
  RegisterHistoryControl(cbPath, "Filename", 24);
}

void TCBizOneCSVSubwizard::Start() {
  ResetPages();
  ShowPage(tsPath);
}

void TCBizOneCSVSubwizard::NextPage() { Finish(); }

// The page argument is ignored because there is one sheet; only a non-blank path is required, not
// an existing file.
bool TCBizOneCSVSubwizard::IsPageComplete(QWidget*) { return IsNotBlank(FromQString(cbPath->currentText())); }

std::string TCBizOneCSVSubwizard::GetStepDescription() { return "Enter filename"; }

void TCBizOneCSVSubwizard::EditBoxChange() { UpdateButtons(); }

void TCBizOneCSVSubwizard::btnBrowseClick() {
  // The dialog starts on the current text; a cancel leaves the path unchanged, but the buttons
  // still update.
  SaveDialog->selectFile(cbPath->currentText());
  if (ExecuteDialog && ExecuteDialog(*SaveDialog)) {
    const QStringList chosen = SaveDialog->selectedFiles();
    if (!chosen.isEmpty()) cbPath->setEditText(chosen.first());
  }
  UpdateButtons();
}

void TCBizOneCSVSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TCBizOneCSVExportConfiguration*>(Configuration);
  // Any other configuration type is ignored, on load and on save alike.
  if (!config) return;
  cbPath->setEditText(ToQString(config->Filename->Value));
  chkIncludeHeader->setChecked(config->IncludeHeaderLine->Value);
}

void TCBizOneCSVSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TCBizOneCSVExportConfiguration*>(Configuration);
  if (!config) return;
  config->Filename->Value = FromQString(cbPath->currentText());
  config->IncludeHeaderLine->Value = chkIncludeHeader->isChecked();
}
