/*
 * Dialog for the HTTP proxy: a switch, server, port, user name and password, with a Test action
 * that fetches a ping page through the entered proxy and reports the result in a message box.
 * ShowProxySettingsDialog loads the stored settings into a modal form and saves them from
 * OnCloseQuery when OK is pressed, keeping the dialog open if saving fails.
 * TMountedProxySettingsForm embeds the same controls as a page of another window without OK and
 * Cancel, leaving LoadSettings and SaveSettings to its owner. AddProxySettingsPanel builds a group
 * with a button that opens the dialog.
 */
#include "ui/GlobalProxySettingsFrm.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "components/base/text/kvrStrUtils.h"
#include "components/base/settings/zanGlobalProxySettings.h"
#include "platform/exception.h"
#include "platform/http.h"
#include "platform/registry.h"
#include "ui/uiStrings.h"

// Name of the HKEY_LOCAL_MACHINE value that overrides the default test server below.
const char* const ProxyTestServerValue = "ProxyTestServer";
const char* const DefaultProxyTestServer = "http://www.velmora.com";

namespace {

const char* const kTestUserAgent = "Mozilla/4.0 (compatible; MSIE 5.5; Windows NT 5.0)";
const char* const kSaveFailed = "The proxy settings could not be saved.";
// The test blocks the dialog, so it must not wait for long.
constexpr long kTestTimeoutMs = 60'000;

void ShowMessage(QWidget* Parent, const std::string& Text) {
  QMessageBox::information(Parent, QApplication::applicationDisplayName(), ToQString(Text));
}

// What the program's top-level handler does with an exception that reaches an event handler:
// the message as it stands, nothing for the silent abort.
void ShowException(QWidget* Parent, const Exception& E) {
  // EAbort is the silent abort, so it shows no box.
  if (dynamic_cast<const EAbort*>(&E)) return;
  QMessageBox::critical(Parent, QApplication::applicationDisplayName(), ToQString(E.Message));
}

// Sits 3 pixels below its edit's top and in the 84 pixels left of the edits, which all start at x
// 100.
QLabel* AddEditLabel(QWidget* Parent, const char* Name, const char* Caption, QLineEdit* Buddy, int Top) {
  auto* label = new QLabel(Caption, Parent);
  label->setObjectName(Name);
  label->setGeometry(12, Top + 3, 84, 16);
  label->setBuddy(Buddy);
  return label;
}

QLineEdit* AddEdit(QWidget* Parent, const char* Name, int Top, int Width) {
  auto* edit = new QLineEdit(Parent);
  edit->setObjectName(Name);
  edit->setGeometry(100, Top, Width, 21);
  return edit;
}

}  // namespace

std::string GetProxyTestServer() {
  std::string server;
  try {
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg.OpenKeyReadOnly("Software\\Velmora Technologies") && reg.ValueExists(ProxyTestServerValue))
      server = Trim(reg.ReadString(ProxyTestServerValue));
  } catch (const ERegistryException&) {
    server.clear();
  }
  if (server.empty()) server = DefaultProxyTestServer;
  while (!server.empty() && server.back() == '/') server.pop_back();
  return server;
}

// ---- TGlobalProxySettingsForm ---------------------------------------------------------------

