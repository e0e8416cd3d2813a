/*
 * Builds the two Tamrin pages: a folder tree read from the Tamrin database, then an options sheet
 * with keywords and two check boxes. The tree is loaded once, behind a wait box, the first time
 * the folder page is entered. Entering that page selects the node of FolderRef, and leaving it
 * writes the selected folder's reference back into FolderRef; Load/SaveConfiguration move
 * FolderRef to and from the configuration. Each node carries its TPlanFolder pointer in
 * Qt::UserRole, so going between folders and nodes is a cast one way and a tree scan the other.
 * "Create New..." adds the folder to the database first, then to the tree, and selects it.
 */
#include "exporter/targets/recruiting/pages/TamrinSubwiz.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/XELTTargetHooks.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/recruiting/Tova_Tamrin.h"
#include "exporter/targets/recruiting/pages/NewVelmoraPlanDlg.h"
#include "platform/exception.h"
#include "ui/uiStrings.h"

namespace tamrinpage {

// Nodes sort by their text without regard to letter case, as the product's own tree does.
class TFolderNode : public QTreeWidgetItem {
public:
  using QTreeWidgetItem::QTreeWidgetItem;
  // Compares case-insensitively first and falls back to the case-sensitive QString order only for
  // names that differ just in case, so equal-looking names still get a fixed order. For example,
  // "beta" against "Alpha" gives order > 0, so Alpha comes first. For "a" against "A", order is 0
  // and "a" < "A" is false ('A' is 0x41 and 'a' is 0x61), so "A" sorts first.
  bool operator<(const QTreeWidgetItem& Other) const override {
    const QString a = text(0), b = Other.text(0);
    const int order = QString::compare(a, b, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a < b;
  }
};

}  // namespace tamrinpage

// Draws on a transparent 16x16 pixmap. Index 0 gives the cabinet, and every other value gives the
// folder.
QIcon TTamrinSubwizard::FolderImage(int Index) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(70, 60, 30), 1));
  if (Index == 0) {
    // The root: a filing cabinet.
    painter.setBrush(QColor(120, 140, 170));
    painter.drawRect(2, 1, 11, 13);
    painter.drawLine(2, 7, 13, 7);
    painter.drawLine(6, 4, 9, 4);
    painter.drawLine(6, 10, 9, 10);
  } else {
    // A folder with its tab.
    painter.setBrush(QColor(235, 200, 90));
    painter.drawRect(1, 4, 14, 10);
    painter.drawRect(1, 2, 6, 2);
  }
  return QIcon(pixmap);
}

// Sorting is switched on before any node exists, so every node that AddPlanFolderNode adds later
// takes its place through TFolderNode's operator<. Editing is switched off, so names cannot be
// changed in the tree.
QTreeWidget* TTamrinSubwizard::NewFolderTree(QWidget* Sheet) {
  auto* tree = new QTreeWidget(Sheet);
  tree->setObjectName("treeFolders");
  tree->setColumnCount(1);
  tree->setHeaderHidden(true);
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setSortingEnabled(true);
  tree->sortByColumn(0, Qt::AscendingOrder);
  return tree;
}

void TTamrinSubwizard::ConnectCreateNew(TSubWizardForm* Page, QTreeWidget* Tree, QAction* CreateNew,
                                        const std::function<void()>& Create) {
  // An EAbort from Create ends the action with no message, and any other std::exception shows its
  // text in an error box. Either way UpdateButtons runs afterwards, so Next follows whatever node
  // is now current.
  QObject::connect(CreateNew, &QAction::triggered, Page, [Page, Create] {
    try {
      Create();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
      ShowErrorBox(e.what());
    }
    Page->UpdateButtons();
  });
  // Keeps the action enabled only while a node is current. It starts disabled because nothing is
  // selected when the tree is new.
  QObject::connect(Tree, &QTreeWidget::currentItemChanged, Page, [Page, Tree, CreateNew] {
    CreateNew->setEnabled(Tree->currentItem() != nullptr);
    Page->UpdateButtons();
  });
  CreateNew->setEnabled(false);
}

void TTamrinSubwizard::ShowNewPlanFolder(QTreeWidget* Tree, TPlanFolder* Parent, TPlanFolder* Folder) {
  // Parent's node is found by scanning the tree. If Parent has no node, parentNode is null and the
  // new node goes in at the top level with nothing to expand.
  QTreeWidgetItem* parentNode = FindPlanFolderNode(Tree, Parent);
  QTreeWidgetItem* node = AddPlanFolderNode(Tree, parentNode, Folder);
  if (parentNode) parentNode->setExpanded(true);
  Tree->setCurrentItem(node);
  Tree->scrollToItem(node);
}

