#pragma once
// The login page of target 69, ITRIS: server, database, user name and password. Leaving the page
// forward logs in through the shared ITRIS connection, so a wrong login is reported here and the
// export reuses the open login. A new wizard of the same program run offers the last login's
// server, database and user name.

#include <string>

#include "exporter/forms/WizardBase_cxPC.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QWidget;
class TITRISConnector;

class TITRISSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TITRISSubwizard(QWidget* Owner);
  ~TITRISSubwizard() override;

  QStackedWidget* pcMain;
  QWidget* tsLogin;
  QLabel* Label2;
  QLabel* Label1;
  QComboBox* cbServerName;
  QLabel* Label5;
  QComboBox* cbDatabase;
  QLabel* Label3;
  QLineEdit* ebUsername;
  QLabel* Label4;
  QLineEdit* ebPassword;
  QCheckBox* chkRememberPassword;

  // Going forward: logs in with the page's values; a refused login raises and keeps the page.
  void PageLeave(QWidget* Page, bool GoingBack) override;
  void AfterLoaded() override;
  void NextPage() override;
  // True when the shared connection can be made; the "not installed" error passes on.
  bool Prepare() override;
  void Start() override;
  void AutoAdvance() override;
  // Server, database and user name each hold more than blanks; the password may be empty.
  bool IsPageComplete(QWidget* Page) override;
  std::string GetStepDescription() override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;
  std::string GetPrepareMessage() override;

  std::string GetServerName() const;
  std::string GetDatabase() const;
  std::string GetUserName() const;
  std::string GetPassword() const;
  bool GetRememberPassword() const;
  void SetServerName(const std::string& Value);
  void SetDatabase(const std::string& Value);
  void SetUserName(const std::string& Value);
  void SetPassword(const std::string& Value);
  void SetRememberPassword(bool Value);

  // The shared connection; ETovaConnector "Could not connect to ITRIS." when there is none.
  TITRISConnector* GetConnection();
  void TestLogin();

  void EditBoxChange();
};
