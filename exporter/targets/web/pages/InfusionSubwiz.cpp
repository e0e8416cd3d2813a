/*
 * Drives the Infusion CRM export page through three sheets: server URL with API key, contact type,
 * and two check lists of contact groups and campaigns. Leaving the URL sheet forwards opens
 * Connection and loads the server's lists. Every entry to the lists sheet refills both lists,
 * ticking the ids held in ContactGroupIds and CampaignIds. Every exit stores the ticks back into
 * them as ";"-joined text. Those two strings, the chosen contact type's caption and the
 * credentials are what the configuration methods read and write.
 */
#include "exporter/targets/web/pages/InfusionSubwiz.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/web/Tova_InfusionCRM.h"
#include "ui/uiStrings.h"

namespace infusion_page {

// The role under which each list item keeps its numeric id; FillCheckList sets it and CheckedIds
// reads it.
constexpr int kIdRole = Qt::UserRole;

// One column of the groups sheet: caption, sorted check list, Clear and Remember.
QListWidget* AddCheckListColumn(QHBoxLayout* Row, QWidget* Parent, const char* Caption, const char* ListName,
                                QAction* Clear, QCheckBox*& Remember, const char* RememberName) {
  // Stacks caption, list, Clear button and Remember check in one column. Remember is set through
  // the reference, so the caller's member gets the new check.
  auto* column = new QVBoxLayout();
  column->addWidget(new QLabel(Caption, Parent));
  auto* list = new QListWidget(Parent);
  list->setObjectName(ListName);
  // Sorted by text, so the list order, and with it CheckedIds' order, is by name rather than by
  // the server's order.
  list->setSortingEnabled(true);
  column->addWidget(list);
  auto* clear = new QToolButton(Parent);
  clear->setDefaultAction(Clear);
  column->addWidget(clear);
  Remember = new QCheckBox("Remember", Parent);
  Remember->setObjectName(RememberName);
  column->addWidget(Remember);
  Row->addLayout(column);
  return list;
}

void UncheckAll(QListWidget* List) {
  // Only the ticks change; the id text follows when the sheet is left.
  for (int i = 0; i < List->count(); ++i) List->item(i)->setCheckState(Qt::Unchecked);
}

// Fills a list with the names and ids; an item is checked when its id is one of the text's.
template <class Nodes>
void FillCheckList(QListWidget* List, const Nodes& Items, const std::string& IdsText) {
  // The chosen ids are split from the text at ";" with sfTrim and matched as text against
  // std::to_string of each id; e.g. "12;7" ticks the items with ids 12 and 7.
  const std::vector<std::string> chosen = SplitToList(IdsText, ';', sfTrim);
  // Cleared first so a refill does not add the items twice.
  List->clear();
  for (const auto& node : Items) {
    auto* item = new QListWidgetItem(ToQString(node.Name));
    item->setData(kIdRole, node.Id);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    const bool checked = std::find(chosen.begin(), chosen.end(), std::to_string(node.Id)) != chosen.end();
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    List->addItem(item);
  }
}

// The ids of the checked items in list order, joined by ";".
std::string CheckedIds(const QListWidget* List) {
  // Joins the ticked ids in list order; e.g. ticks on ids 7 and 12 give "7;12", and no ticks give
  // an empty string.
  std::string ids;
  for (int i = 0; i < List->count(); ++i) {
    const QListWidgetItem* item = List->item(i);
    if (item->checkState() != Qt::Checked) continue;
    if (!ids.empty()) ids += ";";
    ids += std::to_string(item->data(kIdRole).toInt());
  }
  return ids;
}

std::string InfusionTextOf(const QLineEdit* Edit) { return FromQString(Edit->text()); }

}  // namespace infusion_page

