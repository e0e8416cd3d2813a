#pragma once
// The page of target 5, the text or CSV file: the column-layout steps, then the file step with
// the file name (and its history), fixed width and the delimiter (a space, a TAB or any text).

#include <string>

#include "exporter/targets/files/pages/GridBasedExportSubwiz.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class TkvrFilenameCombo;

class TTextFileExportSubwizard : public TGridBasedExportSubwizard {
  Q_OBJECT
public:
  explicit TTextFileExportSubwizard(QWidget* Owner);

  QWidget* tsDetails;
  TkvrFilenameCombo* ebFilename;
  QCheckBox* chkFixedWidth;
  QGroupBox* gbDelimiter;
  QRadioButton* rbSpace;
  QRadioButton* rbTab;
  QRadioButton* rbOther;
  QLineEdit* ebDelimiter;

  // 0 space, 1 TAB, 2 the text of ebDelimiter; any other value shows as a space.
  int DelimiterMode() const;
  void SetDelimiterMode(int Mode);

  void SubWizardFinished(TSubWizardForm* SubWizard) override;
  void AfterLoaded() override;
  void NextPage() override;
  bool IsPageComplete(QWidget* Page) override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;
  void SetFileName(const std::string& Name) override;
  std::string GetFileName() override;
};
