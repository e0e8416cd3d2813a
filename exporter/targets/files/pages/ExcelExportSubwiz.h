#pragma once
// The page of target 4, Microsoft Excel: the column-layout steps, then the choice between an
// export straight into Excel and an .xls file (chosen only through "&Browse...", with the
// auto-open box). Next past the file step is refused while the chosen file is held open.

#include <string>

#include "exporter/targets/files/pages/GridBasedExportSubwiz.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TExcelExportSubwizard : public TGridBasedExportSubwizard {
  Q_OBJECT
public:
  explicit TExcelExportSubwizard(QWidget* Owner);

  QWidget* tsExcelFile;
  QRadioButton* rbDirect;
  QRadioButton* rbFile;
  QGroupBox* gbFilename;
  QLineEdit* ebExcelFilename;
  QPushButton* btnBrowse;
  QCheckBox* chkAutoOpen;

  void SubWizardFinished(TSubWizardForm* SubWizard) override;
  void AfterLoaded() override;
  void PageEnter(QWidget* Page, bool GoingBack) override;
  void NextPage() override;
  bool IsPageComplete(QWidget* Page) override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;
  std::string GetFileFilter() override;
  std::string GetDefaultExtension() override;
  void SetFileName(const std::string& Name) override;
  std::string GetFileName() override;

  // The file controls follow the choice of an .xls file.
  void UpdateExcelControls();
};
