/*
 * Builds a one-sheet login page with a prompt, a user name and password grid, a "Remember
 * password" box, a note and an optional proxy block, and hands the login to the host framework.
 * The constructor only lays out widgets with placeholder texts. FormCreate then asks the virtual
 * hooks for the texts, the letter case and whether to build the proxy block, because overrides can
 * only answer after construction. Edits in either box re-run UpdateButtons, which consults
 * IsPageComplete. Next on the login sheet finishes the sub-wizard.
 */
#include "exporter/forms/SimpleLoginSubwiz.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/forms/zanPageKit.h"
#include "ui/GlobalProxySettingsFrm.h"
#include "ui/uiStrings.h"

TSimpleLoginSubwizard::TSimpleLoginSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  setObjectName("SimpleLoginSubwizard");
  resize(440, 260);
  pcMain = pagekit::AddPageControl(this);
  tsLogin = pagekit::NewSheet(pcMain, "tsLogin");
  // The fields keep the sheet's margins; the proxy block below them spans the whole width.
  auto* sheetLayout = pagekit::NewColumn(tsLogin, 0, 0);
  sheetLayout->setSpacing(0);
  auto* fields = new QVBoxLayout();
  pagekit::SetSheetMargins(fields);
  sheetLayout->addLayout(fields);

  lblPrompt = pagekit::AddLabel(tsLogin, fields, "lblPrompt", "Please enter your username and password.");
  std::tie(lblUsername, ebUsername, lblPassword, ebPassword, chkRememberPassword) =
      pagekit::AddLoginGrid(tsLogin, fields);
  lblNote = pagekit::AddLabel(tsLogin, fields, "lblNote", "[Note]", true);
  sheetLayout->addStretch(1);

  // pnlProxy stays empty unless FormCreate fills it with the proxy settings; the container adds a
  // 12-pixel gap above it.
  pnlProxyContainer = new QWidget(tsLogin);
  pnlProxyContainer->setObjectName("pnlProxyContainer");
  auto* proxyLayout = new QVBoxLayout(pnlProxyContainer);
  proxyLayout->setContentsMargins(0, 12, 0, 0);
  proxyLayout->setSpacing(0);
  pnlProxy = new QWidget(pnlProxyContainer);
  pnlProxy->setObjectName("pnlProxy");
  proxyLayout->addWidget(pnlProxy);
  sheetLayout->addWidget(pnlProxyContainer);

  // Both boxes feed IsPageComplete, so a change in either must re-evaluate the Next button.
  connect(ebUsername, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  connect(ebPassword, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  // textEdited fires only for typing, not for setText, so the rewrite inside ApplyCharCase does
  // not call it again; SetUsername applies the case itself for values set from code.
  connect(ebUsername, &QLineEdit::textEdited, this, [this] { ApplyCharCase(); });
}

void TSimpleLoginSubwizard::FormCreate() {
  TcxPageControlSubwizard::FormCreate();
  // Cached so ShowsProxySettings reports what was actually built, whatever the hook answers later.
  FUsesProxySettings = UsesProxySettings();
  if (FUsesProxySettings) AddProxySettingsPanel(pnlProxy);
  lblPrompt->setText(ToQString(GetPromptText()));
  lblUsername->setText(ToQString(GetUsernameLabel()));
  lblPassword->setText(ToQString(GetPasswordLabel()));
  chkRememberPassword->setText(ToQString(GetRememberPasswordText()));
  lblNote->setText(ToQString(GetNoteText()));
  FCharCase = GetUsernameCharCase();
  // Applied once here so a name already in the box takes the forced case before the user types.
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
  // Returning when nothing changes avoids a setText that would emit textChanged and move the
  // cursor.
  if (forced == text) return;
  // setText puts the cursor at the end, so it is restored; typing "b" in the middle of "AC" under
  // Upper gives "ABC" with the cursor still after "B".
  const int cursor = ebUsername->cursorPosition();
  ebUsername->setText(forced);
  ebUsername->setCursorPosition(cursor);
}

std::string TSimpleLoginSubwizard::GetUsername() const { return FromQString(ebUsername->text()); }
void TSimpleLoginSubwizard::SetUsername(const std::string& Value) {
  ebUsername->setText(ToQString(Value));
  // A value set from code fires no textEdited, so the forced case is applied here.
  ApplyCharCase();
}
std::string TSimpleLoginSubwizard::GetPassword() const { return FromQString(ebPassword->text()); }
void TSimpleLoginSubwizard::SetPassword(const std::string& Value) { ebPassword->setText(ToQString(Value)); }
bool TSimpleLoginSubwizard::GetRememberPassword() const { return chkRememberPassword->isChecked(); }
void TSimpleLoginSubwizard::SetRememberPassword(bool Value) { chkRememberPassword->setChecked(Value); }

void TSimpleLoginSubwizard::Start() {
  // Reset comes before the page is shown, so it starts from a clean state.
  Reset();
  ShowPage(tsLogin);
}

void TSimpleLoginSubwizard::AutoAdvance() {
  Start();
  // With a remembered user name and password the page finishes without waiting for Next.
  if (IsPageComplete(tsLogin)) Finish();
}

void TSimpleLoginSubwizard::NextPage() {
  // The login sheet is the only page, so Next ends the sub-wizard.
  if (CurrentPage() == tsLogin) Finish();
}

bool TSimpleLoginSubwizard::IsPageComplete(QWidget* Page) {
  // Any page other than the login sheet never blocks Next.
  if (Page != tsLogin) return true;
  // The password is not trimmed: with blank passwords refused, " " counts as given, while a user
  // name of " \t" stays incomplete.
  return IsNotBlank(GetUsername()) && (AllowBlankPassword() || !GetPassword().empty());
}

std::string TSimpleLoginSubwizard::GetStepDescription() {
  return CurrentPage() == tsLogin ? "Enter login information" : TcxPageControlSubwizard::GetStepDescription();
}

void TSimpleLoginSubwizard::ResolveFocusControl(QWidget* Page, QWidget*& Control) {
  // Only the user name box is redirected; another preferred control is left as it is.
  if (Page == tsLogin && Control == ebUsername && IsNotBlank(GetUsername())) Control = ebPassword;
}
