#pragma once
// The pages of target 23 "cBizOne": the login of the data source (when cBizOne uses one) or the
// Access file, then the person table, then the categories, groups and owners every exported row
// gets and the private mark. Next on the first page opens the database (on a worker, behind the
// "Connecting" wait) to read its lookup values; the export later uses the same connection.

#include <functional>
#include <string>
#include <vector>

#include "exporter/forms/WizardBase_cxPC.h"

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class TCBizOneDatabase;

class TCBizOneSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TCBizOneSubwizard(QWidget* Owner);
  ~TCBizOneSubwizard() override;

  QStackedWidget* pcMain;
  QWidget* tsLogin;
  QLabel* lblUsername;
  QLineEdit* ebUsername;
  QLabel* lblPassword;
  QLineEdit* ebPassword;
  QCheckBox* chkRememberPassword;
  QWidget* tsLocalDatabase;
  QLabel* lblPath;
  QComboBox* cbLocalDatabase;
  QPushButton* btnLocalDatabaseBrowse;
  QWidget* tsTargetTable;
  QComboBox* cbTargetTable;
  QWidget* tsCategories;
  QListWidget* lbCategories;
  QListWidget* lbGroups;
  QListWidget* lbOwners;
  QPushButton* btnClearCategories;
  QPushButton* btnClearGroups;
  QPushButton* btnClearOwners;
  QCheckBox* chkPrivate;
  QFileDialog* OpenDialog;

  // Shows the browse dialog; the dialog's exec unless a test puts its own here.
  std::function<bool(QFileDialog& Dialog)> ExecuteDialog;

  void AfterLoaded() override;
  // Whether cBizOne uses a data source; always true.
  bool Prepare() override;
  void Start() override;
  void AutoAdvance() override;
  void NextPage() override;
  bool IsPageComplete(QWidget* Page) override;
  std::string GetStepDescription() override;
  void ResolveFocusControl(QWidget* Page, QWidget*& Control) override;
  void PageEnter(QWidget* Page, bool GoingBack) override;
  void PageLeave(QWidget* Page, bool GoingBack) override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;

  // Opens the database for the page's values; "Error connecting to database:\r" and the reason
  // when it cannot.
  void ConnectDatabase();
  void FillGroupLists();
  void CollectSelections();

  bool UsesDSN = false;
  TCBizOneDatabase* Database = nullptr;  // owned by the connection cache
  // The keys ("Contacts.Hot") behind the items of each list, and those selected, by kind.
  std::vector<std::string> ListKeys[3];
  std::vector<std::string> SelectedKeys[3];

public slots:
  void EditBoxChange();
  void btnLocalDatabaseBrowseClick();
  void ClearCGOButtonClick();

protected:
  void FormCreate() override;

private:
  QListWidget* ListOf(int Kind) const;

  std::string FServer;
  std::string FSQLDatabase;
};

// "cBizData/cBizOne.mdb" in the folder of cBizOne's App Paths entry when that file exists;
// empty otherwise.
std::string DefaultCBizOneDatabasePath();
