#pragma once
// The pages of target 20, Orvant: the version when both generations are installed, then the
// plan in that version's plan tree (picked or created there), then for Orvant 3 whether people
// are exported and duplicates merged. The trees come from the cached user databases; a plan
// created here goes into Orvant at once. Each version remembers its own plan while the pages
// are open; only the chosen version's plan is saved.

#include <QIcon>
#include <QStyledItemDelegate>

#include <array>
#include <string>

#include "exporter/forms/WizardBase_cxPC.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TPlanFolder;
class TOrvantUserDatabaseCommon;

// Draws a plan named exactly "Quick Search" in navy while it is neither selected nor focused.
class TOrvantPlanTreeDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override;
  // The standard navy (the colour value 8388608).
  static QColor Navy() { return QColor(0, 0, 128); }
};

class TOrvantSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TOrvantSubwizard(QWidget* Owner);

  QStackedWidget* pcMain;
  QWidget* tsVersion;
  QLabel* Label2;
  QGroupBox* rgrpOrvantVersion;
  QButtonGroup* rgrpOrvantVersionItems;  // 0 "Velmora Orvant 3 +", 1 "Velmora 2.x"
  QWidget* tsPlan;
  QLabel* Label3;
  QTreeWidget* treeFolders;
  TOrvantPlanTreeDelegate* treeFoldersDrawing;
  QPushButton* btnCreateNewPlan;
  QAction* actCreateNew;
  QWidget* tsOptions;
  QLabel* Label1;
  QGroupBox* rgRecordsToExport;
  QButtonGroup* rgRecordsToExportItems;  // 0 "Companies only", 1 "Companies and contacts"
  QCheckBox* chkMergeDuplicateCompanies;
  // Image 0 for the root, 1 for a plan.
  std::array<QIcon, 2> ImageList1;

  bool ShowVersionPage = false;
  std::array<std::string, 2> PlanRefs;  // slot 0 Orvant 2, slot 1 Orvant 3
  TOrvantUserDatabaseCommon* TreeDatabase = nullptr;

  void PageEnter(QWidget* Page, bool GoingBack) override;
  void PageLeave(QWidget* Page, bool GoingBack) override;
  void NextPage() override;
  // Some Orvant is installed; otherwise "Velmora Orvant not installed" is shown and the pages do
  // not start.
  bool Prepare() override;
  void Start() override;
  // Stops on the plan page, for the user to confirm the plan.
  void AutoAdvance() override;
  bool CanAutoAdvance(QWidget* Page) override;
  // The plan page needs a selected plan other than the root.
  bool IsPageComplete(QWidget* Page) override;
  std::string GetStepDescription() override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;

  // "2" when item 1 of the version group is chosen, else "3".
  std::string ChosenVersion() const;
  static int VersionSlot(const std::string& Version) { return Version == "2" ? 0 : 1; }
  // Item 1 for a text beginning with "2", else item 0.
  void SelectVersion(const std::string& Version);
  TOrvantUserDatabaseCommon* VersionDatabase() const;
  bool ExportContactsChosen() const;
  // Finds the installed generations: false for none; both installed show the version page,
  // one alone is chosen whatever the settings said.
  bool CheckOrvantInstalled();

  void EnterPlanPage();
  void LeavePlanPage();
  void LoadFolderTree(TOrvantUserDatabaseCommon* Database);
  QTreeWidgetItem* AddFolderNode(QTreeWidgetItem* ParentNode, TPlanFolder* Folder);
  QTreeWidgetItem* FindNodeOfFolder(const TPlanFolder* Folder) const;
  TPlanFolder* FolderOfNode(const QTreeWidgetItem* Node) const;
  TPlanFolder* SelectedFolder() const;
  void actCreateNewExecute();
  void CreateFolderAndSelect(TPlanFolder* Parent, const std::string& Name);

  // "Id:Name" read back: Id the trimmed text before the first ":" (0 when no number), Name the
  // rest as it stands; without ":" 0 and empty.
  static void ParsePlanReference(const std::string& Ref, int32_t& Id, std::string& Name);
};
