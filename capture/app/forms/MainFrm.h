#pragma once
// The capture program's main window: the ribbon, the application menu, the pages of the single
// view, the grid view and the debug page, the status bar, and the one dispatcher that carries
// out every user command. The rest of the program reaches it through IMainForm, which the
// window publishes while it exists.
//
// Commands whose work belongs to other parts of the program (captures, exports, fills, finds,
// layouts, snapshots, the options dialog) have their rows in the dispatcher; those parts hand
// the window their routine with SetCommand. A command nobody has handed over shows its name,
// as an unimplemented command does.

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "capture/app/AdCycler.h"
#include "capture/app/MainFrmIntf.h"
#include "capture/app/kvrKeyHook.h"
#include "capture/app/forms/ActionDM.h"

class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class QTextCursor;
class QTimer;
class QToolButton;
class TControlManager;
class TLVcxGridDBTableView;
class TMapServiceURLBuilder;
class TMemTableModel;
class TMemTableSelectionModel;
class TScreenTipController;
class TUserActionInfo;
class TMainGridColumn;
namespace memtable {
class TMemTableLink;
}
class TMainGridLink;
class TMainGridPopupItem;
class TMainMemoControl;
class TSingleViewPanel;
class TkvcxDBEdit;
class TMainEditControl;
class QSystemTrayIcon;

// What the busy state suspends: the global hot key, while a command runs.
class IBusyKeyboardHook {
public:
  virtual ~IBusyKeyboardHook() = default;
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
};

// The window's private messages.
enum : unsigned {
  WM_LV_HOTKEY = 9218,
  WM_LV_TRAYICON = 9219,
  WM_LV_FOCUSEDFIELDUPDATE = 9221,
  WM_LV_IDLE = 9222,
  WM_LV_POSITIONUPDATE = 9223,
  WM_LV_COLUMNCLEANUP = 9224,
  WM_LV_SHOWOPTIONS = 9225,
  WM_LV_CUSTOMFIELDRELAYOUT = 9226,
  WM_LV_SKINCHANGED = 9227,
  WM_LV_USERTAGSPANEL = 9228,
  WM_LV_RIBBONBUTTONS = 9229,
  WM_LV_CREATED = 9230,
  WM_LV_CONTEXTPANEL = 9230,  // the single view's context splitter opened or closed
};

// The program's switches the window looks at.
struct TMainFormOptions {
  bool InternalDebug = false;  // "internaldebug": the "Debug" page
  bool NoTray = false;         // "notray": closing the window ends the program
  bool NoHook = false;         // "nohook": no global hot key
};

// Find, fill and transpose
class TFieldMeta;
class TFillDialogForm;
class TFindDialogForm;
class TFindState;
class TkvrRegExpr;
class TTransposeDialogForm;
// Window state, grid layouts, snapshots, recent captures, schemes and skins
class QComboBox;
class TGridLayoutList;
class TcxGridLayoutNode;
using TFieldChoice = std::pair<std::string, memtable::TField*>;

class TMainForm : public QMainWindow, public IMainForm, public IGridView, public IUserActionHandler {
  Q_OBJECT
public:
  // The main data module must exist. Actions: the actions data module, or null to make one
  // the window owns.
  explicit TMainForm(TdmActions* Actions = nullptr, TMainFormOptions Options = TMainFormOptions(), QWidget* Parent = nullptr);
  ~TMainForm() override;

