/*
 * Runs the Orvant export pages: an optional version choice, a plan tree and, for version 3 only,
 * options for record types and merging companies. Prepare looks for the installed versions and
 * shows the version page only when both are found. The plan tree is built from the chosen
 * version's database with the Tamrin page's tree helpers, and it is rebuilt only when that
 * database changes. Each version keeps its own plan reference in PlanRefs: entering the plan page
 * selects the stored one, leaving it stores the selection, and saving parses the reference into
 * plan ID and name.
 */
#include "exporter/targets/recruiting/pages/OrvantSubwiz.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/XELTTargetHooks.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/recruiting/Tova_Orvant.h"
#include "exporter/targets/recruiting/pages/NewVelmoraPlanDlg.h"
#include "exporter/targets/recruiting/pages/TamrinSubwiz.h"
#include "platform/exception.h"
#include "ui/uiStrings.h"

namespace orvantpage {

// A radio group: the box with its items, numbered from 0, the first one checked.
QButtonGroup* OrvantRadioItems(QGroupBox* Box, const std::vector<std::pair<const char*, const char*>>& Items) {
  auto* group = new QButtonGroup(Box);
  auto* layout = new QVBoxLayout(Box);
  int index = 0;
  for (const auto& [name, caption] : Items) {
    auto* button = new QRadioButton(caption, Box);
    button->setObjectName(name);
    layout->addWidget(button);
    // Button ids match list positions, so checkedId gives the chosen item's index.
    group->addButton(button, index++);
  }
  group->button(0)->setChecked(true);
  return group;
}

}  // namespace orvantpage

void TOrvantPlanTreeDelegate::initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const {
  QStyledItemDelegate::initStyleOption(Option, Index);
  // Only the "Quick Search" entry is recoloured navy, and not while it is selected or focused, so
  // the highlight colours are left alone.
  if (Option->text != QStringLiteral("Quick Search")) return;
  if (Option->state & (QStyle::State_Selected | QStyle::State_HasFocus)) return;
  Option->palette.setColor(QPalette::Text, Navy());
  Option->palette.setColor(QPalette::WindowText, Navy());
}

TOrvantSubwizard::TOrvantSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  using namespace orvantpage;
  pcMain = pagekit::AddPageControl(this, "OrvantSubwizard");

  tsVersion = pagekit::NewSheet(pcMain, "tsVersion");
  auto* version = pagekit::NewSheetLayout(tsVersion);
  Label2 = new QLabel(
      "You currently have more than one version of Velmora Orvant installed on your system. Which version "
      "would you like to export to?",
      tsVersion);
  Label2->setObjectName("Label2");
  Label2->setWordWrap(true);
  version->addWidget(Label2);
  rgrpOrvantVersion = new QGroupBox("Select Velmora Orvant version", tsVersion);
  rgrpOrvantVersion->setObjectName("rgrpOrvantVersion");
  rgrpOrvantVersionItems =
      OrvantRadioItems(rgrpOrvantVersion, {{"rbOrvant3", "Velmora Orvant 3 +"}, {"rbOrvant2", "Velmora 2.x"}});
  version->addWidget(rgrpOrvantVersion);
  version->addStretch(1);

  tsPlan = pagekit::NewSheet(pcMain, "tsPlan");
  auto* plan = pagekit::NewSheetLayout(tsPlan);
  Label3 = pagekit::AddLabel(tsPlan, plan, "Label3", "Select Velmora Orvant plan");
  treeFolders = TTamrinSubwizard::NewFolderTree(tsPlan);
  treeFoldersDrawing = new TOrvantPlanTreeDelegate(treeFolders);
  treeFolders->setItemDelegate(treeFoldersDrawing);
  Label3->setBuddy(treeFolders);
  plan->addWidget(treeFolders, 1);
  ImageList1 = TTamrinSubwizard::FolderImages();
  actCreateNew = new QAction("&Create New...", this);
  actCreateNew->setObjectName("actCreateNew");
  btnCreateNewPlan = pagekit::NewActionButton(tsPlan, actCreateNew, "btnCreateNewPlan");
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(btnCreateNewPlan);
  buttons->addStretch(1);
  plan->addLayout(buttons);

  tsOptions = pagekit::NewSheet(pcMain, "tsOptions");
  auto* options = pagekit::NewSheetLayout(tsOptions);
  Label1 = pagekit::AddLabel(tsOptions, options, "Label1", "Which types of records do you want to export into Orvant?",
                             true);
  rgRecordsToExport = new QGroupBox(tsOptions);
  rgRecordsToExport->setObjectName("rgRecordsToExport");
  rgRecordsToExportItems = OrvantRadioItems(
      rgRecordsToExport, {{"rbCompaniesOnly", "Companies only"}, {"rbCompaniesAndContacts", "Companies and contacts"}});
  options->addWidget(rgRecordsToExport);
  chkMergeDuplicateCompanies =
      pagekit::AddCheck(tsOptions, options, "chkMergeDuplicateCompanies", "Merge duplicate companies");
  options->addStretch(1);

  // Create New is wired through the Tamrin helper to this page's own handler.
  TTamrinSubwizard::ConnectCreateNew(this, treeFolders, actCreateNew, [this] { actCreateNewExecute(); });
}

