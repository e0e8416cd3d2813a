#include "exporter/targets/files/pages/NormalizerTestSubwiz.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/base/text/kvrStrUtils.h"
#include "components/base/process/kvrSysUtils.h"
#include "exporter/targets/files/Tova_NormalizerTest.h"
#include "ui/kvrFileDialogs.h"
#include "ui/kvrFilenameCombo.h"
#include "ui/uiStrings.h"

namespace {

QGroupBox* NewRadioGroup(QWidget* Parent, const char* Name, const char* Caption, const char* First,
                         const char* Second) {
  auto* group = new QGroupBox(Caption, Parent);
  group->setObjectName(Name);
  auto* layout = new QVBoxLayout(group);
  for (const char* text : {First, Second}) {
    auto* button = new QRadioButton(text, group);
    layout->addWidget(button);
  }
  TNormalizerTestSubwizard::SetItemIndex(group, 0);
  return group;
}

}  // namespace

TNormalizerTestSubwizard::TNormalizerTestSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  setObjectName("NormalizerTestSubwizard");
  pcMain = new QStackedWidget(this);
  pcMain->setObjectName("pcMain");
  auto* pageLayout = new QVBoxLayout(this);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  pageLayout->addWidget(pcMain);
  tsOptions = new QWidget(pcMain);
  tsOptions->setObjectName("tsOptions");
  pcMain->addWidget(tsOptions);
  auto* sheet = new QVBoxLayout(tsOptions);
  sheet->setContentsMargins(12, 8, 12, 8);

  lblFilename = new QLabel("Filename", tsOptions);
  lblFilename->setObjectName("lblFilename");
  sheet->addWidget(lblFilename);
  cbFilename = new TkvrFilenameCombo(tsOptions);
  cbFilename->setObjectName("cbFilename");
  cbFilename->SetBrowseButtonCaption("&Browse...");
  cbFilename->SetEmptySelectionText("---Click Browse to specify a filename---");
  cbFilename->OnFilenameChanged = [this](QObject*) { UpdateButtons(); };
  sheet->addWidget(cbFilename);
  chkAutoOpen = new QCheckBox("Auto open", tsOptions);
  chkAutoOpen->setObjectName("chkAutoOpen");
  sheet->addWidget(chkAutoOpen);

  // Three choices side by side, then two.
  auto* firstRow = new QHBoxLayout;
  rgOrientation = NewRadioGroup(tsOptions, "rgOrientation", "Orientation", "Rows", "Columns");
  rgRecords = NewRadioGroup(tsOptions, "rgRecords", "Records", "All", "Changed only");
  rgFields = NewRadioGroup(tsOptions, "rgFields", "Fields", "All", "Changed only");
  for (QGroupBox* group : {rgOrientation, rgRecords, rgFields}) firstRow->addWidget(group, 1);
  sheet->addLayout(firstRow);
  auto* secondRow = new QHBoxLayout;
  rgBeforeItems = NewRadioGroup(tsOptions, "rgBeforeItems", "Before items", "All", "Changed only");
  rgAfterItems = NewRadioGroup(tsOptions, "rgAfterItems", "After items", "All", "Changed only");
  for (QGroupBox* group : {rgBeforeItems, rgAfterItems}) secondRow->addWidget(group, 1);
  sheet->addLayout(secondRow);
  chkShowChanged = new QCheckBox("Show changed flag", tsOptions);
  chkShowChanged->setObjectName("chkShowChanged");
  sheet->addWidget(chkShowChanged);
  chkShowDeltas = new QCheckBox("Show deltas", tsOptions);
  chkShowDeltas->setObjectName("chkShowDeltas");
  sheet->addWidget(chkShowDeltas);
  sheet->addStretch(1);
}