  // --- IMainForm ---
  void BeginBusy() override;
  void EndBusy() override;
  // Hide keeps the window's place (position, size and state); Show puts it back there, where
  // a window manager would otherwise place the window again as a new one.
  void Hide() override;
  void Show() override;
  void BringToFront() override { raise(); }
  void ShowAndActivate() override;
  uintptr_t GetHandle() override { return static_cast<uintptr_t>(winId()); }
  bool GetVisible() override { return isVisible(); }
  void SetVisible(bool Visible) override { Visible ? Show() : Hide(); }
  IGridView* GetGridView() override { return this; }
  IWindowControl* GetDebugMemo() override;
  IGridColumn* CreateGridColumn() override;
  IWindowControl* GetSingleContextMemo() override;
  IWindowControl* GetGridContextMemo() override;
  std::string GetQuickFilters() override;
  void SetQuickFilters(std::string_view Filters) override;
  bool IsQuickFilterDown(int32_t Kind) override;
  bool AnyQuickFilterDown() override;
  std::string GetContextSelection() override;
  std::vector<std::string> GetContextLines() override;
  int32_t GetContextSelLength() override;
  std::string GetContextText() override;
  void ShowContext(IWindowControl* Memo, const TContextContent& Content) override;
  void ShowGridView() override { SelectPage(1); }
  void ShowSingleView() override { SelectPage(0); }
  int32_t GetActiveView() override;
  void SetActiveView(int32_t View) override { SelectPage(View == 1 ? 1 : 0); }
  memtable::TField* GetFocusedGridField() override;
  int32_t GetSelectedCount() override;
  memtable::TField* GetCurrentField() override { return FCurrentField; }
  void GoToFirstRecord() override;
  void GoToLastRecord() override;
  void PostFocusedFieldUpdate() override;
  void PostIdleMessage() override;
  void PostColumnCleanup() override;
  void PostPositionUpdate() override;
  void RelayoutCustomFieldsAndShow() override;
  bool ConfirmBeforeGridDelete() override { return false; }
  bool IsWebOrEmailEdit(IWindowControl* Edit, bool Flag) override;
  void ResetGridLayout() override;
  void ApplySettings(const TProgramSettings& Settings) override;
  IGridPopupItem* AddGridPopupItem() override;
  void ContextMenuPopup() override {}
  void ForwardedNotification(int32_t, int32_t, int32_t) override {}
  void Shutdown() override;
  void ContextShown() override {}
  void FocusField(memtable::TField* Field, int32_t SelStart, int32_t SelLength) override;
  void AddRecentCapture(const std::string& FileName) override;
  void RefreshUserTagsPanel() override;
  void RefreshUserTagValues() override;

  // --- IGridView ---
  void BeginUpdate() override;
  void EndUpdate() override;
  int32_t GetFocusedSelectedIndex() override;
  void FocusSelectedRecord(int32_t Index) override;
  void DeleteSelection() override;

  // --- The dispatcher ---
  void Dispatch(TUserActionInfo* Action) override;
  void UpdateActionStates() override;
  // The routine of a command another part of the program carries out; an empty one removes it.
  void SetCommand(TUserActionInfo* Action, std::function<void()> Command);
  // Routines of the program's other parts the window calls (unset: nothing happens).
  std::function<void(const std::string& FileName)> OnCaptureFile;  // the data module's file capture
  std::function<void(int32_t PageFlags)> OnShowOptions;            // the options dialog
  std::function<void()> OnShowDiagnostics;                         // Shift+F11; else the dialog
  std::function<void()> OnDevTestCapture;                          // Ctrl+Shift+9
  std::function<bool()> OnScreenCapture;                           // Ctrl+Shift+8; true on success
  std::function<void()> OnResetGridLayout;                         // the default layout snapshot
  // Whether a tray icon can bring the window back (the tray part sets it).
  std::function<bool()> HasTrayIcon;
  // The options dialog while it exists (ShowMainWindow brings it to the front).
  QWidget* OptionsDialog = nullptr;
  // Unhandled errors of the window's own event handling (Ctrl+Shift+6's test error); unset:
  // a message box shows the message.
  std::function<void(std::exception_ptr)> OnApplicationException;
  // Handlers of the private messages other parts of the program own (9221, 9224, 9225, 9226,
  // 9227, 9228); the window handles 9222, 9223 and 9229 itself, and 9230 (the context panel)
  // before a handler given here.
  std::map<unsigned, std::function<void(std::uintptr_t, std::intptr_t)>> MessageHandlers;
  // The hot key while it exists (not owned).
  IBusyKeyboardHook* KeyboardHook = nullptr;
  // Where the version for the caption comes from (the program's own by default).
  std::function<bool(int32_t& Major, int32_t& Minor, int32_t& Release, int32_t& Build)> VersionSource;

