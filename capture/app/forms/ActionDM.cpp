/*
 * Builds the program's actions module: one QAction per table row, each tied to a user action
 * record, plus six edit actions that keep their own state. Triggering a row's action hands its
 * record to the installed handler. Enabled states come from an update pass in which only the first
 * action seen, the leader, asks the handler to refresh and copies each record's Enabled flag to
 * its bound actions. The pass runs on a zero-delay single-shot timer after key or mouse release,
 * focus, window activation or a clipboard change, and every 500 ms; the live instance is reachable
 * through dmActions().
 */
#include "capture/app/forms/ActionDM.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QTimer>

#include "capture/app/LumivoxAppTypes.h"
#include "capture/app/UserIntfTypes.h"
#include "capture/app/forms/ImageDM.h"
#include "capture/app/forms/kvcxActions.h"

namespace {

// Set at the end of the constructor and cleared only if it still points at the one being
// destroyed.
TdmActions* Instance = nullptr;
constexpr const char* kInfoProperty = "userActionInfo";

// Info points at a global user-action pointer read at construction, Member names the field that
// receives the action, an ImageIndex of -1 means no icon, and an empty ShortCut means none.
struct TActionRow {
  TUserActionInfo** Info;
  QAction* TdmActions::*Member;
  const char* Name;
  const char* Caption;
  const char* Category;
  int ImageIndex;
  const char* ShortCut;
};

// Several rows share one user action, e.g. the ribbon and grid export of the selection, so both
// dispatch the same record and get the same enabled state.
const TActionRow kRows[] = {
    {&uaExportAll, &TdmActions::actRibbonExportAll, "actRibbonExportAll", "All", "Ribbon", 3, ""},
    {&uaExportSelected, &TdmActions::actRibbonExportSelected, "actRibbonExportSelected", "Selected", "Ribbon", 2, ""},
    {&uaExportSelected, &TdmActions::actGridExportSelected, "actGridExportSelected", "Export Selected...", "Grid", 2, ""},
    {&uaCaptureFromClipboard, &TdmActions::actRibbonCaptureFromClipboard, "actRibbonCaptureFromClipboard", "Capture from Clipboard", "Ribbon", 8, ""},
    {&uaCaptureFromClipboard, &TdmActions::actAppMenuCaptureFromClipboard, "actAppMenuCaptureFromClipboard", "Capture from Clipboard", "", 8, ""},
    {&uaCaptureFromFile, &TdmActions::actAppMenuCaptureFromFile, "actAppMenuCaptureFromFile", "Capture from File...", "", 62, ""},
    {&uaTrayCaptureFromClipboard, &TdmActions::actTrayCaptureFromClipboard, "actTrayCaptureFromClipboard", "Capture from Clipboard", "", 8, ""},
    {&uaGoToPrevRecord, &TdmActions::actRibbonNavigatorPrev, "actRibbonNavigatorPrev", "Previous", "Ribbon", 4, ""},
    {&uaGoToNextRecord, &TdmActions::actRibbonNavigatorNext, "actRibbonNavigatorNext", "Next", "Ribbon", 5, ""},
    {&uaGoToFirstRecord, &TdmActions::actRibbonNavigatorFirst, "actRibbonNavigatorFirst", "First", "Ribbon", 6, ""},
    {&uaGoToLastRecord, &TdmActions::actRibbonNavigatorLast, "actRibbonNavigatorLast", "Last", "Ribbon", 7, ""},
    {&uaNewRecord, &TdmActions::actRibbonNavigatorNew, "actRibbonNavigatorNew", "New", "Ribbon", 13, ""},
    {&uaDeleteRecord, &TdmActions::actRibbonNavigatorDelete, "actRibbonNavigatorDelete", "Delete", "Ribbon", 14, ""},
    {&uaDeleteRecord, &TdmActions::actGridDeleteRecords, "actGridDeleteRecords", "Delete Records", "Grid", 14, ""},
    {&uaClearDataset, &TdmActions::actRibbonClearAll, "actRibbonClearAll", "Clear All", "Ribbon", 15, ""},
    {&uaShutdown, &TdmActions::actShutdown, "actShutdown", "Shut Down Lumivox", "", 16, ""},
    {&uaShowMainWindow, &TdmActions::actShowMainWindow, "actShowMainWindow", "Show Main Window", "", -1, ""},
    {&uaGetURLFromEmail, &TdmActions::actEditBoxGetURLFromEmail, "actEditBoxGetURLFromEmail", "Get URL from Email", "Edit", -1, ""},
    {&uaContextParseAgain, &TdmActions::actContextAreaReparse, "actContextAreaReparse", "Reparse from Context", "Context Area", 60, ""},
    {&uaContextCopyToName, &TdmActions::actContextAreaCopySelectionToName, "actContextAreaCopySelectionToName", "Name", "Context Area", 20, ""},
    {&uaContextCopyToTitle, &TdmActions::actContextAreaCopySelectionToTitle, "actContextAreaCopySelectionToTitle", "Title", "Context Area", 22, ""},
    {&uaContextCopyToCompany, &TdmActions::actContextAreaCopySelectionToCompany, "actContextAreaCopySelectionToCompany", "Company", "Context Area", 19, ""},
    {&uaContextCopyToDepartment, &TdmActions::actContextAreaCopySelectionToDepartment, "actContextAreaCopySelectionToDepartment", "Department", "Context Area", 57, ""},
    {&uaContextCopyToAddress, &TdmActions::actContextAreaCopySelectionToAddress, "actContextAreaCopySelectionToAddress", "Address", "Context Area", 17, ""},
    {&uaContextCopyToCity, &TdmActions::actContextAreaCopySelectionToCity, "actContextAreaCopySelectionToCity", "City", "Context Area", 18, ""},
    {&uaGridLayoutCustomize, &TdmActions::actRibbonGridLayoutCustomize, "actRibbonGridLayoutCustomize", "Customize", "Ribbon", 50, ""},
    {&uaGridLayoutOptimize, &TdmActions::actRibbonGridLayoutOptimize, "actRibbonGridLayoutOptimize", "Optimize Widths", "Ribbon", 55, ""},
    {&uaGridLayoutResetDefault, &TdmActions::actRibbonGridLayoutResetDefault, "actRibbonGridLayoutResetDefault", "Reset", "Ribbon", 52, ""},
    {&uaFillField, &TdmActions::actRibbonFillField, "actRibbonFillField", "Fill", "Ribbon", 28, ""},
    {&uaFillField, &TdmActions::actEditBoxFillField, "actEditBoxFillField", "Fill...", "Edit", 28, ""},
    {&uaFillField, &TdmActions::actAppMenuFillField, "actAppMenuFillField", "Fill Field", "", 28, ""},
    {&uaClearField, &TdmActions::actRibbonClearField, "actRibbonClearField", "Clear Field", "Ribbon", 33, ""},
    {&uaClearField, &TdmActions::actAppMenuClearField, "actAppMenuClearField", "Clear Field", "", 33, ""},
    {&uaClearField, &TdmActions::actGridClearField, "actGridClearField", "Clear Field...", "Grid", 33, ""},
    {&uaFillUserTagsField, &TdmActions::actUserTagsFillField, "actUserTagsFillField", "Fill...", "Edit", 28, ""},
    {&uaMergeRecords, &TdmActions::actRibbonMergeRecords, "actRibbonMergeRecords", "Merge", "Ribbon", 29, ""},
    {&uaMergeRecords, &TdmActions::actGridMergeRecords, "actGridMergeRecords", "Merge Records...", "Grid", 29, ""},
    {&uaFind, &TdmActions::actRibbonFind, "actRibbonFind", "Find", "Ribbon", 30, "Ctrl+F"},
    {&uaFind, &TdmActions::actAppMenuFind, "actAppMenuFind", "Find", "", 30, ""},
    {&uaFindNext, &TdmActions::actRibbonFindNext, "actRibbonFindNext", "Find Next", "Ribbon", 31, "F3"},
    {&uaFindPrevious, &TdmActions::actRibbonFindPrev, "actRibbonFindPrev", "Find Previous", "Ribbon", 32, "Shift+F3"},
    {&uaTranspose, &TdmActions::actRibbonTranspose, "actRibbonTranspose", "Transpose", "Ribbon", 34, ""},
    {&uaTranspose, &TdmActions::actGridTranspose, "actGridTranspose", "Transpose...", "Grid", 34, ""},
    {&uaOptions, &TdmActions::actOptions, "actOptions", "Lumivox Options", "", 35, "F11"},
    {&uaOptions, &TdmActions::actRibbonOptions, "actRibbonOptions", "Options", "Ribbon", 35, ""},
    {&uaSnapshotSave, &TdmActions::actRibbonSnapshotSave, "actRibbonSnapshotSave", "Save", "Ribbon", 39, ""},
    {&uaSnapshotLoad, &TdmActions::actRibbonSnapshotLoad, "actRibbonSnapshotLoad", "Load", "Ribbon", 40, ""},
    {&uaSnapshotAppend, &TdmActions::actRibbonSnapshotAppend, "actRibbonSnapshotAppend", "Append", "Ribbon", 41, ""},
    {&uaSelectAllRecords, &TdmActions::actGridSelectAllRecords, "actGridSelectAllRecords", "Select All Records", "Grid", 42, "Ctrl+A"},
    {&uaSelectAllRecords, &TdmActions::actRibbonSelectAllRecords, "actRibbonSelectAllRecords", "Select All Records", "Ribbon", 42, ""},
    {&uaInvertRecordSelection, &TdmActions::actGridInvertRecordSelection, "actGridInvertRecordSelection", "Invert Selection", "Grid", -1, "Ctrl+Alt+I"},
    {&uaNormalizerSettings, &TdmActions::actRibbonNormalizerSettings, "actRibbonNormalizerSettings", "Settings", "Ribbon", 54, ""},
    {&uaFindOnMapGoogle, &TdmActions::actRibbonFindOnMap_Google, "actRibbonFindOnMap_Google", "Google Maps", "Ribbon", 44, ""},
    {&uaFindOnMapMapQuest, &TdmActions::actRibbonFindOnMap_MapQuest, "actRibbonFindOnMap_MapQuest", "MapQuest", "Ribbon", 45, ""},
    {&uaFindOnMapYahoo, &TdmActions::actRibbonFindOnMap_Yahoo, "actRibbonFindOnMap_Yahoo", "Yahoo! Maps", "Ribbon", 46, ""},
    {&uaAddGridLayout, &TdmActions::actRibbonGridLayoutAdd, "actRibbonGridLayoutAdd", "Add", "Ribbon", 48, ""},
    {&uaManageGridLayouts, &TdmActions::actRibbonGridLayoutsManage, "actRibbonGridLayoutsManage", "Manage", "Ribbon", 47, ""},
    {&uaOptionsCustomFields, &TdmActions::actRibbonOptionsCustomFields, "actRibbonOptionsCustomFields", "Set Up Custom Fields", "Ribbon", 67, ""},
    {&uaOptionsUserTags, &TdmActions::actRibbonOptionsUserTags, "actRibbonOptionsUserTags", "Set Up Tags", "Ribbon", 66, ""},
};

}  // namespace