int TNormalizerTestSubwizard::ItemIndex(QGroupBox* Group) {
  const QList<QRadioButton*> buttons = Group->findChildren<QRadioButton*>();
  for (int i = 0; i < buttons.size(); i++)
    if (buttons[i]->isChecked()) return i;
  return 0;
}

void TNormalizerTestSubwizard::SetItemIndex(QGroupBox* Group, int Index) {
  const QList<QRadioButton*> buttons = Group->findChildren<QRadioButton*>();
  if (Index >= 0 && Index < buttons.size()) buttons[Index]->setChecked(true);
}

void TNormalizerTestSubwizard::FormCreate() {
  TcxPageControlSubwizard::FormCreate();
  QFileDialog* dialog = cbFilename->SaveDialog();
  dialog->setNameFilter(ToQtFileFilter("CSV files (*.csv)|*.csv|All Files (*.*)|*.*"));
  dialog->setDefaultSuffix("csv");
  // Asks before overwriting; a Qt file dialog has no read-only box and can be resized.
  dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
}

void TNormalizerTestSubwizard::AfterLoaded() {
  TcxPageControlSubwizard::AfterLoaded();
  RegisterHistoryControl(cbFilename, "Path", 24);
}

void TNormalizerTestSubwizard::Start() {
  Reset();
  if (!IsNotBlank(cbFilename->Filename()))
    cbFilename->SetFilename(GetMyDocumentsPath() + "XELT Normalizer Test Report.csv");
  ShowPage(tsOptions);
}

void TNormalizerTestSubwizard::NextPage() { Finish(); }

bool TNormalizerTestSubwizard::IsPageComplete(QWidget*) { return IsNotBlank(cbFilename->Filename()); }

std::string TNormalizerTestSubwizard::GetStepDescription() { return "Options"; }

void TNormalizerTestSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TNormalizerTestConfiguration*>(Configuration);
  if (!config) return;
  cbFilename->SetFilename(config->Path->Value);
  chkAutoOpen->setChecked(config->AutoOpen->Value);
  auto choice = [](TPersistentStringEnumProperty* Property, TStringEnum* Second) {
    return Property->Value && Property->Value == Second ? 1 : 0;
  };
  SetItemIndex(rgOrientation, choice(config->Orientation, seNormalizerTestColumns));
  SetItemIndex(rgRecords, choice(config->RecordsMode, seNormalizerTestChangedOnly));
  SetItemIndex(rgFields, choice(config->FieldsMode, seNormalizerTestChangedOnly));
  SetItemIndex(rgBeforeItems, choice(config->BeforeItems, seNormalizerTestChangedOnly));
  SetItemIndex(rgAfterItems, choice(config->AfterItems, seNormalizerTestChangedOnly));
  chkShowChanged->setChecked(config->ChangedItems->Value);
  chkShowDeltas->setChecked(config->DeltaItems->Value);
}

void TNormalizerTestSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TNormalizerTestConfiguration*>(Configuration);
  if (!config) return;
  config->Path->Value = cbFilename->Filename();
  config->AutoOpen->Value = chkAutoOpen->isEnabled() && chkAutoOpen->isChecked();
  config->Orientation->Value = ItemIndex(rgOrientation) == 1 ? seNormalizerTestColumns : seNormalizerTestRows;
  auto mode = [](QGroupBox* Group) {
    return ItemIndex(Group) == 1 ? seNormalizerTestChangedOnly : seNormalizerTestAll;
  };
  config->RecordsMode->Value = mode(rgRecords);
  config->FieldsMode->Value = mode(rgFields);
  config->BeforeItems->Value = mode(rgBeforeItems);
  config->AfterItems->Value = mode(rgAfterItems);
  config->ChangedItems->Value = chkShowChanged->isChecked();
  config->DeltaItems->Value = chkShowDeltas->isChecked();
}

TSubWizardForm* CreateNormalizerTestSubwizard(QWidget* Owner) {
  return TSubWizardForm::Create<TNormalizerTestSubwizard>(Owner);
}