TTamrinSubwizard::TTamrinSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  using namespace tamrinpage;
  // Only the widgets are built here. The tree's contents wait for EnterFolderPage, which needs the
  // database.
  pcMain = pagekit::AddPageControl(this, "TamrinSubwizard");

  tsFolder = pagekit::NewSheet(pcMain, "tsFolder");
  auto* folder = pagekit::NewSheetLayout(tsFolder);
  Label1 = pagekit::AddLabel(tsFolder, folder, "Label1", "Select Tamrin folder");
  treeFolders = NewFolderTree(tsFolder);
  Label1->setBuddy(treeFolders);
  folder->addWidget(treeFolders, 1);
  ImageList1 = FolderImages();
  actCreateNew = new QAction("&Create New...", this);
  actCreateNew->setObjectName("actCreateNew");
  btnCreateNewPlan = pagekit::NewActionButton(tsFolder, actCreateNew, "btnCreateNewPlan");
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(btnCreateNewPlan);
  buttons->addStretch(1);
  folder->addLayout(buttons);

  tsOptions = pagekit::NewSheet(pcMain, "tsOptions");
  auto* options = pagekit::NewSheetLayout(tsOptions);
  Label2 = pagekit::AddLabel(tsOptions, options, "Label2", "Additional keywords (optional)");
  cbKeywords = pagekit::NewCombo(tsOptions, "cbKeywords", true);
  Label2->setBuddy(cbKeywords);
  options->addWidget(cbKeywords);
  chkExportCityState = pagekit::AddCheck(tsOptions, options, "chkExportCityState", "Export city and state");
  chkKeywordsOnlyInTitle = pagekit::AddCheck(tsOptions, options, "chkKeywordsOnlyInTitle", "Keywords only in title");
  options->addStretch(1);

  // Wired after both the tree and the action exist, since ConnectCreateNew connects signals on
  // both.
  ConnectCreateNew(this, treeFolders, actCreateNew, [this] { actCreateNewExecute(); });
}

// ---- Steps --------------------------------------------------------------------------------------

void TTamrinSubwizard::PageEnter(QWidget* Page, bool GoingBack) {
  // Runs the base class first and then the folder page's own entry. Other pages need nothing
  // extra.
  TcxPageControlSubwizard::PageEnter(Page, GoingBack);
  if (Page == tsFolder) EnterFolderPage();
}

void TTamrinSubwizard::PageLeave(QWidget* Page, bool GoingBack) {
  TcxPageControlSubwizard::PageLeave(Page, GoingBack);
  if (Page == tsFolder) LeaveFolderPage();
}

void TTamrinSubwizard::AfterLoaded() {
  TcxPageControlSubwizard::AfterLoaded();
  RegisterHistoryControl(cbKeywords, "Keywords", 24);
}

// Folder goes to options, and options finishes. On any other page the call does nothing.
void TTamrinSubwizard::NextPage() {
  QWidget* page = CurrentPage();
  if (page == tsFolder)
    GoToPage(tsOptions);
  else if (page == tsOptions)
    Finish();
}

// Only ETovaConnector is caught here: its Message is shown and false is returned. Exceptions of
// other types reach the caller.
bool TamrinPagesCanStart() {
  try {
    CheckTamrinInstalled();
  } catch (const ETovaConnector& e) {
    ShowErrorBox(e.Message);
    return false;
  }
  return true;
}

bool TTamrinSubwizard::Prepare() { return TamrinPagesCanStart(); }

void TTamrinSubwizard::Start() {
  // Start calls PageEnter itself before showing the first page, so the tree is loaded and the
  // saved folder selected by the time the page appears.
  ResetPages();
  PageEnter(tsFolder, false);
  ShowPage(tsFolder);
}

bool TTamrinSubwizard::IsPageComplete(QWidget* Page) {
  // Any selected node passes, the root included; the options page always passes.
  if (Page == tsFolder) return treeFolders->currentItem() != nullptr;
  return true;
}

std::string TTamrinSubwizard::GetStepDescription() {
  QWidget* page = CurrentPage();
  if (page == tsFolder) return "Select folder";
  if (page == tsOptions) return "Options";
  return std::string();
}

void TTamrinSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TTamrinExportConfiguration*>(Configuration);
  if (!config) return;
  // Only the reference is stored here. It is turned into a folder and a node when the folder page
  // is entered.
  FolderRef = config->FolderID->Value;
  cbKeywords->setEditText(ToQString(config->Keywords->Value));
  chkExportCityState->setChecked(config->ExportCityState->Value);
  chkKeywordsOnlyInTitle->setChecked(config->KeywordsOnlyInTitle->Value);
}

void TTamrinSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TTamrinExportConfiguration*>(Configuration);
  if (!config) return;
  config->FolderID->Value = FolderRef;
  config->Keywords->Value = FromQString(cbKeywords->currentText());
  config->ExportCityState->Value = chkExportCityState->isChecked();
  config->KeywordsOnlyInTitle->Value = chkKeywordsOnlyInTitle->isChecked();
}

std::string TTamrinSubwizard::GetPrepareMessage() { return "Verifying Tamrin is installed..."; }

// ---- The folder tree ----------------------------------------------------------------------------

TTamrinDatabase* TTamrinSubwizard::Database() { return GetTamrinDatabase(); }

