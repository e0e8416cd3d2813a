#pragma once
// The settings page of the normaliser test report: one tab, "Options", with the report file,
// the auto-open box, the layout choices (orientation, records, fields, before and after
// items) and the two boxes that add the changed flags and the deltas.

#include <string>

#include "exporter/forms/WizardBase_cxPC.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QStackedWidget;
class TkvrFilenameCombo;

class TNormalizerTestSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TNormalizerTestSubwizard(QWidget* Owner);

  QStackedWidget* pcMain;
  QWidget* tsOptions;
  QLabel* lblFilename;
  TkvrFilenameCombo* cbFilename;
  QCheckBox* chkAutoOpen;
  QGroupBox* rgOrientation;
  QGroupBox* rgRecords;
  QGroupBox* rgFields;
  QGroupBox* rgBeforeItems;
  QGroupBox* rgAfterItems;
  QCheckBox* chkShowChanged;
  QCheckBox* chkShowDeltas;

  // The checked item of a radio group (0 or 1); a group with none checked reads as 0.
  static int ItemIndex(QGroupBox* Group);
  static void SetItemIndex(QGroupBox* Group, int Index);

  void AfterLoaded() override;
  // An empty path gets "XELT Normalizer Test Report.csv" in the user's documents folder.
  void Start() override;
  // One page: Next finishes.
  void NextPage() override;
  // A character other than blank and TAB in the path.
  bool IsPageComplete(QWidget* Page) override;
  // "Options".
  std::string GetStepDescription() override;
  // Only the target's own configuration is read or written; any other is left alone.
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;

protected:
  void FormCreate() override;
};

// The page made for the wizard (owner), its construction steps done.
TSubWizardForm* CreateNormalizerTestSubwizard(QWidget* Owner);
