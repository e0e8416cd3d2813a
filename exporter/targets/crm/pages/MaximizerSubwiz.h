#pragma once
// The wizard page of target 17, Maximizer Enterprise SQL only: the SQL Server login that reads
// the list of Maximizer databases, the database, and the Maximizer login. Other Maximizer
// installations are refused before the page shows.
//
// The page opens on "SQL Login"; its Next reads the server's database list (through the wait
// window) and shows "Select Database", whose Next stores the choice and shows "Login", whose
// Next finishes. An unattended run passes each page whose input is remembered: the SQL login
// with Windows integrated security or a remembered SQL password, the database once one is
// chosen, and the Maximizer login with a remembered password and a user name.

#include <memory>
#include <string>

#include "exporter/forms/WizardBase_cxPC.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class TMaximizerConfiguration;
class TMaximizerPreQueryNode;

class TMaximizerSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TMaximizerSubwizard(QWidget* Owner);
  ~TMaximizerSubwizard() override;

  QStackedWidget* pcMain;
  QWidget* tsLogin;
  QLabel* Label5;
  QLabel* Label3;
  QLineEdit* ebUsername;
  QLabel* Label4;
  QLineEdit* ebPassword;
  QCheckBox* chkAllowSavePassword;
  QWidget* tsSQLLogin;
  QLabel* lblSQLLoginMessage;
  QWidget* pnlSQLSettings;
  QRadioButton* rbNTSecurity;
  QRadioButton* rbUseSQLLogin;
  QWidget* pnlSQLLogin;
  QLabel* lblSQLUsername;
  QLineEdit* ebSQLUsername;
  QLabel* lblSQLPassword;
  QLineEdit* ebSQLPassword;
  QCheckBox* chkSQLAllowSavePassword;
  QWidget* tsDatabase;
  QLabel* Label2;
  QLabel* Label1;
  QComboBox* cbDatabase;

  std::unique_ptr<TMaximizerConfiguration> Configuration;
  // The server of MaConfig, upper-cased.
  std::string SQLServer;
  // True for Enterprise SQL, once Prepare has found it.
  bool SQLMode = false;
  // The list the drop-down shows; the cache's, never freed here.
  TMaximizerPreQueryNode* DatabaseList = nullptr;

  void PageEnter(QWidget* Page, bool GoingBack) override;
  void PageLeave(QWidget* Page, bool GoingBack) override;
  void ResolveFocusControl(QWidget* Page, QWidget*& Control) override;
  void NextPage() override;
  // "Maximizer is not installed." without an installation (false); the unsupported-version
  // message and the silent abort for an installation without SQL.
  bool Prepare() override;
  void Start() override;
  void AutoAdvance() override;
  bool IsPageComplete(QWidget* Page) override;
  // The SQL login is passed unattended only with integrated security or a remembered password
  // and a user name.
  bool CanAutoAdvance(QWidget* Page) override;
  // "Login", "SQL Login" or "Select Database".
  std::string GetStepDescription() override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;

  void LoadLogin();
  void SaveLogin();
  void LoadSQLLogin();
  void SaveSQLLogin();
  // The drop-down from the server's list (the workspace files' outside Enterprise SQL), the
  // stored database chosen; a list that cannot be read leaves it empty and raises.
  void FillDatabaseList();
  void StoreSelectedDatabase();

public slots:
  void EditBoxChange();

protected:
  void FormCreate() override;

private:
  void ResetSQLLoginControls();
  // Enables or disables the SQL login boxes after the security choice.
  void ApplySecurityStates();
};
