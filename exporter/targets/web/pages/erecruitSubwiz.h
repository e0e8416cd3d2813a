#pragma once
// The page of target 86, erecruit: the Base URL and the login, then the entity to import into.
// Next on the login sheet logs in (a login made before with the same three texts is reused)
// and lists the user's entities; Next on the entity sheet keeps the chosen entity's hash, by
// which the export finds it again.

#include <string>
#include <vector>

#include "exporter/forms/WizardBase_cxPC.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QStackedWidget;
class TerecruitUserEntity;

class TerecruitSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TerecruitSubwizard(QWidget* Owner);

  QStackedWidget* pcMain;
  QWidget* tsLogin;
  QComboBox* cbBaseURL;
  QLineEdit* ebUsername;
  QLineEdit* ebPassword;
  QCheckBox* chkRememberPassword;
  QWidget* tsEntity;
  QComboBox* cbEntities;

  // The hash of the entity chosen, or loaded with the settings.
  std::string EntityHash;

  void AfterLoaded() override;
  void Start() override;
  // "Enter login information" on the login sheet, "Select entity" on the entity sheet.
  std::string GetStepDescription() override;
  // The login sheet wants a user name, a password and a Base URL other than blanks and TABs.
  bool IsPageComplete(QWidget* Page) override;
  // An unattended run passes the login sheet only with a remembered password.
  bool CanAutoAdvance(QWidget* Page) override;
  void NextPage() override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;

  // Logs in with the sheet's texts and lists the entities; raises the login's failure.
  void Login();
  // Keeps the selected entity's hash and finishes; raises ETovaConnector with none selected.
  void SelectEntity();
  // The entity of an item of cbEntities; null for none.
  TerecruitUserEntity* EntityAt(int Index) const;

public slots:
  // The texts of the login sheet changed: the host refreshes its buttons.
  void EditBoxChange();

private:
  std::vector<TerecruitUserEntity*> FEntities;  // in the list's order; owned by the login's cache
};
