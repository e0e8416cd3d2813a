#pragma once
// The pages of target 57, WinSearch Desktop: the SQL Server, database and login; the person
// category, source, status and class and the company status, chosen from the database's own
// lists; and the handling of duplicates. Leaving the login page connects to the database (once
// per server, database and login in a run of the program) and fills the lists.

#include <string>
#include <vector>

#include "exporter/forms/WizardBase_cxPC.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QWidget;
class TWinSearchDatabase;

class TWinSearchSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TWinSearchSubwizard(QWidget* Owner);
  ~TWinSearchSubwizard() override;

  QStackedWidget* pcMain;
  QWidget* tsLogin;
  QLabel* lblLoginNote;
  QLabel* lblServer;
  QComboBox* cbServer;
  QLabel* lblDatabaseName;
  QComboBox* cbDatabaseName;
  QLabel* lblUsername;
  QLineEdit* ebUsername;
  QLabel* lblPassword;
  QLineEdit* ebPassword;
  QCheckBox* chkRememberPassword;
  QWidget* tsCategories;
  QLabel* lblPersonCategory;
  QComboBox* cboPersonCategory;
  QLabel* lblPersonSource;
  QComboBox* cboPersonSource;
  QLabel* lblPersonStatus;
  QComboBox* cboPersonStatus;
  QLabel* lblPersonClass;
  QComboBox* cboPersonClass;
  QLabel* lblCompanyStatus;
  QComboBox* cboCompanyStatus;
  QCheckBox* chkRememberCategories;
  QWidget* tsDuplicates;
  QGroupBox* rgDuplicates;

  // The servers of the network and the WinSearch client's own, without repeats (letter case
  // aside).
  std::vector<std::string> ServerList;
  std::string RegisteredServer;
  std::string RegisteredDatabase;
  TWinSearchDatabase* Database = nullptr;  // the cache's
  // The choices of the categories page: codes, the source as text.
  std::string PersonCategory;
  std::string PersonStatus;
  std::string PersonClass;
  std::string PersonSource;
  std::string CompanyStatus;

  // The servers of the network (2 s at most) and the client's registered server; always true.
  bool Prepare() override;
  void AfterLoaded() override;
  // The servers of the list after the history values.
  void AfterHistoryLoaded() override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void Start() override;
  std::string GetStepDescription() override;
  void ResolveFocusControl(QWidget* Page, QWidget*& Control) override;
  // Login: server, user and database not blank; categories: a person source.
  bool IsPageComplete(QWidget* Page) override;
  void PageEnter(QWidget* Page, bool GoingBack) override;
  // Forward only: the login page connects, the categories page keeps its choices.
  void PageLeave(QWidget* Page, bool GoingBack) override;
  void NextPage() override;
  // Stops on the login page without a remembered password, on the categories page without
  // RememberCategories.
  void AutoAdvance() override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;

  // Raises ETovaConnector with the server when the database cannot be reached.
  void ConnectDatabase();
  void FillCategoryLists();
  // The text of ebUsername upper-cased.
  std::string UserName() const;
  int DuplicatesIndex() const;
  void SetDuplicatesIndex(int Index);

  // Tells the host to look at its buttons again.
  void EditBoxChange();
};
