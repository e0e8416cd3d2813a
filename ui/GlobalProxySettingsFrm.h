#pragma once
// The dialog in which the user edits and tests the shared HTTP proxy settings, the same form
// mounted inside another window (the settings editor), and the "HTTP Proxy Settings" group that
// the wizard pages of web-service targets carry.

#include <QDialog>

#include <functional>
#include <string>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Registry value of the installation (HKLM "Software\Velmora Technologies") with the base
// address of the server the connection test asks for "/ping.html"; DefaultProxyTestServer
// when it is not set.
extern const char* const ProxyTestServerValue;
extern const char* const DefaultProxyTestServer;
std::string GetProxyTestServer();

class TGlobalProxySettingsForm : public QDialog {
  Q_OBJECT
public:
  explicit TGlobalProxySettingsForm(QWidget* Parent = nullptr);
  ~TGlobalProxySettingsForm() override;

  bool GetProxyEnabled() const;
  // Also enables or disables the edits to match.
  void SetProxyEnabled(bool Value);
  std::string GetProxyServer() const;
  void SetProxyServer(const std::string& Value);
  std::string GetProxyPort() const;
  void SetProxyPort(const std::string& Value);
  std::string GetProxyUsername() const;
  void SetProxyUsername(const std::string& Value);
  std::string GetProxyPassword() const;
  void SetProxyPassword(const std::string& Value);

  // The four edits are enabled while "Use proxy server" is checked.
  void UpdateControls();
  // Fetches "/ping.html" of the test server through the proxy as the edits give it (not as
  // stored) and tells the user what came back.
  void actTestExecute();

  // Asked when OK is pressed; false keeps the dialog open.
  std::function<bool()> OnCloseQuery;

  QLabel* Label87;
  QCheckBox* chkProxyEnabled;
  QGroupBox* grpProxyDetails;
  QLineEdit* ebProxyServer;
  QLineEdit* ebProxyPort;
  QLineEdit* ebProxyUsername;
  QLineEdit* ebProxyPassword;
  QAction* actTest;
  QPushButton* btnProxyTest;
  QPushButton* btnOK;
  QPushButton* btnCancel;

private:
  void chkProxyEnabledClick();
  void btnOKClick();
};

// The form inside another window: no OK and Cancel, the Test button in Cancel's place.
class TMountedProxySettingsForm : public TGlobalProxySettingsForm {
  Q_OBJECT
public:
  explicit TMountedProxySettingsForm(QWidget* Parent = nullptr);

  // The stored settings into the controls.
  void LoadSettings();
  // The controls into the stored settings (the four texts empty unless "Use proxy server" is
  // checked); false when they could not be written.
  bool SaveSettings();

private:
  void AfterConstruction();
};

// The modal dialog over the stored settings. OK saves them; when they cannot be written the
// user is told and the dialog stays open. Cancel saves nothing.
void ShowProxySettingsDialog(QWidget* Parent = nullptr);
// The click of the "Proxy settings..." button of AddProxySettingsPanel.
void ProxySettingsButtonClick(QWidget* Sender);
// Builds the "HTTP Proxy Settings" group with its "Proxy settings..." button into Panel, a
// wizard page's empty panel.
void AddProxySettingsPanel(QWidget* Panel);
