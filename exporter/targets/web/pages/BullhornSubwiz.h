#pragma once
// The page of Bullhorn: the export method, then either the CSV file or the record type, login,
// private label id and batch description, and last the company option.

#include <string>

#include "exporter/forms/WizardBase_cxPC.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QStackedWidget;
class QWidget;
class TkvrFilenameCombo;

class TBullhornSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TBullhornSubwizard(QWidget* Owner);

  QStackedWidget* pcMain;
  QWidget* tsMode;
  QGroupBox* rgExportMode;
  QWidget* tsCSV;
  TkvrFilenameCombo* bfcFilename;
  QWidget* tsRecordType;
  QGroupBox* rgRecordType;
  QWidget* tsLogin;
  QLineEdit* ebUsername;
  QLineEdit* ebPassword;
  QCheckBox* chkRememberPassword;
  QWidget* pnlProxy;
  QWidget* tsPrivateLabelID;
  QLineEdit* ebPrivateLabelID;
  QWidget* tsBatchDesc;
  QComboBox* ebBatchDescription;
  QCheckBox* chkRememberBatchDescription;
  QWidget* tsGeneralOptions;
  QCheckBox* chkExportCompanies;

  // The checked item of a radio group, 0 when none; checking an item out of range does nothing.
  static int ItemIndex(QGroupBox* Group);
  static void SetItemIndex(QGroupBox* Group, int Index);

  void Start() override;
  void NextPage() override;
  // The file page needs a file name, the login page a user name; the other pages are valid.
  bool IsPageComplete(QWidget* Page) override;
  // Stops where the stored settings do not suffice: the file page always, the login page
  // without a user name and a remembered password, the description page with a description
  // that is not remembered.
  void AutoAdvance() override;
  std::string GetStepDescription() override;
  void ResolveFocusControl(QWidget* Page, QWidget*& Control) override;
  void AfterLoaded() override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;
};
