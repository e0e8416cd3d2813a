/*
 * Runs the Gmail export page as three sheets on one page control: sign-in, captcha and contact
 * groups. Next on the sign-in sheet signs in through GetGoogleContactsConnection, then moves to
 * the groups sheet, or to the captcha sheet while the service wants a challenge answered. The
 * captcha sheet retries the sign-in with the answer. SelectedGroupIds is the state shared by the
 * tree and the configuration: entering the groups sheet ticks the tree from it, leaving rebuilds
 * it from the ticks, and Load/SaveConfiguration read and write it.
 */
#include "exporter/targets/web/pages/GmailSubwiz.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "components/base/process/kvrSysUtils.h"
#include "components/base/settings/Tova_AdvConfig.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/XELTTargetHooks.h"
#include "exporter/forms/zanPageKit.h"
#include "platform/http.h"
#include "ui/uiStrings.h"

namespace gmailpage {

// The two group images, drawn here: a round badge for a user group, a square one for a system
// group.
QIcon GroupImage(bool System) {
  // The pixmap starts transparent, so only the drawn 11 by 11 shape shows in the 16 by 16 icon.
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(40, 40, 40), 1));
  if (System) {
    painter.setBrush(QColor(150, 150, 160));
    painter.drawRect(2, 2, 11, 11);
  } else {
    painter.setBrush(QColor(60, 120, 210));
    painter.drawEllipse(2, 2, 11, 11);
  }
  return QIcon(pixmap);
}

}  // namespace gmailpage