TdmActions* dmActions() { return Instance; }

TdmActions::TdmActions(QObject* Parent) : QObject(Parent) {
  setObjectName("dmActions");
  // The records must exist before the loop reads *row.Info.
  InitUserActions();
  TdmImages* images = GetImagesModule();
  for (const TActionRow& row : kRows) {
    auto* action = new QAction(this);
    action->setObjectName(row.Name);
    action->setText(row.Caption);
    action->setProperty("category", QString(row.Category));
    action->setProperty("imageIndex", row.ImageIndex);
    // The image index property is kept even when it is -1 and no icon is set.
    if (row.ImageIndex >= 0) action->setIcon(images->Icon(row.ImageIndex));
    if (*row.ShortCut) action->setShortcut(QKeySequence(row.ShortCut));
    connect(action, &QAction::triggered, this, [this, action] { ActionExecute(action); });
    this->*row.Member = action;
    ActionList.push_back(action);
    // Only the table's actions are bound to records; the edit actions below update themselves.
    Bind(action, *row.Info);
  }
  struct TEditRow {
    TEditAction* Action;
    const char* Name;
    const char* Caption;
    const char* ShortCut;
    int ImageIndex;
    const char* Hint;
  };
  actEditBoxUndo = new TEditUndo(this);
  actEditBoxCopy = new TEditCopy(this);
  actEditBoxPaste = new TEditPaste(this);
  actEditBoxSelectAll = new TEditSelectAll(this);
  actEditBoxCut = new TkvcxEditCut(this);
  actEditBoxClear = new TkvcxEditClear(this);
  const TEditRow edits[] = {
      {actEditBoxUndo, "actEditBoxUndo", "&Undo", "Ctrl+Z", 27, "Undo|Reverts the last action"},
      {actEditBoxCopy, "actEditBoxCopy", "&Copy", "Ctrl+C", 24, "Copy|Copies the selection and puts it on the Clipboard"},
      {actEditBoxPaste, "actEditBoxPaste", "&Paste", "Ctrl+V", 26, "Paste|Inserts Clipboard contents"},
      {actEditBoxSelectAll, "actEditBoxSelectAll", "Select &All", "Ctrl+A", -1, "Select All|Selects the entire document"},
      {actEditBoxCut, "actEditBoxCut", "Cu&t", "Ctrl+X", 25, "Cut|Cuts the selection and puts it on the Clipboard"},
      {actEditBoxClear, "actEditBoxClear", "&Delete", "Del", 23, "Delete|Erases the selection"},
  };
  for (const TEditRow& row : edits) {
    row.Action->setObjectName(row.Name);
    row.Action->setText(row.Caption);
    row.Action->setShortcut(QKeySequence(row.ShortCut));
    row.Action->setProperty("category", QString("Edit"));
    row.Action->setProperty("imageIndex", row.ImageIndex);
    if (row.ImageIndex >= 0) row.Action->setIcon(images->Icon(row.ImageIndex));
    // A hint is "short|long": the short part is the tool tip, the long one the status text.
    const QString hint = row.Hint;
    row.Action->setToolTip(hint.section('|', 0, 0));
    row.Action->setStatusTip(hint.section('|', 1));
    row.Action->setProperty("hint", hint);
    ActionList.push_back(row.Action);
  }
  // Qt has no idle pass of its own: one runs shortly after input, and a slow one catches
  // changes nobody typed (the clipboard, a capture).
  FIdleTimer = new QTimer(this);
  FIdleTimer->setSingleShot(true);
  // A zero interval fires once the current events are handled; the 500 ms poll catches changes
  // with no input.
  FIdleTimer->setInterval(0);
  connect(FIdleTimer, &QTimer::timeout, this, [this] { UpdateActions(); });
  FPollTimer = new QTimer(this);
  FPollTimer->setInterval(500);
  connect(FPollTimer, &QTimer::timeout, this, [this] { UpdateActions(); });
  FPollTimer->start();
  // Another program's copy enables the clipboard capture at once.
  if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    connect(gui->clipboard(), &QClipboard::dataChanged, this, [this] { ScheduleUpdate(); });
  // Filtering the whole application sees every widget's input.
  qApp->installEventFilter(this);
  Instance = this;
}

