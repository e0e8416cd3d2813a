#pragma once
// The page of target 76, Gmail: the Google account, signed in on Next (the mail domain is
// appended to a name without an at sign); when the service asks for a captcha, its image and
// an answer box, asked again until the service is satisfied; then the account's contact groups,
// of which the ticked ones every exported contact joins, with Refresh, Create New Group... and
// Clear Selection.

#include <string>
#include <vector>

#include <QIcon>

#include "exporter/forms/WizardBase_cxPC.h"
#include "exporter/targets/web/Tova_Gmail.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTreeWidget;

class TGmailSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TGmailSubwizard(QWidget* Owner);

  // The tree's columns.
  enum { colGroupSelected = 0, colGroupName = 1, colGroupID = 2 };

  QStackedWidget* pcMain;
  QWidget* tsLogin;
  QLineEdit* ebUsername;
  QLineEdit* ebPassword;
  QCheckBox* chkRememberPassword;
  QLabel* lblGoogleAccounts;
  QWidget* tsCaptcha;
  // Shows the captcha image; no context menu.
  QLabel* CaptchaBrowser;
  QLineEdit* ebCaptchaAnswer;
  QWidget* tsGroups;
  QTreeWidget* treeGroups;
  QAction* actRefreshGroups;
  QAction* actCreateNewGroup;
  QAction* actClearGroupsSelection;
  // Image 0 a user group, image 1 a system group.
  QIcon GroupImages[2];

  void Start() override;
  void AutoAdvance() override;
  void NextPage() override;
  bool IsPageComplete(QWidget* Page) override;
  std::string GetStepDescription() override;
  void PageEnter(QWidget* Page, bool GoingBack) override;
  void PageLeave(QWidget* Page, bool GoingBack) override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;

  void actRefreshGroupsExecute();
  void actCreateNewGroupExecute();
  void actClearGroupsSelectionExecute();
  void treeGroupsDblClick();
  void lblGoogleAccountsClick();

  // The tree from the connection's groups: system groups first, each part by title.
  void FillGroupsTree();
  // SelectedGroupIds from the ticked nodes, in tree order.
  void CollectSelection();
  // Fetches the image at the address into CaptchaBrowser (empty when it cannot be had).
  void ShowCaptcha(const std::string& URL);

  TGoogleContactsAPIConnection* Connection = nullptr;
  std::vector<std::string> SelectedGroupIds;
  // The address of the image shown last.
  std::string CaptchaShownURL;

private:
  void SignIn();
  void AnswerCaptcha();
};
