#pragma once
// The pages of target 55, OnContact: the server, database and OnContact login; the sources,
// campaigns and lists every exported record joins; the primary user and, when wanted, the
// secondary users the records are assigned to; the type given to exported companies.
//
// Leaving the login page connects through the pool of OnContact databases, checks the password
// and the user's export right; the later pages offer the database's own codes and users. The
// choices live in the page's texts between pages, so Back and Next keep them.

#include <functional>
#include <string>

#include "exporter/forms/WizardBase_cxPC.h"
#include "platform/classes.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class TOnContactDatabase;

class TOncontactSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TOncontactSubwizard(QWidget* Owner);
  ~TOncontactSubwizard() override;

  QStackedWidget* pcMain;
  QWidget* tsLogin;
  QComboBox* cbServer;
  QComboBox* cbDatabaseName;
  QLineEdit* ebUsername;
  QLineEdit* ebPassword;
  QCheckBox* chkRememberPassword;
  QWidget* tsGroups;
  QListWidget* lbSources;
  QListWidget* lbCampaigns;
  QListWidget* lbListCodes;
  QPushButton* btnNewSource;
  QPushButton* btnNewCampaign;
  QPushButton* btnNewListCode;
  QPushButton* btnClearSources;
  QPushButton* btnClearCampaigns;
  QPushButton* btnClearListCodes;
  QAction* actNewSource;
  QAction* actNewCampaign;
  QAction* actNewListCode;
  QAction* actClearSources;
  QAction* actClearCampaigns;
  QAction* actClearListCodes;
  QCheckBox* chkRememberSources;
  QCheckBox* chkRememberCampaigns;
  QCheckBox* chkRememberListCodes;
  QWidget* tsPrimaryUser;
  QComboBox* cbPrimaryUser;
  QCheckBox* chkSecondaryUsers;
  QWidget* tsUsers;
  QListWidget* lbUsers;
  QPushButton* btnResetUserList;
  QCheckBox* chkRememberUsers;
  QWidget* tsOptions;
  QComboBox* cbCompanyType;

  // Asks for a new code; the simple new-code dialog unless a test puts its own here.
  std::function<bool(std::string& Code, std::string& Description, const std::string& Caption, int MaxLength)>
      AskNewCode;

  void PageEnter(QWidget* Page, bool GoingBack) override;
  void PageLeave(QWidget* Page, bool GoingBack) override;
  // The history of the server and database boxes.
  void AfterLoaded() override;
  void ResolveFocusControl(QWidget* Page, QWidget*& Control) override;
  // The offered servers after the remembered ones.
  void AfterHistoryLoaded() override;
  void NextPage() override;
  // The SQL Server list and the local OnContact profile; always true.
  bool Prepare() override;
  void Start() override;
  bool IsPageComplete(QWidget* Page) override;
  bool CanAutoAdvance(QWidget* Page) override;
  std::string GetStepDescription() override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;

  // The user name of the box, upper-cased.
  std::string UserName() const;
  // Connects, checks the login and the export right, and takes the users and company types;
  // raises ETovaConnector with the reason.
  void Login();
  void ChooseDefaultServer();
  void FillCompanyTypes();
  void FillUserNames();
  void FillCategoryLists();
  void ReadCategoryLists();
  void ShowPrimaryUser();
  void ReadPrimaryUser();
  void FillSecondaryUsers();
  void ReadSecondaryUsers();
  void ShowCompanyType();
  void ReadCompanyType();

  std::string SelectedPrimaryUser;
  TOnContactDatabase* Database = nullptr;  // pooled, not owned
  TStringList CategoryCodes;
  TStringList CompanyTypeCodes;
  std::string SourcesText;
  std::string CampaignsText;
  std::string ListCodesText;
  std::string UsersText;
  std::string CompanyTypeText;
  std::string LoadedUsers;
  std::string LoadedUserName;
  std::string LoadedPrimaryUser;
  std::string ProfileServer;
  std::string ProfileDatabase;
  TStringList ServerNames;
  TStringList UserNames;

public slots:
  void actNewSourceExecute();
  void actNewCampaignExecute();
  void actNewListCodeExecute();
  void actClearSourcesExecute();
  void actClearCampaignsExecute();
  void actClearListCodesExecute();
  void SCLListDblClick(QListWidgetItem* Item);
  void btnResetUserListClick();
  void EditBoxChange();
  void EditBoxKeyPress();

protected:
  void FormCreate() override;

private:
  void NewCode(int Kind);
};

// A category list item's caption: the code, and the description in parentheses when it holds
// more than blanks.
std::string OncontactCodeCaption(const std::string& Code, const std::string& Description);