TGlobalProxySettingsForm::TGlobalProxySettingsForm(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName("GlobalProxySettingsForm");
  setWindowTitle("Proxy Settings");
  setFixedSize(360, 269);

  Label87 = new QLabel(
      "Please enter the details for your proxy server (leave any unused fields blank).  Contact your network "
      "administrator for assistance if necessary.",
      this);
  Label87->setObjectName("Label87");
  Label87->setWordWrap(true);
  Label87->setGeometry(12, 10, 336, 44);

  chkProxyEnabled = new QCheckBox("Use proxy server", this);
  chkProxyEnabled->setObjectName("chkProxyEnabled");
  chkProxyEnabled->setGeometry(12, 60, 200, 20);

  grpProxyDetails = new QGroupBox(this);
  grpProxyDetails->setObjectName("grpProxyDetails");
  grpProxyDetails->setGeometry(12, 86, 336, 136);
  // Edits sit 28 pixels apart (tops 20, 48, 76, 104), and each label below takes the same top as
  // its edit.
  ebProxyServer = AddEdit(grpProxyDetails, "ebProxyServer", 20, 220);
  ebProxyPort = AddEdit(grpProxyDetails, "ebProxyPort", 48, 60);
  ebProxyUsername = AddEdit(grpProxyDetails, "ebProxyUsername", 76, 220);
  ebProxyPassword = AddEdit(grpProxyDetails, "ebProxyPassword", 104, 220);
  ebProxyPassword->setEchoMode(QLineEdit::Password);
  ebProxyPassword->setStyleSheet("lineedit-password-character: 42");  // "*"
  AddEditLabel(grpProxyDetails, "lblProxyServer", "Proxy Server", ebProxyServer, 20);
  AddEditLabel(grpProxyDetails, "lblProxyPort", "Port", ebProxyPort, 48);
  AddEditLabel(grpProxyDetails, "lblProxyUsername", "Username", ebProxyUsername, 76);
  AddEditLabel(grpProxyDetails, "lblProxyPassword", "Password", ebProxyPassword, 104);

  actTest = new QAction("Test", this);
  actTest->setObjectName("actTest");
  addAction(actTest);
  // Exceptions from the test end up in a message box here instead of leaving the Qt slot.
  connect(actTest, &QAction::triggered, this, [this] {
    try {
      actTestExecute();
    } catch (const Exception& e) {
      ShowException(this, e);
    }
  });

  btnProxyTest = new QPushButton(actTest->text(), this);
  btnProxyTest->setObjectName("btnProxyTest");
  btnProxyTest->setGeometry(12, 232, 75, 25);
  // Keeps Enter in an edit going to OK, the default button, instead of starting a test.
  btnProxyTest->setAutoDefault(false);
  connect(btnProxyTest, &QPushButton::clicked, actTest, &QAction::trigger);

  btnOK = new QPushButton("OK", this);
  btnOK->setObjectName("btnOK");
  btnOK->setGeometry(192, 232, 75, 25);
  btnOK->setDefault(true);
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });

  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  btnCancel->setGeometry(273, 232, 75, 25);
  btnCancel->setAutoDefault(false);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);  // Escape rejects as well

  // toggled also fires for setChecked from code, so the edits follow every change of the switch.
  connect(chkProxyEnabled, &QCheckBox::toggled, this, [this] { chkProxyEnabledClick(); });

  setTabOrder(chkProxyEnabled, ebProxyServer);
  setTabOrder(ebProxyServer, ebProxyPort);
  setTabOrder(ebProxyPort, ebProxyUsername);
  setTabOrder(ebProxyUsername, ebProxyPassword);
  setTabOrder(ebProxyPassword, btnProxyTest);
  setTabOrder(btnProxyTest, btnOK);
  setTabOrder(btnOK, btnCancel);

  // The box starts unchecked, so the edits start disabled.
  UpdateControls();
}

TGlobalProxySettingsForm::~TGlobalProxySettingsForm() = default;

bool TGlobalProxySettingsForm::GetProxyEnabled() const { return chkProxyEnabled->isChecked(); }

void TGlobalProxySettingsForm::SetProxyEnabled(bool Value) {
  chkProxyEnabled->setChecked(Value);
  // Needed besides the toggled handler, which does not fire when the value equals the current one.
  UpdateControls();
}

std::string TGlobalProxySettingsForm::GetProxyServer() const { return FromQString(ebProxyServer->text()); }
void TGlobalProxySettingsForm::SetProxyServer(const std::string& Value) { ebProxyServer->setText(ToQString(Value)); }
std::string TGlobalProxySettingsForm::GetProxyPort() const { return FromQString(ebProxyPort->text()); }
void TGlobalProxySettingsForm::SetProxyPort(const std::string& Value) { ebProxyPort->setText(ToQString(Value)); }
std::string TGlobalProxySettingsForm::GetProxyUsername() const { return FromQString(ebProxyUsername->text()); }
void TGlobalProxySettingsForm::SetProxyUsername(const std::string& Value) {
  ebProxyUsername->setText(ToQString(Value));
}
std::string TGlobalProxySettingsForm::GetProxyPassword() const { return FromQString(ebProxyPassword->text()); }
void TGlobalProxySettingsForm::SetProxyPassword(const std::string& Value) {
  ebProxyPassword->setText(ToQString(Value));
}

void TGlobalProxySettingsForm::UpdateControls() {
  const bool enabled = chkProxyEnabled->isChecked();
  // Disabling keeps the typed texts; SettingsOf is what leaves them out when the switch is off.
  for (QLineEdit* edit : {ebProxyServer, ebProxyPort, ebProxyUsername, ebProxyPassword}) edit->setEnabled(enabled);
}

void TGlobalProxySettingsForm::chkProxyEnabledClick() { UpdateControls(); }

void TGlobalProxySettingsForm::btnOKClick() {
  try {
    // An unset OnCloseQuery accepts at once; false or an exception leaves the dialog open, the
    // exception shown first.
    if (OnCloseQuery && !OnCloseQuery()) return;
  } catch (const Exception& e) {
    ShowException(this, e);
    return;
  }
  accept();
}

void TGlobalProxySettingsForm::actTestExecute() {
  // Disabled for the blocking request; Reenable's destructor turns it back on at every exit,
  // including an exception from http::Get.
  btnProxyTest->setEnabled(false);
  struct Reenable {
    QPushButton* button;
    ~Reenable() { button->setEnabled(true); }
  } reenable{btnProxyTest};

  http::Request request;
  request.Url = GetProxyTestServer() + "/ping.html";
  request.UserAgent = kTestUserAgent;
  request.TotalTimeoutMs = kTestTimeoutMs;
  // Off means the request's Proxy fields stay as a fresh http::Request holds them.
  if (GetProxyEnabled()) {
    request.Proxy.Host = GetProxyServer();
    request.Proxy.Port = ProxyPortNumber(GetProxyPort());
    request.Proxy.UserName = GetProxyUsername();
    request.Proxy.Password = GetProxyPassword();
  }
  const http::Response response = http::Get(request);
  std::string message;
  // The body is uppercased, so "pong" in any case counts; a Pos above zero is taken as found.
  if (!response.Ok())
    message = "Error:" + response.ErrorText;
  else if (Pos("PONG", UpperCase(response.Body)) > 0)
    message = "Success!";
  else
    message = "Incorrect page received from server.";
  ShowMessage(this, message);
}

