#pragma once
// The page of Salesforce Enterprise: the user name and password, then whether people become
// Contacts or Leads. It does not log in: the credentials are first tried when the export starts.

#include <string>

#include "exporter/forms/WizardBase_cxPC.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QStackedWidget;

class TSalesForceEnterpriseSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TSalesForceEnterpriseSubwizard(QWidget* Owner);

  QStackedWidget* pcMain;
  QWidget* tsLogin;
  QLabel* lblPrompt;
  QLineEdit* ebUsername;
  QLineEdit* ebPassword;
  QCheckBox* chkRememberPassword;
  QWidget* tsPeople;
  QGroupBox* rgContactExportMode;

  // The checked item of the mode group: 0 "Contacts", 1 "Leads".
  int ContactExportModeIndex() const;
  void SetContactExportModeIndex(int Index);

  void Start() override;
  // The login page, then the people page, then finished.
  void NextPage() override;
  // On the login page a user name other than blanks and TABs, whichever page is asked about.
  bool IsPageComplete(QWidget* Page) override;
  // "Enter login information" on the login page, none on the other.
  std::string GetStepDescription() override;
  // With a user name known, the focus goes into the password box.
  void ResolveFocusControl(QWidget* Page, QWidget*& Control) override;
  // Any Salesforce configuration; the mode only of the export configuration.
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;
};
