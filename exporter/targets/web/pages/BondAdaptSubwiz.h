#pragma once
// The page of Bond Adapt: the endpoint, the API version, the Adapt domain and the login, then
// how duplicates are handled. Next on the login sheet logs in through the target's connection;
// an unattended run with a remembered password and a complete sheet finishes at once, leaving
// the login to the export. The page names the normaliser scheme meant for this target.

#include <string>

#include "exporter/forms/WizardBase_cxPC.h"
#include "exporter/forms/XELTWizardPageIntf.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QStackedWidget;

// The id of the scheme the page asks the wizard to select.
inline constexpr const char* BondAdaptNormalizerSchemeGUID = "{EB650C0C-079F-4EFF-B7B8-453AB2245CBE}";

class TBondAdaptSubwizard : public TcxPageControlSubwizard, public INormalizerSchemeRequest {
  Q_OBJECT
public:
  explicit TBondAdaptSubwizard(QWidget* Owner);

  QStackedWidget* pcMain;
  QWidget* tsLogin;
  QComboBox* ebURL;
  QComboBox* cbAPIVersion;
  QLineEdit* ebDomainID;
  QLineEdit* ebUsername;
  QLineEdit* ebPassword;
  QCheckBox* chkRememberPassword;
  QWidget* tsDuplicates;
  QGroupBox* rgDuplicateActionContacts;
  QGroupBox* rgDuplicateActionCompanies;

  // The checked item of a group, from 0.
  static int GroupIndex(const QGroupBox* Group);
  static void SetGroupIndex(QGroupBox* Group, int Index);

  void AfterLoaded() override;
  void Start() override;
  void AutoAdvance() override;
  void NextPage() override;
  bool IsPageComplete(QWidget* Page) override;
  // "Login" or "Duplicate handling".
  std::string GetStepDescription() override;
  void ResolveFocusControl(QWidget* Page, QWidget*& Control) override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;
  std::string GetNormalizerSchemeGUID() override { return BondAdaptNormalizerSchemeGUID; }

  // Connects (a connection made before for these values is reused) and logs in.
  void Login();

public slots:
  void EditBoxChange();
};
