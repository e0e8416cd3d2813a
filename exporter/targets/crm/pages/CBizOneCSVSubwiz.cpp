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
#include "exporter/targets/crm/Tova_CBizOne.h"
#include "ui/uiStrings.h"

TCBizOneCSVSubwizard::TCBizOneCSVSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  setObjectName("CBizOneCSVSubwizard");
  pcMain = new QStackedWidget(this);
  pcMain->setObjectName("pcMain");
  auto* pageLayout = new QVBoxLayout(this);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  pageLayout->addWidget(pcMain);
  tsPath = new QWidget(pcMain);
  tsPath->setObjectName("tsPath");
  pcMain->addWidget(tsPath);

  auto* layout = new QVBoxLayout(tsPath);
  layout->setContentsMargins(16, 12, 16, 12);
  lblPath = new QLabel("Filename", tsPath);
  lblPath->setObjectName("lblPath");
  layout->addWidget(lblPath);
  auto* row = new QHBoxLayout();
  cbPath = new QComboBox(tsPath);
  cbPath->setObjectName("cbPath");
  cbPath->setEditable(true);
  cbPath->setInsertPolicy(QComboBox::NoInsert);
  cbPath->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  btnBrowse = new QPushButton("&Browse...", tsPath);
  btnBrowse->setObjectName("btnBrowse");
  row->addWidget(cbPath, 1);
  row->addWidget(btnBrowse);
  layout->addLayout(row);
  chkIncludeHeader = new QCheckBox("Include &header line", tsPath);
  chkIncludeHeader->setObjectName("chkIncludeHeader");
  layout->addWidget(chkIncludeHeader);
  layout->addStretch(1);

  SaveDialog = new QFileDialog(this);
  SaveDialog->setObjectName("SaveDialog");
  SaveDialog->setOption(QFileDialog::DontUseNativeDialog, true);
  SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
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

bool TCBizOneCSVSubwizard::IsPageComplete(QWidget*) { return IsNotBlank(FromQString(cbPath->currentText())); }

std::string TCBizOneCSVSubwizard::GetStepDescription() { return "Enter filename"; }

void TCBizOneCSVSubwizard::EditBoxChange() { UpdateButtons(); }

void TCBizOneCSVSubwizard::btnBrowseClick() {
  SaveDialog->selectFile(cbPath->currentText());
  if (ExecuteDialog && ExecuteDialog(*SaveDialog)) {
    const QStringList chosen = SaveDialog->selectedFiles();
    if (!chosen.isEmpty()) cbPath->setEditText(chosen.first());
  }
  UpdateButtons();
}

void TCBizOneCSVSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TCBizOneCSVExportConfiguration*>(Configuration);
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