void TTamrinSubwizard::EnterFolderPage() {
  // If FindFolder yields no folder, FindNodeOfFolder returns null and the tree keeps its current
  // selection.
  if (!TreeLoaded) LoadFolderTree();
  if (QTreeWidgetItem* node = FindNodeOfFolder(Database()->FindFolder(FolderRef))) {
    treeFolders->setCurrentItem(node);
    treeFolders->scrollToItem(node);
  }
}

void TTamrinSubwizard::LeaveFolderPage() {
  // Runs on every leave, whichever way, so FolderRef always matches the last node chosen.
  FolderRef = TVelmoraProductDatabaseWithFolders::FolderReference(SelectedFolder());
}

void TTamrinSubwizard::LoadFolderTree() {
  treeFolders->clear();
  // The first look opens Tamrin's tables and reads its folders, which waits while another
  // program holds the files: on a worker, behind the wait box.
  TPlanFolder* root = nullptr;
  // root is captured by reference and filled on the worker. AddFolderNode then puts it at the top
  // level with all of its descendants.
  WaitForServer("Opening the database...", [&] { root = Database()->RootFolder(); });
  AddFolderNode(nullptr, root);
  TreeLoaded = true;
}

const std::array<QIcon, 2>& TTamrinSubwizard::FolderImages() {
  // A function-local static is built once, on the first call, and shared by every tree. C++ makes
  // that first initialisation thread-safe.
  static const std::array<QIcon, 2> images = {FolderImage(0), FolderImage(1)};
  return images;
}

QTreeWidgetItem* TTamrinSubwizard::AddPlanFolderNode(QTreeWidget* Tree, QTreeWidgetItem* ParentNode,
                                                     TPlanFolder* Folder) {
  // Builds the nodes depth-first. Each node stores its folder pointer as a quintptr in
  // Qt::UserRole, and that pointer is what PlanFolderOfNode and FindPlanFolderNode read back.
  auto* node = ParentNode ? new tamrinpage::TFolderNode(ParentNode) : new tamrinpage::TFolderNode(Tree);
  node->setText(0, ToQString(Folder->Name));
  node->setIcon(0, FolderImages()[Folder->IsRoot ? 0 : 1]);
  node->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(Folder)));
  for (TPlanFolder* child : Folder->Children) AddPlanFolderNode(Tree, node, child);
  node->setExpanded(true);
  return node;
}

TPlanFolder* TTamrinSubwizard::PlanFolderOfNode(const QTreeWidgetItem* Node) {
  // A null node gives null. A node without data yields 0, which is also a null pointer.
  return Node ? reinterpret_cast<TPlanFolder*>(Node->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

QTreeWidgetItem* TTamrinSubwizard::FindPlanFolderNode(QTreeWidget* Tree, const TPlanFolder* Folder) {
  // Nodes without data read back as null, so without this guard a null Folder would match such a
  // node. The loop then scans every item depth-first and returns the first match.
  if (!Folder) return nullptr;
  for (QTreeWidgetItemIterator it(Tree); *it; ++it)
    if (PlanFolderOfNode(*it) == Folder) return *it;
  return nullptr;
}

QTreeWidgetItem* TTamrinSubwizard::AddFolderNode(QTreeWidgetItem* ParentNode, TPlanFolder* Folder) {
  return AddPlanFolderNode(treeFolders, ParentNode, Folder);
}

TPlanFolder* TTamrinSubwizard::FolderOfNode(const QTreeWidgetItem* Node) const { return PlanFolderOfNode(Node); }

QTreeWidgetItem* TTamrinSubwizard::FindNodeOfFolder(const TPlanFolder* Folder) const {
  return FindPlanFolderNode(treeFolders, Folder);
}

TPlanFolder* TTamrinSubwizard::SelectedFolder() const { return FolderOfNode(treeFolders->currentItem()); }

void TTamrinSubwizard::actCreateNewExecute() {
  TPlanFolder* selected = SelectedFolder();
  if (!selected) return;
  // The root's name is not offered as a parent, so the dialog gets an empty parent name for it.
  const std::string parentName = selected->IsRoot ? std::string() : selected->Name;
  std::string name;
  bool makeSub = false;
  if (!AskNewTamrinFolder(parentName, name, makeSub)) return;
  // When makeSub is false, nullptr is passed, and CreateFolderAndSelect puts the folder under the
  // root rather than under the selection.
  CreateFolderAndSelect(makeSub ? selected : nullptr, name);
}

void TTamrinSubwizard::CreateFolderAndSelect(TPlanFolder* Parent, const std::string& Name) {
  TTamrinDatabase* database = Database();
  // For example, Parent null gives the database's root, while Parent set to folder "Sales" gives
  // "Sales".
  TPlanFolder* parent = Parent ? Parent : database->RootFolder();
  // The folder is added to the database before the tree. If AddFolder throws, no node is added,
  // and the exception reaches ConnectCreateNew's handler.
  TPlanFolder* folder = database->AddFolder(parent, Name);
  ShowNewPlanFolder(treeFolders, parent, folder);
  UpdateButtons();
}
