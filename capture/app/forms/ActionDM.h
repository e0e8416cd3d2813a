#pragma once
// The actions data module: the visible actions of the capture program's windows, each bound to
// one user action record (several may share one). Executing an action hands its record to the
// main window's dispatcher; once per idle pass the window recomputes the records' enabled flags
// and the module copies them into the bound actions.

#include <QObject>

#include <vector>

class QAction;
class QTimer;
class TEditAction;
class TUserActionInfo;
class TkvcxEditClear;
class TkvcxEditCut;

// What the main window does for the module.
class IUserActionHandler {
public:
  virtual ~IUserActionHandler() = default;
  // Runs the command the record stands for.
  virtual void Dispatch(TUserActionInfo* Action) = 0;
  // Sets every record's Enabled flag.
  virtual void UpdateActionStates() = 0;
};

class TdmActions : public QObject {
  Q_OBJECT
public:
  // Makes the actions (InitUserActions must have run) and binds them.
  explicit TdmActions(QObject* Parent = nullptr);
  ~TdmActions() override;

  // Not owned; null: executions and updates go nowhere.
  void SetHandler(IUserActionHandler* Handler) { FHandler = Handler; }
  IUserActionHandler* Handler() const { return FHandler; }

  // Stores the record in the action and appends the action to the bound list.
  void Bind(QAction* Action, TUserActionInfo* Info);
  // The record an action is bound to; null for an unbound one.
  static TUserActionInfo* InfoOf(const QObject* Action);
  // A sender that is an action, or a control or menu item linked to one: its record goes to
  // the dispatcher. Anything else, or an action without a record, is a programming error.
  void ActionExecute(QObject* Sender);
  // The update of one action: the first action that ever comes through leads, and on the
  // leader's turn the window recomputes the flags and every bound action takes its record's.
  void ActionListUpdate(QAction* Action);
  // One idle pass: every action of the list comes through once; the edit actions update
  // themselves from the focused control.
  void UpdateActions();

  // Every action of the module, bound ones first, in their order.
  std::vector<QAction*> ActionList;
  const std::vector<QAction*>& BoundActions() const { return FBound; }
  // An action of the list by its name; null when there is none.
  QAction* Action(const char* Name) const;

  QAction* actRibbonExportAll = nullptr;
  QAction* actRibbonExportSelected = nullptr;
  QAction* actGridExportSelected = nullptr;
  QAction* actRibbonCaptureFromClipboard = nullptr;
  QAction* actAppMenuCaptureFromClipboard = nullptr;
  QAction* actAppMenuCaptureFromFile = nullptr;
  QAction* actTrayCaptureFromClipboard = nullptr;
  QAction* actRibbonNavigatorPrev = nullptr;
  QAction* actRibbonNavigatorNext = nullptr;
  QAction* actRibbonNavigatorFirst = nullptr;
  QAction* actRibbonNavigatorLast = nullptr;
  QAction* actRibbonNavigatorNew = nullptr;
  QAction* actRibbonNavigatorDelete = nullptr;
  QAction* actGridDeleteRecords = nullptr;
  QAction* actRibbonClearAll = nullptr;
  QAction* actShutdown = nullptr;
  QAction* actShowMainWindow = nullptr;
  QAction* actEditBoxGetURLFromEmail = nullptr;
  QAction* actContextAreaReparse = nullptr;
  QAction* actContextAreaCopySelectionToName = nullptr;
  QAction* actContextAreaCopySelectionToTitle = nullptr;
  QAction* actContextAreaCopySelectionToCompany = nullptr;
  QAction* actContextAreaCopySelectionToDepartment = nullptr;
  QAction* actContextAreaCopySelectionToAddress = nullptr;
  QAction* actContextAreaCopySelectionToCity = nullptr;
  QAction* actRibbonGridLayoutCustomize = nullptr;
  QAction* actRibbonGridLayoutOptimize = nullptr;
  QAction* actRibbonGridLayoutResetDefault = nullptr;
  QAction* actRibbonFillField = nullptr;
  QAction* actEditBoxFillField = nullptr;
  QAction* actAppMenuFillField = nullptr;
  QAction* actRibbonClearField = nullptr;
  QAction* actAppMenuClearField = nullptr;
  QAction* actGridClearField = nullptr;
  QAction* actUserTagsFillField = nullptr;
  QAction* actRibbonMergeRecords = nullptr;
  QAction* actGridMergeRecords = nullptr;
  QAction* actRibbonFind = nullptr;
  QAction* actAppMenuFind = nullptr;
  QAction* actRibbonFindNext = nullptr;
  QAction* actRibbonFindPrev = nullptr;
  QAction* actRibbonTranspose = nullptr;
  QAction* actGridTranspose = nullptr;
  QAction* actOptions = nullptr;
  QAction* actRibbonOptions = nullptr;
  QAction* actRibbonSnapshotSave = nullptr;
  QAction* actRibbonSnapshotLoad = nullptr;
  QAction* actRibbonSnapshotAppend = nullptr;
  QAction* actGridSelectAllRecords = nullptr;
  QAction* actRibbonSelectAllRecords = nullptr;
  QAction* actGridInvertRecordSelection = nullptr;
  QAction* actRibbonNormalizerSettings = nullptr;
  QAction* actRibbonFindOnMap_Google = nullptr;
  QAction* actRibbonFindOnMap_MapQuest = nullptr;
  QAction* actRibbonFindOnMap_Yahoo = nullptr;
  QAction* actRibbonGridLayoutAdd = nullptr;
  QAction* actRibbonGridLayoutsManage = nullptr;
  QAction* actRibbonOptionsCustomFields = nullptr;
  QAction* actRibbonOptionsUserTags = nullptr;

  TEditAction* actEditBoxUndo = nullptr;
  TEditAction* actEditBoxCopy = nullptr;
  TEditAction* actEditBoxPaste = nullptr;
  TEditAction* actEditBoxSelectAll = nullptr;
  TkvcxEditCut* actEditBoxCut = nullptr;
  TkvcxEditClear* actEditBoxClear = nullptr;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void ScheduleUpdate();
  std::vector<QAction*> FBound;
  IUserActionHandler* FHandler = nullptr;
  QAction* FLeader = nullptr;
  QTimer* FIdleTimer = nullptr;
  QTimer* FPollTimer = nullptr;
};

// The module while it exists; null otherwise.
TdmActions* dmActions();