TInfusionSubwizard::TInfusionSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  using namespace infusion_page;
  pcMain = pagekit::AddPageControl(this, "InfusionSubwizard");

  tsURL = pagekit::AddSheet(pcMain, "tsURL");
  pagekit::AddNote(tsURL, "URL:");
  ebURL = pagekit::NewEdit(tsURL, "ebURL");
  pagekit::SheetLayout(tsURL)->addWidget(ebURL);
  pagekit::AddNote(tsURL, "API Key:");
  ebAPIKey = pagekit::NewEdit(tsURL, "ebAPIKey", true);
  pagekit::SheetLayout(tsURL)->addWidget(ebAPIKey);
  chkRememberAPIKey = pagekit::NewCheck(tsURL, "chkRememberAPIKey", "&Remember API key");
  pagekit::SheetLayout(tsURL)->addWidget(chkRememberAPIKey);
  pagekit::SheetLayout(tsURL)->addStretch(1);

  tsContactType = pagekit::AddSheet(pcMain, "tsContactType");
  rgContactType = new QGroupBox("Contact Type", tsContactType);
  rgContactType->setObjectName("rgContactType");
  auto* types = new QVBoxLayout(rgContactType);
  // "None" is created first and checked by default; the load and save code treat button index 0 as
  // no contact type.
  auto* none = new QRadioButton("None", rgContactType);
  none->setProperty("itemData", -1);
  none->setChecked(true);
  types->addWidget(none);
  // One button per entry of InfusionContactTypes, created after None in that list's order.
  for (const std::string& type : InfusionContactTypes()) {
    auto* button = new QRadioButton(ToQString(type), rgContactType);
    button->setProperty("itemData", 0);
    types->addWidget(button);
  }
  pagekit::SheetLayout(tsContactType)->addWidget(rgContactType);
  pagekit::SheetLayout(tsContactType)->addStretch(1);

  tsGroups = pagekit::AddSheet(pcMain, "tsGroups");
  pagekit::AddNote(tsGroups,
                   "Select which contact groups and campaigns you would like the exported records to belong to.");
  pagekit::AddNote(tsGroups, "You may select multiple items in each list.");
  actClearContactGroups = new QAction("Clear", this);
  actClearContactGroups->setObjectName("actClearContactGroups");
  actClearCampaigns = new QAction("Clear", this);
  actClearCampaigns->setObjectName("actClearCampaigns");
  auto* row = new QHBoxLayout();
  lbContactGroups = AddCheckListColumn(row, tsGroups, "Contact Groups", "lbContactGroups", actClearContactGroups,
                                       chkRememberContactGroups, "chkRememberContactGroups");
  lbCampaigns = AddCheckListColumn(row, tsGroups, "Campaigns", "lbCampaigns", actClearCampaigns, chkRememberCampaigns,
                                   "chkRememberCampaigns");
  pagekit::SheetLayout(tsGroups)->addLayout(row, 1);

  // Only the URL and API key decide completeness, so only they re-run UpdateButtons.
  connect(ebURL, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  connect(ebAPIKey, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  connect(actClearContactGroups, &QAction::triggered, this, [this] { infusion_page::UncheckAll(lbContactGroups); });
  connect(actClearCampaigns, &QAction::triggered, this, [this] { infusion_page::UncheckAll(lbCampaigns); });
}

TInfusionSubwizard::~TInfusionSubwizard() = default;

int TInfusionSubwizard::ContactTypeIndex() const {
  // The index of the first checked button as findChildren lists them, or 0 when none is checked.
  const QList<QRadioButton*> buttons = rgContactType->findChildren<QRadioButton*>();
  for (int i = 0; i < buttons.size(); ++i)
    if (buttons[i]->isChecked()) return i;
  return 0;
}

void TInfusionSubwizard::SetContactTypeIndex(int Index) {
  const QList<QRadioButton*> buttons = rgContactType->findChildren<QRadioButton*>();
  // An index outside the buttons is ignored and the check stays as it was.
  if (Index >= 0 && Index < buttons.size()) buttons[Index]->setChecked(true);
}

void TInfusionSubwizard::Start() {
  ResetPages();
  ShowPage(tsURL);
}

void TInfusionSubwizard::LeaveURLPage() {
  ConnectPage();
  LoadListsOfServer();
}

void TInfusionSubwizard::NextPage() {
  QWidget* page = CurrentPage();
  // The URL sheet connects and loads before the move, so an error thrown by ConnectPage leaves the
  // user on the URL sheet.
  if (page == tsURL) {
    LeaveURLPage();
    GoToPage(tsContactType);
  } else if (page == tsContactType) {
    GoToPage(tsGroups);
  } else if (page == tsGroups) {
    Finish();
  }
}

void TInfusionSubwizard::AutoAdvance() {
  // Runs unattended only as far as the saved settings allow: URL and key must be set. The lists
  // sheet then finishes by itself only when nothing is chosen or both Remember boxes are ticked.
  // E.g. a saved group "12" with only the groups box ticked stops on the lists sheet.
  ResetPages();
  ShowPage(tsURL);
  if (!IsPageComplete(tsURL)) return;
  LeaveURLPage();
  GoToPage(tsContactType);
  if (!IsPageComplete(tsContactType)) return;
  GoToPage(tsGroups);
  const bool nothingChosen = ContactGroupIds.empty() && CampaignIds.empty();
  const bool bothRemembered = chkRememberContactGroups->isChecked() && chkRememberCampaigns->isChecked();
  if (IsPageComplete(tsGroups) && (nothingChosen || bothRemembered)) Finish();
}

bool TInfusionSubwizard::IsPageComplete(QWidget* Page) {
  using infusion_page::InfusionTextOf;
  // Only the URL sheet has requirements; a contact type and ticks are optional.
  if (Page == tsURL) return IsNotBlank(InfusionTextOf(ebURL)) && IsNotBlank(InfusionTextOf(ebAPIKey));
  return true;
}

std::string TInfusionSubwizard::GetStepDescription() {
  QWidget* page = CurrentPage();
  if (page == tsURL) return "Specify URL and API key";
  if (page == tsContactType) return "Select contact type";
  if (page == tsGroups) return "Select groups";
  return std::string();
}

void TInfusionSubwizard::PageEnter(QWidget* Page, bool GoingBack) {
  TcxPageControlSubwizard::PageEnter(Page, GoingBack);
  // Every entry refills the lists, reconnecting with the current key.
  if (Page == tsGroups) FillLists();
}

void TInfusionSubwizard::PageLeave(QWidget* Page, bool GoingBack) {
  TcxPageControlSubwizard::PageLeave(Page, GoingBack);
  // Leaving either way stores the ticks, so they survive a trip back and reach SaveConfiguration.
  if (Page == tsGroups) CollectSelections();
}

void TInfusionSubwizard::ConnectPage() {
  using infusion_page::InfusionTextOf;
  try {
    // The connection is made once, from the URL as it is then, so later URL edits keep the same
    // connection; the API key is reassigned on every call.
    if (!Connection) Connection = GetInfusionConnection(InfusionTextOf(ebURL));
    Connection->APIKey = InfusionTextOf(ebAPIKey);
  } catch (const std::exception& e) {
    // Any standard exception comes back as ETovaConnector with its text and a hint to check the
    // URL.
    throw ETovaConnector(std::string("Error encountered:") + "\r\n" + e.what() + "\r\n\r\n" + "Please check the URL.");
  }
}

void TInfusionSubwizard::LoadListsOfServer() {
  // The pointer is copied into the lambda, so the load uses the connection as it is at this call.
  TInfusionCRMConnection* connection = Connection;
  WaitForServer("Loading lists...", [connection] { connection->EnsureListsLoaded(); });
}

void TInfusionSubwizard::FillLists() {
  ConnectPage();
  LoadListsOfServer();
  infusion_page::FillCheckList(lbContactGroups, Connection->ContactGroups(), ContactGroupIds);
  infusion_page::FillCheckList(lbCampaigns, Connection->Campaigns(), CampaignIds);
}

void TInfusionSubwizard::CollectSelections() {
  ContactGroupIds = infusion_page::CheckedIds(lbContactGroups);
  CampaignIds = infusion_page::CheckedIds(lbCampaigns);
}

void TInfusionSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  TcxPageControlSubwizard::LoadConfiguration(Configuration);
  auto* config = dynamic_cast<TInfusionCRMConfiguration*>(Configuration);
  if (!config) return;
  ebURL->setText(ToQString(config->URL->Value));
  ebAPIKey->setText(ToQString(config->K->Password));
  chkRememberAPIKey->setChecked(config->K->Remember);
  auto* full = dynamic_cast<TInfusionCRMExportConfiguration*>(Configuration);
  if (!full) return;
  // The id texts and Remember flags come only from the full export configuration.
  CampaignIds = full->Campaigns->Text;
  chkRememberCampaigns->setChecked(full->Campaigns->Remember);
  ContactGroupIds = full->ContactGroups->Text;
  chkRememberContactGroups->setChecked(full->ContactGroups->Remember);
  // The stored type is normalized and matched against the captions of buttons 1 onwards, with the
  // last match winning. An empty or unknown type selects None.
  const std::string type = NormalizeInfusionContactType(full->ContactType->Value);
  int index = 0;
  const QList<QRadioButton*> buttons = rgContactType->findChildren<QRadioButton*>();
  if (!type.empty())
    for (int i = 1; i < buttons.size(); ++i)
      if (FromQString(buttons[i]->text()) == type) index = i;
  SetContactTypeIndex(index);
}

void TInfusionSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  TcxPageControlSubwizard::SaveConfiguration(Configuration);
  auto* config = dynamic_cast<TInfusionCRMConfiguration*>(Configuration);
  if (!config) return;
  config->URL->Value = infusion_page::InfusionTextOf(ebURL);
  config->K->Password = infusion_page::InfusionTextOf(ebAPIKey);
  config->K->Remember = chkRememberAPIKey->isChecked();
  auto* full = dynamic_cast<TInfusionCRMExportConfiguration*>(Configuration);
  if (!full) return;
  full->Campaigns->Text = CampaignIds;
  full->Campaigns->Remember = chkRememberCampaigns->isChecked();
  full->ContactGroups->Text = ContactGroupIds;
  full->ContactGroups->Remember = chkRememberContactGroups->isChecked();
  // None, or an index outside the buttons, saves an empty type; otherwise the checked button's
  // caption is saved.
  const int index = ContactTypeIndex();
  const QList<QRadioButton*> buttons = rgContactType->findChildren<QRadioButton*>();
  full->ContactType->Value = index > 0 && index < buttons.size() ? FromQString(buttons[index]->text()) : std::string();
}