// ---- TMountedProxySettingsForm --------------------------------------------------------------

TMountedProxySettingsForm::TMountedProxySettingsForm(QWidget* Parent) : TGlobalProxySettingsForm(Parent) {
  setObjectName("MountedProxySettingsForm");
  AfterConstruction();
}

void TMountedProxySettingsForm::AfterConstruction() {
  // A page of another window, not a window of its own.
  setWindowFlags(Qt::Widget);
  btnOK->hide();
  btnCancel->hide();
  btnProxyTest->setGeometry(btnCancel->geometry());
}

namespace {

// The stored settings into the form; the flag through SetProxyEnabled, so the edits follow it.
void LoadSettingsInto(TGlobalProxySettingsForm& Form) {
  TProxySettings settings;
  settings.Load();
  // Set through SetProxyEnabled so the edits' enabled state matches the loaded flag.
  Form.SetProxyEnabled(settings.Enabled);
  Form.SetProxyServer(settings.Server);
  Form.SetProxyPort(settings.Port);
  Form.SetProxyUsername(settings.UserName);
  Form.SetProxyPassword(settings.Password);
}

TProxySettings SettingsOf(const TGlobalProxySettingsForm& Form) {
  TProxySettings settings;
  settings.Enabled = Form.GetProxyEnabled();
  // With the proxy off only Enabled is taken; the other fields stay as a fresh TProxySettings
  // holds them.
  if (settings.Enabled) {
    settings.Server = Form.GetProxyServer();
    settings.Port = Form.GetProxyPort();
    settings.UserName = Form.GetProxyUsername();
    settings.Password = Form.GetProxyPassword();
  }
  return settings;
}

}  // namespace

void TMountedProxySettingsForm::LoadSettings() { LoadSettingsInto(*this); }

// Reports Save's result without any message; the owner decides what to do on false.
bool TMountedProxySettingsForm::SaveSettings() { return SettingsOf(*this).Save(); }

// ---- The dialog and the wizard pages' group ---------------------------------------------------

void ShowProxySettingsDialog(QWidget* Parent) {
  TGlobalProxySettingsForm form(Parent);
  LoadSettingsInto(form);
  // Capturing the form by reference holds because exec blocks while the form is alive; returning
  // false keeps the dialog open after the error box.
  form.OnCloseQuery = [&form] {
    if (SettingsOf(form).Save()) return true;
    QMessageBox::critical(&form, QApplication::applicationDisplayName(), kSaveFailed);
    return false;
  };
  // Cancel or Escape closes without saving; the result of exec is not needed.
  form.exec();
}

void ProxySettingsButtonClick(QWidget* Sender) {
  // The sender's top-level window parents the dialog; a null sender opens it without a parent.
  QWidget* parent = Sender ? Sender->window() : nullptr;
  try {
    ShowProxySettingsDialog(parent);
  } catch (const Exception& e) {
    ShowException(parent, e);
  }
}

void AddProxySettingsPanel(QWidget* Panel) {
  constexpr int kButtonWidth = 93;
  auto* outer = new QHBoxLayout(Panel);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  // 12 pixels of margin on each side of the group.
  outer->addSpacing(12);
  auto* group = new QGroupBox("HTTP Proxy Settings", Panel);
  outer->addWidget(group, 1);
  outer->addSpacing(12);

  auto* inner = new QHBoxLayout(group);
  inner->setSpacing(0);
  inner->addSpacing(6);
  auto* label = new QLabel(
      "If you need to adjust your HTTP proxy settings, you may do so by clicking the button to the right.", group);
  label->setWordWrap(true);
  label->setAttribute(Qt::WA_TranslucentBackground);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  inner->addWidget(label, 1);

  auto* buttonPanel = new QWidget(group);
  auto* button = new QPushButton("Proxy settings...", buttonPanel);
  // At least the designed width, wider when the font needs it.
  const int buttonWidth = std::max(kButtonWidth, button->sizeHint().width());
  // 24 is the 12-pixel left offset of the button plus the same on its right.
  buttonPanel->setFixedWidth(buttonWidth + 24);
  buttonPanel->setMinimumHeight(25);
  button->setGeometry(12, 0, buttonWidth, 25);
  // The button is the context, so the connection ends when the button is destroyed.
  QObject::connect(button, &QPushButton::clicked, button, [button] { ProxySettingsButtonClick(button); });
  inner->addWidget(buttonPanel, 0, Qt::AlignTop);
}
