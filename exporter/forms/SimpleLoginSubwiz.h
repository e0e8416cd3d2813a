#pragma once
// The generic login page of targets that need only a user name and a password: "Remember
// password" and, when a derived page asks for it, the proxy settings block. The page holds no
// settings of its own: the derived page fills the boxes from its configuration and stores them
// back (a remembered password through the connector's password property, never in the clear),
// and answers the hooks below to shape the page.

#include <string>

#include "exporter/forms/WizardBase_cxPC.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QStackedWidget;

// The letter case a user name box forces on what is typed.
enum class TLoginCharCase { Normal, Upper, Lower };

class TSimpleLoginSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TSimpleLoginSubwizard(QWidget* Owner);

  QStackedWidget* pcMain;
  QWidget* tsLogin;
  QLabel* lblPrompt;
  QLabel* lblUsername;
  QLineEdit* ebUsername;
  QLabel* lblPassword;
  QLineEdit* ebPassword;
  QCheckBox* chkRememberPassword;
  QLabel* lblNote;
  QWidget* pnlProxyContainer;
  QWidget* pnlProxy;

  // ---- the hooks derived pages answer ----
  virtual bool UsesProxySettings();
  virtual std::string GetPromptText();
  virtual std::string GetUsernameLabel();
  virtual std::string GetPasswordLabel();
  virtual std::string GetRememberPasswordText();
  virtual std::string GetNoteText();
  virtual bool AllowBlankPassword();
  virtual TLoginCharCase GetUsernameCharCase();

  std::string GetUsername() const;
  void SetUsername(const std::string& Value);
  std::string GetPassword() const;
  void SetPassword(const std::string& Value);
  bool GetRememberPassword() const;
  void SetRememberPassword(bool Value);
  // Whether the proxy settings block was built.
  bool ShowsProxySettings() const { return FUsesProxySettings; }

  void Start() override;
  // Finishes at once when the login is complete.
  void AutoAdvance() override;
  void NextPage() override;
  // The login page: a user name with a character other than space and TAB, and a password
  // unless a blank one is allowed.
  bool IsPageComplete(QWidget* Page) override;
  std::string GetStepDescription() override;
  // With a user name known, the focus goes into the password box.
  void ResolveFocusControl(QWidget* Page, QWidget*& Control) override;

protected:
  void FormCreate() override;

private:
  void ApplyCharCase();

  bool FUsesProxySettings = false;
  TLoginCharCase FCharCase = TLoginCharCase::Normal;
};
