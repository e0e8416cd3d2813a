#pragma once
// The page of target 2, Microsoft Outlook: the tree of the user's Outlook folders, in which
// one contact folder is chosen, with a button (and a popup menu item) that makes a new contact
// folder. Selecting a folder of another kind shows why Next stays disabled. The page's result
// is the folder path text of the chosen folder.

#include <QIcon>

#include <array>
#include <memory>
#include <string>

#include "exporter/forms/WizardBase_cxPC.h"
#include "exporter/targets/crm/Tova_Outlook.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The index of a folder's image: by its item type first, then by a few well-known names
// (compared exactly), then by its level.
int OutlookFolderImageIndex(const std::string& ItemType, const std::string& Name, bool TopLevel);
// The folder images, indexes 0 to 13: contacts, mailbox, store, tasks, calendar, deleted
// items, drafts, folder, inbox, journal, junk mail, notes, outbox, sent items.
inline constexpr int OutlookFolderImageCount = 14;
QIcon OutlookFolderImage(int Index);

class TOutlookSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TOutlookSubwizard(QWidget* Owner);
  ~TOutlookSubwizard() override;

  QStackedWidget* pcMain;
  QWidget* tsFolder;
  QWidget* pnlFolderPath;
  // The caption of pnlFolderPath.
  QLabel* lblFolderPathCaption;
  QLineEdit* ebFolderPath;
  QWidget* pnlFolderTreeContainer;
  QWidget* pnlFolderLeft;
  QTreeWidget* treeFolders;
  QSplitter* cxSplitter1;
  QWidget* pnlFolderButtons;
  QPushButton* btnNewFolder;
  QWidget* pnlFolderInfo;
  QLabel* imgFastForwardInfoBubble;
  QLabel* lblFolderInfo;
  QLabel* Label1;
  QAction* actNewFolder;
  QMenu* popFolders;
  QAction* NewFolder1;
  std::array<QIcon, OutlookFolderImageCount> ImageList1;

  // "Verifying Microsoft Outlook is installed..."
  std::string GetPrepareMessage() override;
  // Connects to Outlook when the page has no connection yet; a failure raises.
  bool Prepare() override;
  // Opens on the stored folder, or on the default contact folder when none is stored.
  void Start() override;
  void NextPage() override;
  // A contact folder is selected.
  bool IsPageComplete(QWidget* Page) override;
  std::string GetStepDescription() override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;
  // Rebuilds the tree from Outlook and selects PathText (or the first folder).
  void PageEnter(QWidget* Page, bool GoingBack) override;
  // PathText := the selected folder's path text.
  void PageLeave(QWidget* Page, bool GoingBack) override;

  void treeFoldersChange();
  void treeFoldersDblClick();
  // A right click selects the folder under the pointer, so New Folder applies to it.
  void treeFoldersMouseDown(Qt::MouseButton Button, const QPoint& Position);
  // Makes a new contact folder: below the selected one when the dialog's box stays ticked,
  // else at the top. A name already used there raises EWizard and makes nothing.
  void actNewFolderExecute();

  void ConnectToOutlook();
  void RefreshFolderList();
  void* AddFolderNode(void* ParentTreeNode, const Variant& Folder);
  void GetSelectedPath(TOutlookFolderPath& Path);
  std::string GetSelectedPathText();
  void ShowFolderPath(const TOutlookFolderPath& Path);
  void ShowFolderInfo();
  // Selects the deepest folder of the path that the tree holds; the first name is looked for
  // at any level, each further one among the children of the one before. Case does not matter.
  void SelectPath(const TOutlookFolderPath& Path);
  void SelectPathText(const std::string& Text);

  std::unique_ptr<TOutlookContactFolderConnector> FolderConnector;
  std::string PathText;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void FormDestroy();
  void SetFolderPathCaption(const char* Caption);
};