// Builds the sheets in the order sign-in, captcha, groups, then wires the actions and edits. The
// tree has a checkbox column, a name column with the badge, and a hidden id column.
TGmailSubwizard::TGmailSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  using namespace gmailpage;
  pcMain = pagekit::AddPageControl(this, "GmailSubwizard");

  tsLogin = pagekit::NewSheet(pcMain, "tsLogin");
  auto* login = pagekit::NewSheetLayout(tsLogin);
  login->addWidget(new QLabel("Please enter your Gmail login information.", tsLogin));
  auto* loginForm = new QFormLayout();
  ebUsername = pagekit::NewEdit(tsLogin, "ebUsername");
  loginForm->addRow("Email address:", ebUsername);
  ebPassword = pagekit::NewEdit(tsLogin, "ebPassword", true);
  loginForm->addRow("Password:", ebPassword);
  login->addLayout(loginForm);
  chkRememberPassword = pagekit::AddCheck(tsLogin, login, "chkRememberPassword", "&Remember password");
  auto* accounts = new QHBoxLayout();
  auto* note = new QLabel("To sign up for an account or do other account maintenance, go to the ", tsLogin);
  note->setWordWrap(true);
  accounts->addWidget(note, 1);
  lblGoogleAccounts = new QLabel("<a href=\"#\">Google Accounts login page</a>", tsLogin);
  lblGoogleAccounts->setObjectName("lblGoogleAccounts");
  lblGoogleAccounts->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  accounts->addWidget(lblGoogleAccounts);
  login->addLayout(accounts);
  login->addStretch(1);

  tsCaptcha = pagekit::NewSheet(pcMain, "tsCaptcha");
  auto* captcha = pagekit::NewSheetLayout(tsCaptcha);
  CaptchaBrowser = new QLabel(tsCaptcha);
  CaptchaBrowser->setObjectName("CaptchaBrowser");
  CaptchaBrowser->setAlignment(Qt::AlignCenter);
  CaptchaBrowser->setFrameShape(QFrame::NoFrame);
  CaptchaBrowser->setTextInteractionFlags(Qt::NoTextInteraction);
  CaptchaBrowser->setContextMenuPolicy(Qt::NoContextMenu);
  CaptchaBrowser->setMinimumHeight(80);
  captcha->addWidget(CaptchaBrowser, 1);
  captcha->addWidget(new QLabel("Please enter the text you see above", tsCaptcha));
  ebCaptchaAnswer = pagekit::AddEdit(tsCaptcha, captcha, "ebCaptchaAnswer");

  tsGroups = pagekit::NewSheet(pcMain, "tsGroups");
  auto* groups = pagekit::NewSheetLayout(tsGroups);
  for (const char* line : {"Select which contact groups below you would like the exported records to belong to.",
                           "You may select multiple items."}) {
    auto* text = new QLabel(line, tsGroups);
    text->setWordWrap(true);
    groups->addWidget(text);
  }
  treeGroups = new QTreeWidget(tsGroups);
  treeGroups->setObjectName("treeGroups");
  treeGroups->setColumnCount(3);
  treeGroups->setHeaderHidden(true);
  treeGroups->setRootIsDecorated(false);
  // CollectSelection reads each group's id back from this hidden column.
  treeGroups->setColumnHidden(colGroupID, true);
  treeGroups->setEditTriggers(QAbstractItemView::NoEditTriggers);
  groups->addWidget(treeGroups, 1);
  GroupImages[0] = GroupImage(false);
  GroupImages[1] = GroupImage(true);
  actRefreshGroups = new QAction("Refresh", this);
  actRefreshGroups->setObjectName("actRefreshGroups");
  actCreateNewGroup = new QAction("Create New Group...", this);
  actCreateNewGroup->setObjectName("actCreateNewGroup");
  actClearGroupsSelection = new QAction("Clear Selection", this);
  actClearGroupsSelection->setObjectName("actClearGroupsSelection");
  auto* buttons = new QHBoxLayout();
  for (QAction* action : {actRefreshGroups, actCreateNewGroup, actClearGroupsSelection}) {
    auto* button = new QToolButton(tsGroups);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  groups->addLayout(buttons);

  connect(actRefreshGroups, &QAction::triggered, this, [this] { actRefreshGroupsExecute(); });
  connect(actCreateNewGroup, &QAction::triggered, this, [this] { actCreateNewGroupExecute(); });
  connect(actClearGroupsSelection, &QAction::triggered, this, [this] { actClearGroupsSelectionExecute(); });
  connect(treeGroups, &QTreeWidget::itemDoubleClicked, this, [this] { treeGroupsDblClick(); });
  connect(lblGoogleAccounts, &QLabel::linkActivated, this, [this] { lblGoogleAccountsClick(); });
  // These three edits are exactly the ones IsPageComplete reads, so each change re-runs
  // UpdateButtons.
  for (QLineEdit* edit : {ebUsername, ebPassword, ebCaptchaAnswer})
    connect(edit, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
}

// ---- Steps --------------------------------------------------------------------------------------

void TGmailSubwizard::Start() {
  ResetPages();
  ShowPage(tsLogin);
}

void TGmailSubwizard::AutoAdvance() {
  // Tries to go through unattended: with a name and password it signs in via NextPage, and it
  // finishes at once only when that sign-in lands on the groups sheet.
  ResetPages();
  ShowPage(tsLogin);
  if (!IsPageComplete(tsLogin)) return;
  NextPage();
  // A captcha challenge stops here, on its page.
  if (CurrentPage() == tsGroups) Finish();
}

void TGmailSubwizard::NextPage() {
  // On the sign-in sheet, SignIn picks the next sheet itself. On the captcha sheet, AnswerCaptcha
  // retries. On the groups sheet, the page finishes. Any other page does nothing.
  QWidget* page = CurrentPage();
  if (page == tsLogin)
    SignIn();
  else if (page == tsCaptcha)
    AnswerCaptcha();
  else if (page == tsGroups)
    Finish();
}

bool TGmailSubwizard::IsPageComplete(QWidget* Page) {
  // Text is tested for being empty, not blank, so a name of spaces counts as given; the groups
  // sheet needs nothing ticked.
  if (Page == tsLogin) return !ebUsername->text().isEmpty() && !ebPassword->text().isEmpty();
  if (Page == tsCaptcha) return !ebCaptchaAnswer->text().isEmpty();
  return true;
}

std::string TGmailSubwizard::GetStepDescription() {
  QWidget* page = CurrentPage();
  if (page == tsLogin) return "Login";
  if (page == tsCaptcha) return "Verify you are a human";
  if (page == tsGroups) return "Contact groups";
  return std::string();
}

void TGmailSubwizard::PageEnter(QWidget* Page, bool GoingBack) {
  // The base handling runs first. Every entry to the groups sheet, forwards or back, rebuilds the
  // tree from Connection and SelectedGroupIds.
  TcxPageControlSubwizard::PageEnter(Page, GoingBack);
  if (Page == tsGroups) FillGroupsTree();
}

void TGmailSubwizard::PageLeave(QWidget* Page, bool GoingBack) {
  // Leaving the groups sheet either way stores its ticks in SelectedGroupIds, so they survive
  // going back and reach SaveConfiguration.
  TcxPageControlSubwizard::PageLeave(Page, GoingBack);
  if (Page == tsGroups) CollectSelection();
}

// ---- Sign-in --------------------------------------------------------------------------------------

void TGmailSubwizard::SignIn() {
  // A name with no at sign is trimmed and gets the domain from the advanced setting
  // GmailMailDomainKey; e.g. " user " becomes "user@" plus that domain. The edit shows the result,
  // so the captcha retry and the saved settings use the full address. A name that already has an
  // at sign is taken untrimmed.
  std::string name = FromQString(ebUsername->text());
  if (name.find('@') == std::string::npos) {
    name = Trim(name) + "@" + RequireVendorAddress(GmailMailDomainKey);
    ebUsername->setText(ToQString(name));
  }
  const std::string password = FromQString(ebPassword->text());
  WaitForServer("Logging in...", [&] { Connection = GetGoogleContactsConnection(name, password); });
  // When the connection is neither signed in nor asking for a captcha, there is no page change and
  // the sign-in sheet stays shown.
  if (Connection->IsSignedIn()) {
    GoToPage(tsGroups);
  } else if (Connection->NeedsCaptcha()) {
    ShowCaptcha(Connection->CaptchaURL);
    GoToPage(tsCaptcha);
  }
}

void TGmailSubwizard::AnswerCaptcha() {
  const std::string userName = FromQString(ebUsername->text()), password = FromQString(ebPassword->text()),
                    answer = FromQString(ebCaptchaAnswer->text());
  // Fetches the connection again for the same account, hands it the typed answer and logs in once
  // more.
  WaitForServer("Logging in...", [&] {
    Connection = GetGoogleContactsConnection(userName, password);
    Connection->CaptchaAnswer = answer;
    Connection->Login();
  });
  // A successful sign-in goes to groups. Another challenge shows its new image and keeps the
  // captcha sheet. Anything else leaves the sheet as it is.
  if (Connection->IsSignedIn())
    GoToPage(tsGroups);
  else if (Connection->NeedsCaptcha())
    ShowCaptcha(Connection->CaptchaURL);
}

void TGmailSubwizard::ShowCaptcha(const std::string& URL) {
  // The label is cleared before fetching, so a failed fetch cannot leave an earlier challenge's
  // image on screen.
  CaptchaShownURL = URL;
  CaptchaBrowser->clear();
  // The image comes from the accounts address, with its certificate checked like the sign-in.
  http::Request request;
  request.Url = URL;
  const http::Response reply = http::Get(request);
  QPixmap image;
  if (reply.Ok() && image.loadFromData(reinterpret_cast<const uchar*>(reply.Body.data()),
                                       static_cast<uint>(reply.Body.size())))
    CaptchaBrowser->setPixmap(image);
}

void TGmailSubwizard::lblGoogleAccountsClick() {
  // Opens the accounts page only when the advanced setting GmailAccountsPageKey gives an address;
  // otherwise the click does nothing.
  std::string address;
  if (AdvVendorAddress(GmailAccountsPageKey, address)) ShellOpen(address);
}

// ---- Groups -------------------------------------------------------------------------------------

void TGmailSubwizard::FillGroupsTree() {
  treeGroups->clear();
  if (!Connection) return;
  std::vector<std::pair<std::string, const TGoogleContactsGroup*>> keyed;
  // Each group's sort key is "1:" for a system group or "2:" for a user group, followed by the
  // upper-cased title. E.g. system "My Contacts" gives "1:MY CONTACTS" and user "friends" gives
  // "2:FRIENDS", so titles compare without case.
  for (const auto& group : Connection->GetGroups())
    keyed.emplace_back((group->IsSystem ? "1:" : "2:") + UpperCase(group->Title), group.get());
  // stable_sort keeps the connection's order for groups whose keys are equal.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [key, group] : keyed) {
    auto* node = new QTreeWidgetItem(treeGroups);
    const bool ticked =
        std::find(SelectedGroupIds.begin(), SelectedGroupIds.end(), group->Id) != SelectedGroupIds.end();
    node->setCheckState(colGroupSelected, ticked ? Qt::Checked : Qt::Unchecked);
    node->setFlags((node->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    node->setText(colGroupName, ToQString(group->Title));
    node->setIcon(colGroupName, GroupImages[group->IsSystem ? 1 : 0]);
    node->setText(colGroupID, ToQString(group->Id));
  }
}

void TGmailSubwizard::CollectSelection() {
  // Rebuilt from scratch: an id drops out when its node is unticked or its group is not in the
  // tree.
  SelectedGroupIds.clear();
  for (int i = 0; i < treeGroups->topLevelItemCount(); ++i) {
    QTreeWidgetItem* node = treeGroups->topLevelItem(i);
    if (node->checkState(colGroupSelected) == Qt::Checked) SelectedGroupIds.push_back(FromQString(node->text(colGroupID)));
  }
}

void TGmailSubwizard::actRefreshGroupsExecute() {
  // Ticks are collected before the refresh so the rebuilt tree shows them again. A failed refresh
  // shows its message, and the tree is still rebuilt from whatever groups the connection then
  // holds.
  if (!Connection) return;
  CollectSelection();
  try {
    Connection->RefreshGroups();
  } catch (const Exception& e) {
    ShowErrorBox(e.Message);
  }
  FillGroupsTree();
}

void TGmailSubwizard::actCreateNewGroupExecute() {
  if (!Connection) return;
  bool ok = false;
  // Cancel leaves everything as it was; OK with an empty name still goes on to CreateGroup.
  const QString name =
      QInputDialog::getText(this, "Create new group", "Enter name for new group", QLineEdit::Normal, QString(), &ok);
  if (!ok) return;
  TGoogleContactsGroup* group = nullptr;
  try {
    group = Connection->CreateGroup(FromQString(name));
  } catch (const Exception& e) {
    // A failed creation shows the message and leaves the tree and the selection untouched; a null
    // group does the same silently.
    ShowErrorBox(e.Message);
    return;
  }
  if (!group) return;
  // Current ticks are kept, and the new group is added ticked, only once, before the tree is
  // rebuilt.
  CollectSelection();
  if (std::find(SelectedGroupIds.begin(), SelectedGroupIds.end(), group->Id) == SelectedGroupIds.end())
    SelectedGroupIds.push_back(group->Id);
  FillGroupsTree();
}

void TGmailSubwizard::actClearGroupsSelectionExecute() {
  // Updates are paused so the tree repaints once after every node is unticked. SelectedGroupIds
  // changes only when the sheet is left.
  treeGroups->setUpdatesEnabled(false);
  for (int i = 0; i < treeGroups->topLevelItemCount(); ++i)
    treeGroups->topLevelItem(i)->setCheckState(colGroupSelected, Qt::Unchecked);
  treeGroups->setUpdatesEnabled(true);
}

void TGmailSubwizard::treeGroupsDblClick() {
  QTreeWidgetItem* node = treeGroups->currentItem();
  if (!node) return;
  node->setCheckState(colGroupSelected,
                      node->checkState(colGroupSelected) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// ---- Settings -----------------------------------------------------------------------------------

void TGmailSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  // Only Google contacts configurations are read. The group ids come only from the export
  // configuration; they replace SelectedGroupIds and are ticked on the next entry to the groups
  // sheet.
  auto* config = dynamic_cast<TGoogleContactsConfiguration*>(Configuration);
  if (!config) return;
  ebUsername->setText(ToQString(config->U->Value));
  ebPassword->setText(ToQString(config->P->Password));
  chkRememberPassword->setChecked(config->P->Remember);
  auto* e = dynamic_cast<TGoogleContactsExportConfiguration*>(config);
  if (!e) return;
  SelectedGroupIds.clear();
  for (int i = 0; i < e->Groups->Items.Count(); ++i) SelectedGroupIds.push_back(e->Groups->Items.Strings(i));
}

void TGmailSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  // Mirrors LoadConfiguration. The groups saved are SelectedGroupIds in their collected order, not
  // the tree's live ticks.
  auto* config = dynamic_cast<TGoogleContactsConfiguration*>(Configuration);
  if (!config) return;
  config->U->Value = FromQString(ebUsername->text());
  config->P->Password = FromQString(ebPassword->text());
  config->P->Remember = chkRememberPassword->isChecked();
  auto* e = dynamic_cast<TGoogleContactsExportConfiguration*>(config);
  if (!e) return;
  e->Groups->Items.Clear();
  for (const std::string& id : SelectedGroupIds) e->Groups->Items.Add(id);
}
