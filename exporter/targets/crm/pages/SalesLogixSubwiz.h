#pragma once
// The page of target 38, SalesLogix: the connection alias, the SalesLogix login, and the
// ad-hoc account group, owner and account manager of the records written. The lists of the
// last step come from the database through the target's cache of lists, read on a worker
// while the wait window shows.

#include <string>
#include <vector>

#include "exporter/forms/WizardBase_cxPC.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QWidget;

class TSalesLogixSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TSalesLogixSubwizard(QWidget* Owner);
  ~TSalesLogixSubwizard() override;

  QStackedWidget* pcMain;
  QWidget* tsConnection;
  QLabel* Label3;
  QComboBox* cbConnection;
  QWidget* tsLogin;
  QLabel* Label6;
  QLabel* Label4;
  QLineEdit* ebUsername;
  QLabel* Label5;
  QLineEdit* ebPassword;
  QCheckBox* chkRememberPassword;
  QWidget* tsGroup;
  QLabel* lblGroupName;
  QComboBox* cbGroup;
  QLabel* Label1;
  QComboBox* cbRecordOwner;
  QLabel* Label2;
  QComboBox* cbAccountManager;

  // The choices of the page.
  std::string ConnectionName;
  std::string GroupName;
  std::string RecordOwner;
  std::string AccountManager;
  // The user code of each entry of cbAccountManager, at the same index.
  std::vector<std::string> ManagerCodes;
  // The login of the last successful list load; empty until then.
  struct TLoadedLogin {
    std::string User;
    std::string Password;
    std::string Connection;
    bool Loaded = false;
  } LoadedLogin;

  // The connection page selects the stored connection; the group page loads its lists.
  void PageEnter(QWidget* Page, bool GoingBack) override;
  // Keeps the page's choice, forwards and backwards alike.
  void PageLeave(QWidget* Page, bool GoingBack) override;
  // A login page with a user name focuses the password.
  void ResolveFocusControl(QWidget* Page, QWidget*& Control) override;
  void NextPage() override;
  // Fills the connection list; false, with a message, when there is none.
  bool Prepare() override;
  void Start() override;
  // Stops on the connection page without a connection, on the login page without a user name
  // or a remembered password; otherwise loads the lists and finishes.
  void AutoAdvance() override;
  // The connection page needs a connection, the login page a user name that is not blank.
  bool IsPageComplete(QWidget* Page) override;
  std::string GetStepDescription() override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;

  void SelectStoredConnection();
  void LoadGroupLists();
  void SelectStoredChoices();
  void SetGroupName(const std::string& Value);

  // The change event of ebUsername: Next follows the user name as it is typed.
  void EditBoxChange();
};
