#pragma once
// The page of Google Co-op: the Google account, whether to make a new custom search engine or
// add to an existing one, the new engine's details or the existing engine's name, and the
// service's terms.
//
// Only the existing-engine sheet makes a request: entering it forwards signs in (once per
// account, the connection is kept) and lists the account's engines. The page never goes on by
// itself, so every export of this target shows it.

#include <string>

#include "exporter/forms/WizardBase_cxPC.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;

class TGoogleCoopSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TGoogleCoopSubwizard(QWidget* Owner);
  ~TGoogleCoopSubwizard() override;

  QStackedWidget* pcMain;
  QWidget* tsLogin;
  QLineEdit* ebUsername;
  QLineEdit* ebPassword;
  QCheckBox* chkRememberPassword;
  QWidget* tsEngine;
  QRadioButton* rbNewEngine;       // "Create a new engine", item 0 of rgEngine
  QRadioButton* rbExistingEngine;  // "Add to an existing engine", item 1
  QWidget* tsNewEngine;
  QLineEdit* ebNewEngineName;
  QLineEdit* ebNewEngineDesc;
  QLineEdit* ebNewEngineKeywords;
  QWidget* tsExistingEngine;
  QComboBox* cbEngineName;
  QWidget* tsTermsOfService;
  QLabel* lblTermsOfServiceURL;
  QCheckBox* chkAgreeToTerms;

  std::string SavedEngineName;

  // The item of rgEngine that is chosen: 0 new engine, 1 existing engine.
  int EngineChoice() const;

  void Start() override;
  // Never: the user goes through every sheet.
  void AutoAdvance() override;
  void NextPage() override;
  bool IsPageComplete(QWidget* Page) override;
  std::string GetStepDescription() override;
  void PageEnter(QWidget* Page, bool GoingBack) override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;

  // The terms page of the service in the browser.
  void lblTermsOfServiceURLClick();

private:
  void FillEngineNames();
};