TdmActions::~TdmActions() {
  qApp->removeEventFilter(this);
  if (Instance == this) Instance = nullptr;
}

void TdmActions::Bind(QAction* Action, TUserActionInfo* Info) {
  // Stores the record's address as a plain pointer; the action does not own it.
  Action->setProperty(kInfoProperty, QVariant::fromValue(static_cast<void*>(Info)));
  FBound.push_back(Action);
}

TUserActionInfo* TdmActions::InfoOf(const QObject* Action) {
  if (!Action) return nullptr;
  // An unbound object has no property and answers nullptr.
  return static_cast<TUserActionInfo*>(Action->property(kInfoProperty).value<void*>());
}

QAction* TdmActions::Action(const char* Name) const {
  // First action with that object name, or nullptr.
  for (QAction* action : ActionList)
    if (action->objectName() == QLatin1String(Name)) return action;
  return nullptr;
}

// The sender may be the action, a button or any object holding a "linkedAction"; an unlinked
// sender or a record-less action throws, and with no handler nothing is done.
void TdmActions::ActionExecute(QObject* Sender) {
  QAction* action = qobject_cast<QAction*>(Sender);
  if (!action) {
    // A button or a menu item linked to an action.
    if (auto* button = qobject_cast<QAbstractButton*>(Sender)) action = button->property("linkedAction").value<QAction*>();
    if (!action && Sender) action = Sender->property("linkedAction").value<QAction*>();
  }
  if (!action) throw ELumivoxApp("Assertion failed: the sender is not linked to an action");
  TUserActionInfo* info = InfoOf(action);
  if (!info) throw ELumivoxApp("Assertion failed: the action " + action->objectName().toStdString() + " has no user action");
  if (FHandler) FHandler->Dispatch(info);
}

void TdmActions::ActionListUpdate(QAction* Action) {
  // The first action to arrive becomes the leader, and the calls for the others return, so a pass
  // refreshes states once instead of once per action.
  if (!FLeader) FLeader = Action;
  if (Action != FLeader) return;
  if (FHandler) FHandler->UpdateActionStates();
  for (QAction* bound : FBound)
    if (TUserActionInfo* info = InfoOf(bound)) bound->setEnabled(info->Enabled);
}

void TdmActions::UpdateActions() {
  for (QAction* action : ActionList) {
    // Edit actions update themselves; every other action passes through ActionListUpdate, where
    // only the leader works.
    if (auto* edit = qobject_cast<TEditAction*>(action)) edit->UpdateState();
    else ActionListUpdate(action);
  }
}

void TdmActions::ScheduleUpdate() {
  // A burst of events while the timer is pending folds into one pass.
  if (!FIdleTimer->isActive()) FIdleTimer->start();
}

bool TdmActions::eventFilter(QObject* Watched, QEvent* Event) {
  switch (Event->type()) {
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
      ScheduleUpdate();
      break;
    default:
      break;
  }
  // Events are only observed here; the base filter's answer lets them continue.
  return QObject::eventFilter(Watched, Event);
}
