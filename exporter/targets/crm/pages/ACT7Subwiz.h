#pragma once
// The page of target 41, ACT! 2005-2011: a single-user database file or a shared database (its
// host and name), the login and the group that receives the contacts. Before the pages show,
// the ACT add-on is registered with .NET when it does not answer yet; without ACT! the wizard
// stops there with "Act! is not installed".

#include <functional>
#include <string>

#include "exporter/forms/WizardBase_cxPC.h"

class QCheckBox;
class QComboBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QWidget;
class TStringList;

// The SQL Server instances named "ACT" and one more character, as their host names; every other
// entry is dropped.
void FilterACTSQLHosts(TStringList& List);
// GetSQLServerList under the time-out, then FilterACTSQLHosts.
void ListACTSQLHosts(TStringList& List, int TimeoutMs);

class TACT7Subwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TACT7Subwizard(QWidget* Owner);
  ~TACT7Subwizard() override;

  QStackedWidget* pcMain;
  QWidget* tsDatabaseType;
  QLabel* lblDatabaseType;
  QGroupBox* rgDatabaseType;
  QRadioButton* rbSingleUser;
  QRadioButton* rbShared;
  QWidget* tsDatabaseSingle;
  QLabel* lblDatabasePath;
  QComboBox* cbDatabasePath;
  QPushButton* btnDatabaseBrowse;
  QWidget* tsDatabaseShared;
  QLabel* lblShared;
  QLabel* lblHostname;
  QComboBox* cbHostname;
  QLabel* lblDatabaseName;
  QComboBox* cbDatabaseName;
  QWidget* tsLogin;
  QLabel* lblLogin;
  QLabel* lblUsername;
  QLineEdit* ebUsername;
  QLabel* lblPassword;
  QLineEdit* ebPassword;
  QCheckBox* chkRememberPassword;
  QWidget* tsGroup;
  QLabel* lblGroup;
  QLabel* lblGroupName;
  QComboBox* cbGroupName;
  QCheckBox* chkRememberGroup;
  QFileDialog* OpenDialog;

  // Shows the dialog; true when a file was chosen. Tests answer in its place.
  std::function<bool(QFileDialog& Dialog)> ExecuteDialog;
  // Lists the ACT! hosts; ListACTSQLHosts unless a test puts its own.
  std::function<void(TStringList& List, int TimeoutMs)> ListHosts;
  bool HostsListed = false;

  // The index of the database type: 0 single user, 1 shared.
  int DatabaseType() const;
  void SetDatabaseType(int Index);

  // Registers the ACT add-on; its errors reach the host, which then shows no pages.
  bool Prepare() override;
  void Start() override;
  std::string GetStepDescription() override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;
  void NextPage() override;
  bool IsPageComplete(QWidget* Page) override;
  // The login and group pages pass an unattended run only when remembered.
  bool CanAutoAdvance(QWidget* Page) override;
  void ResolveFocusControl(QWidget* Page, QWidget*& Control) override;
  void AfterLoaded() override;
  // The shared page lists the hosts once, the first time it is entered going forward.
  void PageEnter(QWidget* Page, bool GoingBack) override;

  void btnDatabaseBrowseClick();
  void EditBoxChange();
};
