#include "exporter/targets/files/pages/NormalizerTestSubwiz.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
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
                         const char* Second, int X, int Y, int Width) {
  auto* group = new QGroupBox(Caption, Parent);
  group->setObjectName(Name);
  group->setGeometry(X, Y, Width, 70);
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
  resize(440, 330);
  pcMain = new QStackedWidget(this);
  pcMain->setObjectName("pcMain");
  pcMain->setGeometry(0, 0, 440, 330);
  tsOptions = new QWidget(pcMain);
  tsOptions->setObjectName("tsOptions");
  pcMain->addWidget(tsOptions);

  lblFilename = new QLabel("Filename", tsOptions);
  lblFilename->setObjectName("lblFilename");
  lblFilename->setGeometry(16, 8, 400, 16);
  cbFilename = new TkvrFilenameCombo(tsOptions);
  cbFilename->setObjectName("cbFilename");
  cbFilename->setGeometry(12, 26, 410, 32);
  cbFilename->SetBrowseButtonCaption("&Browse...");
  cbFilename->SetEmptySelectionText("---Click Browse to specify a filename---");
  cbFilename->OnFilenameChanged = [this](QObject*) { UpdateButtons(); };
  chkAutoOpen = new QCheckBox("Auto open", tsOptions);
  chkAutoOpen->setObjectName("chkAutoOpen");
  chkAutoOpen->setGeometry(16, 62, 400, 20);

  rgOrientation = NewRadioGroup(tsOptions, "rgOrientation", "Orientation", "Rows", "Columns", 12, 88, 135);
  rgRecords = NewRadioGroup(tsOptions, "rgRecords", "Records", "All", "Changed only", 152, 88, 135);
  rgFields = NewRadioGroup(tsOptions, "rgFields", "Fields", "All", "Changed only", 292, 88, 135);
  rgBeforeItems = NewRadioGroup(tsOptions, "rgBeforeItems", "Before items", "All", "Changed only", 12, 164, 205);
  rgAfterItems = NewRadioGroup(tsOptions, "rgAfterItems", "After items", "All", "Changed only", 222, 164, 205);
  chkShowChanged = new QCheckBox("Show changed flag", tsOptions);
  chkShowChanged->setObjectName("chkShowChanged");
  chkShowChanged->setGeometry(16, 242, 400, 20);
  chkShowDeltas = new QCheckBox("Show deltas", tsOptions);
  chkShowDeltas->setObjectName("chkShowDeltas");
  chkShowDeltas->setGeometry(16, 266, 400, 20);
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
