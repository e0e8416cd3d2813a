/*
 * Builds one options tab for a normalizer test report written as CSV: a filename box with
 * auto-open, five two-choice radio groups and two check boxes. FormCreate configures the filename
 * box's save dialog. Start fills in a default path in the documents folder when the box is blank,
 * and Next finishes at once. Loading and saving translate each group's position, 0 or 1, to and
 * from string enum values in the normalizer test configuration.
 */
#include "exporter/targets/files/pages/NormalizerTestSubwiz.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/base/process/kvrSysUtils.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/files/Tova_NormalizerTest.h"
#include "ui/kvrFileDialogs.h"
#include "ui/kvrFilenameCombo.h"
#include "ui/uiStrings.h"

TNormalizerTestSubwizard::TNormalizerTestSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  pcMain = pagekit::AddPageControl(this, "NormalizerTestSubwizard");
  tsOptions = pagekit::NewSheet(pcMain, "tsOptions");
  auto* sheet = pagekit::NewColumn(tsOptions, 12, 8);

  lblFilename = pagekit::AddLabel(tsOptions, sheet, "lblFilename", "Filename");
  cbFilename = pagekit::NewFilenameBox(tsOptions, "cbFilename", "&Browse...", DefaultEmptySelectionText);
  cbFilename->OnFilenameChanged = [this](QObject*) { UpdateButtons(); };
  sheet->addWidget(cbFilename);
  chkAutoOpen = pagekit::AddCheck(tsOptions, sheet, "chkAutoOpen", "Auto open");

  // Three choices side by side, then two.
  auto* firstRow = new QHBoxLayout;
  rgOrientation = pagekit::NewRadioGroup(tsOptions, "rgOrientation", "Orientation", {"Rows", "Columns"}, 0);
  rgRecords = pagekit::NewRadioGroup(tsOptions, "rgRecords", "Records", {"All", "Changed only"}, 0);
  rgFields = pagekit::NewRadioGroup(tsOptions, "rgFields", "Fields", {"All", "Changed only"}, 0);
  // Stretch 1 gives each group an equal share of the row's width.
  for (QGroupBox* group : {rgOrientation, rgRecords, rgFields}) firstRow->addWidget(group, 1);
  sheet->addLayout(firstRow);
  auto* secondRow = new QHBoxLayout;
  rgBeforeItems = pagekit::NewRadioGroup(tsOptions, "rgBeforeItems", "Before items", {"All", "Changed only"}, 0);
  rgAfterItems = pagekit::NewRadioGroup(tsOptions, "rgAfterItems", "After items", {"All", "Changed only"}, 0);
  for (QGroupBox* group : {rgBeforeItems, rgAfterItems}) secondRow->addWidget(group, 1);
  sheet->addLayout(secondRow);
  chkShowChanged = pagekit::AddCheck(tsOptions, sheet, "chkShowChanged", "Show changed flag");
  chkShowDeltas = pagekit::AddCheck(tsOptions, sheet, "chkShowDeltas", "Show deltas");
  sheet->addStretch(1);
}

int TNormalizerTestSubwizard::ItemIndex(QGroupBox* Group) {
  // The button order from findChildren is taken as the group's item order, and the first checked
  // button gives the index. With none checked, the result is 0, the same as the first choice.
  const QList<QRadioButton*> buttons = Group->findChildren<QRadioButton*>();
  for (int i = 0; i < buttons.size(); i++)
    if (buttons[i]->isChecked()) return i;
  return 0;
}

void TNormalizerTestSubwizard::SetItemIndex(QGroupBox* Group, int Index) {
  const QList<QRadioButton*> buttons = Group->findChildren<QRadioButton*>();
  // An index outside the group's buttons is ignored, leaving the current choice in place.
  if (Index >= 0 && Index < buttons.size()) buttons[Index]->setChecked(true);
}

void TNormalizerTestSubwizard::FormCreate() {
  TcxPageControlSubwizard::FormCreate();
  QFileDialog* dialog = cbFilename->SaveDialog();
  // The filter lists CSV first, and the default suffix adds ".csv" to a name typed without an
  // extension.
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
  // A path already in the box is kept; only a blank box gets the default report name under the
  // documents folder.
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
  // Yields 1 only when the property holds the given second-choice value; a null or any other value
  // gives 0, the first choice. For example, Orientation holding seNormalizerTestColumns selects
  // "Columns".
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
  // A disabled auto-open box saves false whatever its tick.
  config->AutoOpen->Value = chkAutoOpen->isEnabled() && chkAutoOpen->isChecked();
  // Orientation is handled inline because its two values differ from the four all/changed-only
  // groups.
  config->Orientation->Value = ItemIndex(rgOrientation) == 1 ? seNormalizerTestColumns : seNormalizerTestRows;
  // The inverse of LoadConfiguration's choice: index 1 gives the changed-only value, and anything
  // else gives all.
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
  // Builds the page through TSubWizardForm::Create and hands it back as the base form type.
  return TSubWizardForm::Create<TNormalizerTestSubwizard>(Owner);
}
