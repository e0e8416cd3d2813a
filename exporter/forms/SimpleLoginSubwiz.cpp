#include "exporter/forms/SimpleLoginSubwiz.h"

#include <algorithm>

#include <QCheckBox>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

#include "components/base/text/kvrStrUtils.h"
#include "ui/GlobalProxySettingsFrm.h"
#include "ui/uiStrings.h"

TSimpleLoginSubwizard::TSimpleLoginSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  setObjectName("SimpleLoginSubwizard");
  resize(440, 260);
  pcMain = new QStackedWidget(this);
  pcMain->setObjectName("pcMain");
  pcMain->setGeometry(0, 0, 440, 260);
  tsLogin = new QWidget(pcMain);
  tsLogin->setObjectName("tsLogin");
  pcMain->addWidget(tsLogin);

  lblPrompt = new QLabel("Please enter your username and password.", tsLogin);
  lblPrompt->setObjectName("lblPrompt");
  lblPrompt->setGeometry(16, 12, 408, 16);
  lblUsername = new QLabel("Username:", tsLogin);
  lblUsername->setObjectName("lblUsername");
  lblUsername->setGeometry(16, 42, 90, 16);
  ebUsername = new QLineEdit(tsLogin);
  ebUsername->setObjectName("ebUsername");
  ebUsername->setGeometry(110, 38, 161, 22);
  lblPassword = new QLabel("Password:", tsLogin);
  lblPassword->setObjectName("lblPassword");
  lblPassword->setGeometry(16, 70, 90, 16);
  ebPassword = new QLineEdit(tsLogin);
  ebPassword->setObjectName("ebPassword");
  ebPassword->setGeometry(110, 66, 161, 22);
  ebPassword->setEchoMode(QLineEdit::Password);
  chkRememberPassword = new QCheckBox("&Remember password", tsLogin);
  chkRememberPassword->setObjectName("chkRememberPassword");
  chkRememberPassword->setGeometry(110, 94, 300, 20);
  lblNote = new QLabel("[Note]", tsLogin);
  lblNote->setObjectName("lblNote");
  lblNote->setGeometry(16, 120, 408, 60);
  lblNote->setWordWrap(true);
  pnlProxyContainer = new QWidget(tsLogin);
  pnlProxyContainer->setObjectName("pnlProxyContainer");
  pnlProxyContainer->setGeometry(0, 260 - 71, 440, 71);
  pnlProxy = new QWidget(pnlProxyContainer);
  pnlProxy->setObjectName("pnlProxy");
  pnlProxy->setGeometry(0, 12, 440, 59);

  connect(ebUsername, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  connect(ebPassword, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  connect(ebUsername, &QLineEdit::textEdited, this, [this] { ApplyCharCase(); });
}

void TSimpleLoginSubwizard::FormCreate() {
  TcxPageControlSubwizard::FormCreate();
  FUsesProxySettings = UsesProxySettings();
  if (FUsesProxySettings) {
    AddProxySettingsPanel(pnlProxy);
    // The block gets the height its wrapped text needs at the page's width; the note above
    // gives way.
    QLayout* layout = pnlProxy->layout();
    const int width = pnlProxy->width();
    const int needed = std::max(pnlProxy->height(), layout->hasHeightForWidth() ? layout->heightForWidth(width)
                                                                                : layout->sizeHint().height());
    const int top = pcMain->height() - (needed + 12);
    pnlProxyContainer->setGeometry(0, top, width, needed + 12);
    pnlProxy->setGeometry(0, 12, width, needed);
    lblNote->setGeometry(lblNote->x(), lblNote->y(), lblNote->width(), std::max(0, top - lblNote->y()));
  }
  lblPrompt->setText(ToQString(GetPromptText()));
  lblUsername->setText(ToQString(GetUsernameLabel()));
  lblPassword->setText(ToQString(GetPasswordLabel()));
  chkRememberPassword->setText(ToQString(GetRememberPasswordText()));
  lblNote->setText(ToQString(GetNoteText()));
  FCharCase = GetUsernameCharCase();
  ApplyCharCase();
}

bool TSimpleLoginSubwizard::UsesProxySettings() { return false; }
std::string TSimpleLoginSubwizard::GetPromptText() { return "Please enter your username and password."; }
std::string TSimpleLoginSubwizard::GetUsernameLabel() { return "Username:"; }
std::string TSimpleLoginSubwizard::GetPasswordLabel() { return "Password:"; }
std::string TSimpleLoginSubwizard::GetRememberPasswordText() { return "&Remember password"; }
std::string TSimpleLoginSubwizard::GetNoteText() { return ""; }
bool TSimpleLoginSubwizard::AllowBlankPassword() { return true; }
TLoginCharCase TSimpleLoginSubwizard::GetUsernameCharCase() { return TLoginCharCase::Normal; }

void TSimpleLoginSubwizard::ApplyCharCase() {
  if (FCharCase == TLoginCharCase::Normal) return;
  const QString text = ebUsername->text();
  const QString forced = FCharCase == TLoginCharCase::Upper ? text.toUpper() : text.toLower();
  if (forced == text) return;
  const int cursor = ebUsername->cursorPosition();
  ebUsername->setText(forced);
  ebUsername->setCursorPosition(cursor);
}

std::string TSimpleLoginSubwizard::GetUsername() const { return FromQString(ebUsername->text()); }
void TSimpleLoginSubwizard::SetUsername(const std::string& Value) {
  ebUsername->setText(ToQString(Value));
  ApplyCharCase();
}
std::string TSimpleLoginSubwizard::GetPassword() const { return FromQString(ebPassword->text()); }
void TSimpleLoginSubwizard::SetPassword(const std::string& Value) { ebPassword->setText(ToQString(Value)); }
bool TSimpleLoginSubwizard::GetRememberPassword() const { return chkRememberPassword->isChecked(); }
void TSimpleLoginSubwizard::SetRememberPassword(bool Value) { chkRememberPassword->setChecked(Value); }

void TSimpleLoginSubwizard::Start() {
  Reset();
  ShowPage(tsLogin);
}

void TSimpleLoginSubwizard::AutoAdvance() {
  Start();
  if (IsPageComplete(tsLogin)) Finish();
}

void TSimpleLoginSubwizard::NextPage() {
  if (CurrentPage() == tsLogin) Finish();
}

bool TSimpleLoginSubwizard::IsPageComplete(QWidget* Page) {
  if (Page != tsLogin) return true;
  return IsNotBlank(GetUsername()) && (AllowBlankPassword() || !GetPassword().empty());
}

std::string TSimpleLoginSubwizard::GetStepDescription() {
  return CurrentPage() == tsLogin ? "Enter login information" : TcxPageControlSubwizard::GetStepDescription();
}

void TSimpleLoginSubwizard::ResolveFocusControl(QWidget* Page, QWidget*& Control) {
  if (Page == tsLogin && Control == ebUsername && IsNotBlank(GetUsername())) Control = ebPassword;
}
