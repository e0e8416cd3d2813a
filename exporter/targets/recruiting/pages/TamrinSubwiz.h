#pragma once
// The pages of target 71, Tamrin: the folder that receives the company searches, picked from
// Tamrin's folder tree or created there, then the search options. The tree comes from the
// database of the registry's Tamrin data folder and is read once per page; a folder created
// here goes into Tamrin at once. The folder is stored by its reference, so a folder renamed in
// Tamrin afterwards comes back as the root.

#include <QIcon>

#include <array>
#include <functional>
#include <string>

#include "exporter/forms/WizardBase_cxPC.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TPlanFolder;
class TTamrinDatabase;

// The Prepare of both Tamrin targets' pages: true when Tamrin is installed (CheckTamrinInstalled);
// else why not is shown in an error box, as every host shows why the pages cannot start, the
// wizard of a single target included.
bool TamrinPagesCanStart();

class TTamrinSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TTamrinSubwizard(QWidget* Owner);

  QStackedWidget* pcMain;
  QWidget* tsFolder;
  QLabel* Label1;
  QTreeWidget* treeFolders;
  QPushButton* btnCreateNewPlan;
  QAction* actCreateNew;
  QWidget* tsOptions;
  QLabel* Label2;
  QComboBox* cbKeywords;
  QCheckBox* chkExportCityState;
  QCheckBox* chkKeywordsOnlyInTitle;
  // Image 0 for the root, 1 for a folder; drawn here.
  std::array<QIcon, 2> ImageList1;

  std::string FolderRef;  // the reference being edited
  bool TreeLoaded = false;

  void PageEnter(QWidget* Page, bool GoingBack) override;
  void PageLeave(QWidget* Page, bool GoingBack) override;
  // The keywords' history: "Keywords", 24 entries.
  void AfterLoaded() override;
  void NextPage() override;
  // Tamrin is installed and has been run; otherwise its message is shown and the pages do not
  // start.
  bool Prepare() override;
  void Start() override;
  // The folder page needs a selected node (the root counts).
  bool IsPageComplete(QWidget* Page) override;
  std::string GetStepDescription() override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;
  std::string GetPrepareMessage() override;

  void EnterFolderPage();
  void LeaveFolderPage();
  void LoadFolderTree();
  // A node for the folder under ParentNode (top level when none), then its children; expanded.
  QTreeWidgetItem* AddFolderNode(QTreeWidgetItem* ParentNode, TPlanFolder* Folder);
  QTreeWidgetItem* FindNodeOfFolder(const TPlanFolder* Folder) const;
  TPlanFolder* FolderOfNode(const QTreeWidgetItem* Node) const;
  TPlanFolder* SelectedFolder() const;
  // Asks for the new folder's name and creates it; errors reach the wizard's error display.
  void actCreateNewExecute();
  // Creates the folder under Parent (the root for none) and selects its new node.
  void CreateFolderAndSelect(TPlanFolder* Parent, const std::string& Name);
  // The cached database of the registry's data folder.
  TTamrinDatabase* Database();

  // The two images of the folder trees of the maker's products: 0 the root, 1 a folder.
  static QIcon FolderImage(int Index);
  // Both images, made once: the icons of every such tree's nodes.
  static const std::array<QIcon, 2>& FolderImages();
  // The folder tree of the plan pages, named "treeFolders": one column, no header, one
  // item chosen at a time, sorted by name.
  static QTreeWidget* NewFolderTree(QWidget* Sheet);
  // Those trees, shared with the Orvant page: a node for Folder under ParentNode (at the top of
  // Tree when none), then its children, expanded and sorted by name without regard to case; the
  // folder a node stands for; the node of a folder (none when it is not in the tree).
  static QTreeWidgetItem* AddPlanFolderNode(QTreeWidget* Tree, QTreeWidgetItem* ParentNode, TPlanFolder* Folder);
  static TPlanFolder* PlanFolderOfNode(const QTreeWidgetItem* Node);
  static QTreeWidgetItem* FindPlanFolderNode(QTreeWidget* Tree, const TPlanFolder* Folder);
  // The "Create New..." action of those pages: it runs Create, the wizard showing what went
  // wrong (the tree stays as it was), and the page's buttons follow; it is enabled while a node
  // is chosen in Tree.
  static void ConnectCreateNew(TSubWizardForm* Page, QTreeWidget* Tree, QAction* CreateNew,
                               const std::function<void()>& Create);
  // The node of a folder just added under Parent's node in Tree: its parent opened, the node
  // chosen and shown.
  static void ShowNewPlanFolder(QTreeWidget* Tree, TPlanFolder* Parent, TPlanFolder* Folder);
};