  // --- Find, fill and transpose (MainFrmFind.cpp) ---
  // Makes the find, fill and transpose dialogs, loads their recent entries, hands them their
  // handlers and field lists, and takes over the find, fill, transpose and context copy commands.
  void WireDialogs();
  void FindInGrid(bool MarkAll, int Direction);
  void FindAgain(int Direction);
  // Mode: false fill, true clear; Kind 1 proposes every record.
  void FillFieldCommand(bool Clear, memtable::TField* Field, int Kind);
  void Transpose();
  void TransposeMove(int Direction);
  TFindDialogForm* FindDialog = nullptr;
  TFillDialogForm* FillDialog = nullptr;
  TTransposeDialogForm* TransposeDialog = nullptr;
  // The search is running.
  bool Searching = false;
  memtable::TField* LastFilledField() const { return FLastFilledField; }

private:
  friend class TMainGridSearchView;
  std::vector<TFieldChoice> AvailableFieldChoices(bool TFieldMeta::* Flag);
  std::shared_ptr<TFindState> FFindState;
  std::vector<memtable::TField*> FFindFields;
  memtable::TField* FFindHitField = nullptr;
  std::shared_ptr<TkvrRegExpr> FFindRegExpr;
  memtable::TField* FLastFilledField = nullptr;

public:

  // --- Views, navigation, records ---
  void SelectPage(int Index);
  void GoToPrevRecord();
  void GoToNextRecord();
  void UpdateRecordPosition();
  void UpdateSelectionStatus();
  void UpdateRibbonButtons();
  void NewRecord();
  void DeleteRecord();
  void ClearAllRecords();
  void SelectAllRecords();
  void InvertRecordSelection();
  void CaptureFromFile();
  void FindOnMap(const TMapServiceURLBuilder* Builder);
  void BuildCaption();
  // The window's keys; true when the key was consumed.
  bool FormKeyDown(int Key, Qt::KeyboardModifiers Modifiers);
  // Shows a message box; tests find it as a modal QMessageBox.
  void ShowMessage(const std::string& Text);
  // The busy state's depth.
  int BusyCount() const { return FBusyCount; }
  bool IsShuttingDown = false;
  // The exit writes the auto-save snapshot and marks it for the next start even with
  // "auto_save" off; every way out of the program sets it.
  bool SaveOnExit = false;
  bool OptionsOpen = false;
  bool Creating = false;
  int CustomFieldDisplayMode = 4;
  int ActivePageIndex = 0;
  // Venue edit boxes of the single view, visible and all (the field panel tells).
  std::function<void(int& Visible, int& Total)> CountVenueBoxes;
  // The status bar's panel texts.
  QString StatusPanelText(int Panel) const;
  TdmActions* Actions() const { return FActions; }

