#pragma once
// The page of target 50, NetSuite: the export method, the workbook file, the options and the
// batch description. The exporter factory sets SpreadsheetOnly each time it makes the page, as
// only the spreadsheet method has an exporter; the method tab is then never shown.

#include <string>

#include "exporter/forms/WizardBase_cxPC.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QStackedWidget;
class TkvrFilenameCombo;

class TNetSuiteSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TNetSuiteSubwizard(QWidget* Owner);

  bool SpreadsheetOnly = false;

  QStackedWidget* pcMain;
  QWidget* tsExportMethod;
  QRadioButton* rbDirect;
  QRadioButton* rbXLS;
  QWidget* tsSpreadsheetFilename;
  TkvrFilenameCombo* cbExcelFilename;
  QCheckBox* chkAutoOpen;
  QWidget* tsOptions;
  QRadioButton* rbRecord[3];
  QRadioButton* rbMapping[3];
  QCheckBox* chkPrivate;
  QWidget* tsDescription;
  TkvrFilenameCombo* ebDescription;
  QCheckBox* chkRemember;
  QWidget* tsWebService;

  bool XLSChosen() const;

  void AfterLoaded() override;
  void Start() override;
  void AutoAdvance() override;
  void NextPage() override;
  bool IsPageComplete(QWidget* Page) override;
  std::string GetStepDescription() override;
  // Only a NetSuite export configuration is read or written.
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;
};
