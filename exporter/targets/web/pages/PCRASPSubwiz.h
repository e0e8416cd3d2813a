#pragma once
// The page of PCRecruiter ASP: the address the user opens PCRecruiter with (with the shared
// proxy settings below it), the database from the list the service sends, the login (checked
// with the service on the way forward) and an optional description of the export batch.

#include <string>

#include "exporter/forms/WizardBase_cxPC.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QStackedWidget;

class TPCRASPSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TPCRASPSubwizard(QWidget* Owner);
  ~TPCRASPSubwizard() override;

  QStackedWidget* pcMain;
  QWidget* tsURL;
  QComboBox* ebURL;
  QWidget* pnlProxy;
  QWidget* tsLogin;
  QComboBox* cbDatabaseName;
  QLineEdit* ebUsername;
  QLineEdit* ebPassword;
  QCheckBox* chkRememberPassword;
  QWidget* tsDescription;
  QComboBox* ebDescription;
  QCheckBox* chkRememberDescription;
  // Never shown.
  QWidget* tsProxy;

  // The database chosen, as the list shows it; loaded from and saved to "SelectedDatabase".
  std::string SelectedDatabase;

  void Start() override;
  // Address, then login (when the password is remembered), then the description.
  void AutoAdvance() override;
  void NextPage() override;
  // The address and the user name must not be blank.
  bool IsPageComplete(QWidget* Page) override;
  std::string GetStepDescription() override;
  // With a user name already given, the password takes the focus.
  void ResolveFocusControl(QWidget* Page, QWidget*& Control) override;
  void AfterLoaded() override;
  // Entering the login forward loads the database list.
  void PageEnter(QWidget* Page, bool GoingBack) override;
  // Leaving the login keeps the chosen database and, going forward, checks the login.
  void PageLeave(QWidget* Page, bool GoingBack) override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;

  // The list for the address; the chosen database when listed, else the service's selected
  // one, else the first. A list that cannot be had raises and leaves the combo as it was.
  void LoadDatabaseList();
  void StoreSelectedDatabase(bool GoingBack);

protected:
  void FormCreate() override;
};