  // --- Controls (object names as their names) ---
  QTabWidget* Ribbon = nullptr;
  QToolButton* btnApplicationMenu = nullptr;
  QMenu* ApplicationMenu = nullptr;
  QTabWidget* pcMain = nullptr;
  QWidget* tsSingleView = nullptr;
  QWidget* tsGridView = nullptr;
  QWidget* tsDebug = nullptr;
  QWidget* pnlSingleViewFields = nullptr;  // the field panel's host
  QPlainTextEdit* memGridContext = nullptr;
  QPlainTextEdit* memDebug = nullptr;
  QSplitter* splGrid = nullptr;
  QWidget* MainGrid = nullptr;
  TLVcxGridDBTableView* MainGridView = nullptr;
  TMemTableModel* GridModel = nullptr;
  TMemTableSelectionModel* GridSelection = nullptr;
  QMenu* popGrid = nullptr;
  QMenu* popCell = nullptr;
  QToolButton* bbtnSingleView = nullptr;
  QToolButton* bbtnGridView = nullptr;
  QToolButton* bbtnFilterName = nullptr;
  QToolButton* bbtnFilterCompany = nullptr;
  QToolButton* bbtnFilterTitle = nullptr;
  QToolButton* bbtnFilterAddress = nullptr;
  QToolButton* bbtnFilterPhone = nullptr;
  QToolButton* bbtnFilterCity = nullptr;
  QToolButton* bbtnVenuesAll = nullptr;
  QToolButton* bbtnVenuesSome = nullptr;
  QToolButton* bbtnVenuesNone = nullptr;
  QToolButton* bbtnCustomFieldsAll = nullptr;
  QToolButton* bbtnCustomFieldsSome = nullptr;
  QToolButton* bbtnCustomFieldsNone = nullptr;
  QToolButton* bbtnLabelsEnabled = nullptr;
  QToolButton* bbtnUserTagsPanelVisible = nullptr;
  QToolButton* bbtnOverwriteMode = nullptr;
  QToolButton* bbtnAppendMode = nullptr;
  QLabel* sbPanel0 = nullptr;
  QLabel* sbPanel1 = nullptr;
  TScreenTipController* ScreenTips = nullptr;
  // The single view's edit boxes with their screen tips (the field panel fills it).
  TControlManager* EditRegistry() const { return FEditRegistry.get(); }

protected:
  void closeEvent(QCloseEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  bool event(QEvent* Event) override;
  // The window, frame and all, within the screen's work area.
  void FitFrameToScreen();
  bool FFrameFitPending = false;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  friend class TMainGridLink;
  friend class TMainGridColumn;
  void FormCreate();
  void FormDestroy();
  void CreateControls();
  void CreateRibbon();
  void CreateQuickFilters();
  void SetBusy(bool Busy);
  void RunCommand(TUserActionInfo* Action);
  void OnMessage(unsigned Message, std::uintptr_t WParam, std::intptr_t LParam, bool& Handled);
  // The cursor of the context memo of the active view.
  QTextCursor ActiveContextCursor() const;
  memtable::TMemTable& Table() const;
  void SyncGridToTable();
  void GridCurrentChanged();
  void RebuildGridColumns();
  void SelectFocusedGridRecordOnly();
  void FocusGridRow(int Row);

  TdmActions* FActions;
  std::unique_ptr<TdmActions> FOwnActions;
  TMainFormOptions FOptions;
  int FBusyCount = 0;
  int FKeyCounter = 0;
  int FHookId = 0;
  int FGridUpdate = 0;
  bool FSyncing = false;
  bool FEnteringEdit = false;
  memtable::TField* FCurrentField = nullptr;
  std::vector<std::pair<TUserActionInfo*, std::function<void()>>> FDispatchTable;
  std::map<TUserActionInfo*, std::function<void()>> FCommands;
  // Quick filters in list order: name and button.
  std::vector<std::pair<std::string, QToolButton*>> FQuickFilters;
  std::vector<std::unique_ptr<TMainGridColumn>> FColumns;
  std::vector<std::unique_ptr<TMainGridPopupItem>> FPopupItems;
  std::unique_ptr<TMainMemoControl> FSingleMemo, FGridMemo, FDebugMemo;
  std::unique_ptr<TMainGridLink> FGridLink;
  std::unique_ptr<TControlManager> FEditRegistry;

  // --- The single view's field panel ---
public:
  // The panel on the "Single View" page; null only after the window has begun to go.
  TSingleViewPanel* SingleViewPanel() const { return FSingleViewPanel; }
  bool IsSingleViewActive() { return GetActiveView() == 0; }
  // The handle under which an edit box of the single view goes to the rest of the program.
  IWindowControl* GetEditControl(TkvcxDBEdit* Edit);
  // The hot key's letter code as the settings hold it ("hot_key"); the hot-key part applies it.
  std::function<void(int Letter)> OnApplyHotKeyLetter;

private:
  void CreateSingleViewPanel();
  void FinishSingleViewPanel();
  void DestroySingleViewPanel();
  void SyncSingleViewRibbon();
  void SingleViewFieldEntered(memtable::TField* Field);
  int GridColumnOfField(const memtable::TField* Field) const;
  TSingleViewPanel* FSingleViewPanel = nullptr;
  std::map<TkvcxDBEdit*, std::unique_ptr<TMainEditControl>> FEditControls;

  // --- The options dialog (MainFrmOptions.cpp) ---
public:
  // Makes the options dialog (once; the window owns it) over the style module's skins and
  // the data module's custom fields, and takes over the window's options hook.
  void CreateOptionsForm(class TdmStyle* Style);
  // The modal options dialog on the page of the flags (1 custom fields, 2 normaliser, 4 user
  // tags, none the first page); after OK the changes are applied to the running program.
  void ShowOptions(int32_t PageFlags);
  class TOptionsForm* OptionsForm() const { return FOptionsForm; }
  // The window's routines that the options dialog's OK and Cancel reach; CreateOptionsForm sets
  // them to ApplySkin, ClearRecentCaptures and FillNormalizerSchemes (tests may wrap them).
  std::function<void(const std::string& SkinName)> OnApplySkin;  // the theme's ApplySkin
  std::function<void()> OnClearRecentCaptures;                   // the recent-captures pane
  std::function<void()> OnFillNormalizerSchemes;                 // the ribbon's scheme combo

private:
  class TOptionsForm* FOptionsForm = nullptr;
  class TdmStyle* FOptionsStyle = nullptr;

  // --- Window state, grid layouts, snapshots, recent captures, schemes and skins
  //     (MainFrmState.cpp) ---
public:
  // The window's size and view, the context memo's place, the skin, the recent captures, the
  // bar and grid layouts; run while the window is made and while it goes.
  void RestoreWindowState();
  void StoreWindowState();
  // Start-up, once the forms exist: the list of the last run (its recovery snapshot when it
  // never reached its exit, else the auto-save or suspended snapshot) and its preprocessor
  // script.
  void LoadPreviousContacts();
  // The exit's auto-save snapshot (when "auto_save" is on or the SaveOnExit flag is set, which
  // every way out sets) and the preprocessor script; nothing before LoadPreviousContacts ran.
  void SaveOnExitFiles();
  // Whatever "auto_save" says, the program's own recovery snapshot is written soon after the
  // contacts change (rows come or go, a row's values are posted), once for a burst of changes,
  // so that a run that dies loses no more than the change in progress. It starts once
  // LoadPreviousContacts has read the last run's list.
  void ScheduleAutoSave();
  // The recent captures of the application menu, top first.
  std::vector<std::string> RecentCaptureNames() const;
  void RecentCaptureClick(const std::string& FileName);
  void StoreRecentCaptures();
  void ClearRecentCaptures();
  // The grid layout commands and the gallery (item 0 "Default", then the saved layouts).
  void GridLayoutCustomize();
  void GridLayoutOptimize();
  void GridLayoutResetDefault();
  void AddGridLayout();
  void ManageGridLayouts();
  void FillGridLayoutGallery();
  void GridLayoutGalleryClick(int Index);
  void SnapshotSave();
  void SnapshotLoad(bool Append);
  // Refills "Schemes" from the normaliser settings and selects the active scheme (the options
  // dialog calls it after it closes).
  void FillNormalizerSchemes();
  void NormalizerSchemeChange(int Index);
  // Activates a skin of the style module by name.
  void ApplySkin(const std::string& Name);
  TGridLayoutList* GridLayouts() const { return FGridLayouts.get(); }
  TcxGridLayoutNode* DefaultGridLayout() const { return FDefaultGridLayout.get(); }
  // The ribbon's colour scheme, set from the active skin.
  std::string RibbonColorScheme;
  // The layout name prompt and the layout manager; the dialogs of GridLayoutManageFrm unless
  // set otherwise.
  std::function<bool(std::string& Name)> OnPromptGridLayoutName;
  std::function<void(TGridLayoutList& List)> OnManageGridLayouts;
  QComboBox* cbNormalizerScheme = nullptr;
  QComboBox* cbSkin = nullptr;
  QToolButton* btnGridLayouts = nullptr;
  QMenu* rgiGridLayouts = nullptr;
  QMenu* mnuRecentCaptures = nullptr;

private:
  void CreateWindowStateControls();
  void InitWindowState();
  void DoneWindowState();
  void FillSkinCombo();
  void SkinChangedMessage();
  void SyncGridColumnsFromView();
  void RestoreBarLayout(const std::string& FileName);
  void StoreBarLayout(const std::string& FileName);
  std::unique_ptr<TGridLayoutList> FGridLayouts;
  std::unique_ptr<TcxGridLayoutNode> FDefaultGridLayout;
  bool FFillingSchemes = false;
  // The context memos' places read at the start, kept for a page that is not showing at the
  // exit (a hidden page has no layout of its own).
  // Where the window was when Hide took it off the screen.
  struct THiddenPlace {
    bool Kept = false;
    QRect Geometry;
    Qt::WindowStates State;
  } FHiddenPlace;
  std::map<std::string, int> FRestoredContextPlaces;
  void AutoSaveNow();
  std::shared_ptr<memtable::TMemTableLink> FAutoSaveLink;
  QTimer* FAutoSaveTimer = nullptr;
  bool FAutoSaveStarted = false;
  bool FAutoSaveFailed = false;
  bool FPreviousContactsLoaded = false;

  // --- Window messages, hot key, tray icon and session end (MainFrmTray.cpp) ---
public:
  // Start-up, once every form exists: the hot key (unless "nohook"), then the tray icon.
  void SetUpHotKeyAndTray();
  // Ctrl+C twice posts 9218 to this window, then the "hot_key" setting's letter applies.
  void SetUpHotKey();
  // The pair becomes Ctrl+C, then Ctrl+Letter; a code outside 65..90 is 67 ("C", tapped twice).
  void SetHotKeyLetter(int Letter);
  int HotKeyLetter() const { return FHotKeyLetter; }
  void AddTrayIcon();
  void RemoveTrayIcon();
  // Message 9218: the clipboard capture; refused while the options dialog is open, and nothing
  // when the clipboard holds a copy made in this program's own windows.
  void HotKeyCapture();
  // Message 9219: 513 (left button) shows the window, 516 (right button) pops up popTray.
  void TrayClick(std::intptr_t MouseMessage);
  // The error of a capture that ran on its own thread: one that found no contact is told in
  // the status area (the list stays as it was), any other in a message.
  void ShowCaptureFailure(std::exception_ptr Error);
  // Message 9224: unused custom-slot columns hidden, columns without a field freed.
  void GridColumnCleanup();
  // The session ends (the session manager's commit-data request, SIGTERM): the window's exit
  // path runs, then the program ends.
  void SessionEnd();
  TCtrlBasedGlobalKeyboardHook* HotKeyHook() const { return FHotKeyHook.get(); }
  QSystemTrayIcon* TrayIcon() const { return FTrayIcon; }
  bool TrayIconAdded() const { return FTrayIconAdded; }
  // The tray icon's menu.
  QMenu* popTray = nullptr;
  // Ends the program's message loop once the window has closed for good: the application's
  // quit, queued, unless replaced.
  std::function<void()> OnEndProgram;
  // The bottom branding panel: the logo and the advertisement panel the cycler drives.
  QWidget* pnlBranding = nullptr;
  QLabel* imgLogo = nullptr;
  QWidget* pnlAdvertisement = nullptr;
  TAdCycler* AdCycler() const { return FAdCycler.get(); }
  bool AdvertisementPanelActive() const { return FAdPanelActive; }

protected:
  void changeEvent(QEvent* Event) override;

private:
  void CreateWindowMessageHandlers();
  void CreateBrandingPanel();
  void DestroyHotKeyAndTray();
  bool WindowProc(unsigned Message, std::uintptr_t WParam, std::intptr_t LParam);
  void RunGuarded(const std::function<void()>& Body);
  void FreeUnboundGridColumns();  // MainFrm.cpp, where the columns are complete
  std::unique_ptr<TCtrlBasedGlobalKeyboardHook> FHotKeyHook;
  std::unique_ptr<IBusyKeyboardHook> FBusyHotKey;
  QSystemTrayIcon* FTrayIcon = nullptr;
  bool FTrayIconAdded = false;
  int FHotKeyLetter = 67;
  int FWindowProcHookId = 0;
  bool FSessionEnding = false;
  std::unique_ptr<TAdCycler> FAdCycler;
  bool FAdPanelActive = false;
};