// ---- Small operations ---------------------------------------------------------------------------

std::string TOrvantSubwizard::ChosenVersion() const { return rgrpOrvantVersionItems->checkedId() == 1 ? "2" : "3"; }

void TOrvantSubwizard::SelectVersion(const std::string& Version) {
  // Any version starting with '2' picks button 1; anything else, the empty string included, picks
  // version 3. E.g. "2.5" gives 2 and "" gives 3.
  rgrpOrvantVersionItems->button(!Version.empty() && Version[0] == '2' ? 1 : 0)->setChecked(true);
}

TOrvantUserDatabaseCommon* TOrvantSubwizard::VersionDatabase() const {
  return ChosenVersion() == "2" ? GetOrvant2Database() : GetOrvant3Database();
}

bool TOrvantSubwizard::ExportContactsChosen() const { return rgRecordsToExportItems->checkedId() == 1; }

bool TOrvantSubwizard::CheckOrvantInstalled() {
  bool found2 = false, found3 = false;
  std::string folder2, folder3;
  if (!FindOrvantDataFolders(found2, found3, folder2, folder3)) return false;
  // With only one version found, that version is chosen without asking; e.g. only version 2 found
  // selects "2". When the search succeeds with neither flag set, version 3 is chosen.
  ShowVersionPage = found2 && found3;
  if (!ShowVersionPage) SelectVersion(found2 ? "2" : "3");
  return true;
}

void TOrvantSubwizard::ParsePlanReference(const std::string& Ref, int32_t& Id, std::string& Name) {
  const size_t colon = Ref.find(':');
  // A reference without a colon yields Id 0 and an empty name.
  if (colon == std::string::npos) {
    Id = 0;
    Name.clear();
    return;
  }
  // E.g. " 12 :Sales:East" gives Id 12 and Name "Sales:East"; a non-numeric part before the first
  // colon gives Id 0.
  Id = StrToIntDef(Trim(Ref.substr(0, colon)), 0);
  Name = Ref.substr(colon + 1);
}

// ---- Steps --------------------------------------------------------------------------------------

void TOrvantSubwizard::PageEnter(QWidget* Page, bool GoingBack) {
  // The base handling runs first, then the plan page loads its tree and selection.
  TcxPageControlSubwizard::PageEnter(Page, GoingBack);
  if (Page == tsPlan) EnterPlanPage();
}

void TOrvantSubwizard::PageLeave(QWidget* Page, bool GoingBack) {
  TcxPageControlSubwizard::PageLeave(Page, GoingBack);
  // Leaving the plan page in either direction stores the selection for the chosen version.
  if (Page == tsPlan) LeavePlanPage();
}

void TOrvantSubwizard::NextPage() {
  QWidget* page = CurrentPage();
  // Version 2 has no options page, so Next on the plan page finishes for it.
  if (page == tsVersion)
    GoToPage(tsPlan);
  else if (page == tsPlan && ChosenVersion() == "3")
    GoToPage(tsOptions);
  else
    Finish();
}

bool TOrvantSubwizard::Prepare() {
  if (CheckOrvantInstalled()) return true;
  ShowErrorBox("Velmora Orvant not installed");
  return false;
}

void TOrvantSubwizard::Start() {
  ResetPages();
  if (ShowVersionPage) {
    ShowPage(tsVersion);
  } else {
    // With the version page skipped, the plan page is entered by hand so that its tree is loaded
    // and the stored plan selected before it shows.
    PageEnter(tsPlan, false);
    ShowPage(tsPlan);
  }
}

void TOrvantSubwizard::AutoAdvance() {
  ResetPages();
  if (ShowVersionPage) {
    // When both versions exist, the unattended run moves straight past the version page with the
    // version already selected.
    ShowPage(tsVersion);
    GoToPage(tsPlan);
  } else {
    PageEnter(tsPlan, false);
    ShowPage(tsPlan);
  }
}

// The plan page is the one page reported as not auto-advancing.
bool TOrvantSubwizard::CanAutoAdvance(QWidget* Page) { return Page != tsPlan; }

bool TOrvantSubwizard::IsPageComplete(QWidget* Page) {
  if (Page == tsPlan) {
    const TPlanFolder* folder = SelectedFolder();
    // No selection or the root node leaves the page incomplete; any plan below the root completes
    // it.
    return folder && !folder->IsRoot;
  }
  return true;
}

std::string TOrvantSubwizard::GetStepDescription() {
  QWidget* page = CurrentPage();
  if (page == tsVersion) return "Select version";
  if (page == tsPlan) return "Select plan";
  if (page == tsOptions) return "Options";
  return std::string();
}

void TOrvantSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TOrvantExportConfiguration*>(Configuration);
  if (!config) return;
  // E.g. PlanID 12 and PlanName "Sales" give "12:Sales", the form that ParsePlanReference reads
  // back.
  const std::string ref = std::to_string(config->PlanID->Value) + ":" + config->PlanName->Value;
  // Both slots are cleared, then the version is selected before the reference is stored, so it
  // lands in the configured version's slot.
  PlanRefs = {};
  SelectVersion(config->TargetVersion->Value);
  PlanRefs[VersionSlot(ChosenVersion())] = ref;
  // Contacts are only offered for version 3; otherwise Companies only is checked.
  rgRecordsToExportItems->button(config->ExportContacts->Value && ChosenVersion() == "3" ? 1 : 0)->setChecked(true);
  chkMergeDuplicateCompanies->setChecked(config->MergeDuplicateCompanies->Value);
}

void TOrvantSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TOrvantExportConfiguration*>(Configuration);
  if (!config) return;
  const std::string version = ChosenVersion();
  int32_t id = 0;
  std::string name;
  // The reference comes from the current version's slot; a slot with no colon, such as an empty
  // one, saves ID 0 and an empty name.
  ParsePlanReference(PlanRefs[VersionSlot(version)], id, name);
  config->PlanID->Value = id;
  config->PlanName->Value = name;
  config->TargetVersion->Value = version;
  // Contacts are exported only for version 3, whatever the radio group shows.
  config->ExportContacts->Value = version == "3" && ExportContactsChosen();
  config->MergeDuplicateCompanies->Value = chkMergeDuplicateCompanies->isChecked();
}

// ---- The plan tree ------------------------------------------------------------------------------

void TOrvantSubwizard::EnterPlanPage() {
  // The first look opens the version's tables and reads its plans, which waits while another
  // program holds the files: on a worker, behind the wait box. Later looks answer at once.
  TOrvantUserDatabaseCommon* database = nullptr;
  WaitForServer("Opening the database...", [&] {
    database = VersionDatabase();
    database->RootFolder();
  });
  // The tree is rebuilt only when the chosen version's database differs from the one it shows, so
  // returning to the page keeps the tree as it was.
  if (database != TreeDatabase) LoadFolderTree(database);
  // The stored plan of this version is selected and scrolled into view when its folder is found in
  // the tree.
  if (QTreeWidgetItem* node = FindNodeOfFolder(database->FindFolder(PlanRefs[VersionSlot(ChosenVersion())]))) {
    treeFolders->setCurrentItem(node);
    treeFolders->scrollToItem(node);
  }
}

void TOrvantSubwizard::LeavePlanPage() {
  PlanRefs[VersionSlot(ChosenVersion())] = TVelmoraProductDatabaseWithFolders::FolderReference(SelectedFolder());
}

void TOrvantSubwizard::LoadFolderTree(TOrvantUserDatabaseCommon* Database) {
  // TreeDatabase is cleared before the fill and set only after it, so a fill that throws leaves it
  // unset and the next entry rebuilds the tree.
  treeFolders->clear();
  TreeDatabase = nullptr;
  AddFolderNode(nullptr, Database->RootFolder());
  TreeDatabase = Database;
}

QTreeWidgetItem* TOrvantSubwizard::AddFolderNode(QTreeWidgetItem* ParentNode, TPlanFolder* Folder) {
  return TTamrinSubwizard::AddPlanFolderNode(treeFolders, ParentNode, Folder);
}

TPlanFolder* TOrvantSubwizard::FolderOfNode(const QTreeWidgetItem* Node) const {
  return TTamrinSubwizard::PlanFolderOfNode(Node);
}

QTreeWidgetItem* TOrvantSubwizard::FindNodeOfFolder(const TPlanFolder* Folder) const {
  return TTamrinSubwizard::FindPlanFolderNode(treeFolders, Folder);
}

TPlanFolder* TOrvantSubwizard::SelectedFolder() const { return FolderOfNode(treeFolders->currentItem()); }

void TOrvantSubwizard::actCreateNewExecute() {
  TPlanFolder* selected = SelectedFolder();
  if (!selected) return;
  // From the root there is no parent to offer, so the dialog hides its sub-plan box and the plan
  // goes under the root; below the root the box starts checked.
  const std::string parentName = selected->IsRoot ? std::string() : selected->Name;
  bool makeSub = !selected->IsRoot;
  std::string name;
  if (!AskNewOrvantPlan(parentName, name, makeSub)) return;
  CreateFolderAndSelect(makeSub ? selected : nullptr, name);
}

void TOrvantSubwizard::CreateFolderAndSelect(TPlanFolder* Parent, const std::string& Name) {
  TOrvantUserDatabaseCommon* database = VersionDatabase();
  // A null parent means the root of the chosen version's database.
  TPlanFolder* parent = Parent ? Parent : database->RootFolder();
  TPlanFolder* folder = database->AddFolder(parent, Name);
  TTamrinSubwizard::ShowNewPlanFolder(treeFolders, parent, folder);
  // The buttons are recomputed after the tree has changed.
  UpdateButtons();
}
