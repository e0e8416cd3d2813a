/*
 * Builds and runs the capture program's main window: a ribbon of action groups, tabs for the
 * single view, the grid view over the contacts table and a debug memo, and a two-panel status bar.
 * User actions arrive through FActions, and Dispatch routes them through FDispatchTable, either to
 * a method here or, through RunCommand, to a command another part registered with SetCommand. The
 * grid and the table follow each other: table scrolls call SyncGridToTable, grid focus changes
 * call GridCurrentChanged, and FSyncing stops each from echoing the other. Much work is deferred
 * by posting WM_LV_ messages, which OnMessage answers or passes to MessageHandlers. dmMain must
 * exist before construction, and FormDestroy undoes the hook, links and registrations.
 */
#include "capture/app/forms/MainFrm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "capture/app/LumivoxAppTypes.h"
#include "capture/app/LumivoxPrompt.h"
#include "capture/app/MainDM.h"
#include "capture/app/ProgramSettings.h"
#include "capture/app/SingleViewSupport.h"
#include "capture/app/UserIntfTypes.h"
#include "capture/app/forms/AlertFrm.h"
#include "capture/app/forms/DialogsDM.h"
#include "capture/app/forms/DiagnosticsFrm.h"
#include "capture/app/forms/ImageDM.h"
#include "capture/app/forms/kvcxActions.h"
#include "capture/app/forms/kvrRibbonGroups.h"
#include "capture/app/forms/ScreenTipSupport.h"
#include "capture/app/forms/SingleViewPanel.h"
#include "capture/app/forms/lvcxGrid.h"
#include "capture/app/GridLayouts.h"
#include "capture/app/forms/zancxGridLayouts.h"
#include "capture/mapservices/Tova_MapServices.h"
#include "components/records/VersionInfo.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/process/kvrSysUtils.h"
#include "platform/ansicase.h"
#include "platform/mainthread.h"
#include "ui/kvrMemTableModel.h"
#include "ui/uiStrings.h"

// Thrown on purpose by the Ctrl+Shift+6 key sequence in FormKeyDown.
VELMORA_EXCEPTION(ETestBugReporting, Exception);

// A memo of the window, as other units hand it back.
class TMainMemoControl : public IWindowControl {
public:
  // Exactly one of the two pointers is set, depending on which constructor made the wrapper;
  // ShowContext checks RichMemo first.
  explicit TMainMemoControl(QPlainTextEdit* AMemo) : Memo(AMemo) {}
  explicit TMainMemoControl(QTextEdit* AMemo) : RichMemo(AMemo) {}
  QPlainTextEdit* Memo = nullptr;
  QTextEdit* RichMemo = nullptr;  // the single view's context memo
};

// A column of the grid view: a field of the contacts table shown as text.
class TMainGridColumn : public IGridColumn {
public:
  explicit TMainGridColumn(TMainForm& Form) : FForm(Form) {}
  // Each setter that affects the display calls Changed, which rebuilds every grid column, so
  // setting several properties in turn rebuilds several times.
  void SetCaption(std::string_view Value) override {
    Caption = Value;
    Changed();
  }
  void SetChooserAvailable(bool Value) override {
    ChooserAvailable = Value;
    Changed();
  }
  void SetVisible(bool Value) override {
    Visible = Value;
    Changed();
  }
  // The name is not used by RebuildGridColumns, so changing it triggers no rebuild.
  void SetName(std::string_view Value) override { Name = Value; }
  void SetTag(int32_t Value) override {
    Tag = Value;
    Changed();
  }
  // Filtering and memo-editor settings are accepted and ignored by this grid.
  void SetFiltering(bool) override {}
  void SetField(memtable::TField* Value) override {
    Field = Value;
    Changed();
  }
  void SetMemoEditor(bool, bool, bool) override {}
  void Changed() { FForm.RebuildGridColumns(); }

  std::string Caption, Name;
  bool ChooserAvailable = true, Visible = true;
  int32_t Tag = 0;
  memtable::TField* Field = nullptr;

private:
  TMainForm& FForm;
};

class TMainGridPopupItem : public IGridPopupItem {
public:
  explicit TMainGridPopupItem(QAction* AAction) : Action(AAction) {}
  void SetCaption(std::string_view Caption) override { Action->setText(ToQString(Caption)); }
  void SetVisible(bool Visible) override { Action->setVisible(Visible); }
  void SetOnClick(std::function<void()> OnClick) override {
    // All earlier handlers of the action are dropped, so only the latest OnClick runs.
    QObject::disconnect(Action, &QAction::triggered, nullptr, nullptr);
    QObject::connect(Action, &QAction::triggered, [OnClick] {
      if (OnClick) OnClick();
    });
  }
  void SetHint(std::string_view Hint) override {
    Action->setToolTip(ToQString(Hint));
    Action->setStatusTip(ToQString(Hint));
  }
  void SetImageIndex(int32_t Index) override {
    if (TdmImages* images = GetImagesModule()) Action->setIcon(images->Icon(Index));
  }
  void SetBeginGroup(bool BeginGroup) override {
    // A separator can only be inserted into a menu, so actions whose parent is not a QMenu ignore
    // grouping.
    auto* menu = qobject_cast<QMenu*>(Action->parent());
    if (!menu) return;
    // Repeated calls with the same value do nothing, so at most one separator precedes the action.
    if (BeginGroup && !Separator) {
      Separator = new QAction(menu);
      Separator->setSeparator(true);
      // The separator is inserted just before the action, so the group begins with it.
      menu->insertAction(Action, Separator);
    } else if (!BeginGroup && Separator) {
      delete Separator;
      Separator = nullptr;
    }
  }
  void SetEnabled(bool Enabled) override { Action->setEnabled(Enabled); }
  bool GetEnabled() override { return Action->isEnabled(); }
  void SetOnUpdate(std::function<bool()> OnUpdate) override {
    // The earlier update connection goes first, so changing OnUpdate never leaves two updaters
    // running.
    QObject::disconnect(UpdateConnection);
    auto* menu = qobject_cast<QMenu*>(Action->parent());
    if (!menu || !OnUpdate) return;
    QAction* action = Action;
    // The enabled state is evaluated again each time the menu is about to open; with the action as
    // context, the connection ends when the action is deleted.
    UpdateConnection = QObject::connect(menu, &QMenu::aboutToShow, Action, [action, OnUpdate] { action->setEnabled(OnUpdate()); });
    // The state is also set at once, so the action is right before the menu is ever opened.
    Action->setEnabled(OnUpdate());
  }
  void Remove() override {
    QObject::disconnect(UpdateConnection);
    delete Separator;
    Separator = nullptr;
    // The action and separator belong to the menu but are deleted here, which removes them from
    // it.
    delete Action;
    Action = nullptr;
    // OnRemove erases the owning pointer and so destroys this object; nothing may touch members
    // after this call.
    if (OnRemove) OnRemove(this);
  }
  QAction* Action;
  QAction* Separator = nullptr;
  QMetaObject::Connection UpdateConnection;
  std::function<void(TMainGridPopupItem*)> OnRemove;
};

// The grid follows the table's cursor.
class TMainGridLink : public memtable::TMemTableLink {
public:
  explicit TMainGridLink(TMainForm& Form) : FForm(Form) {}
  // Every move of the table's cursor brings the grid's focus to the same record.
  void DataSetScrolled() override { FForm.SyncGridToTable(); }

private:
  TMainForm& FForm;
};

namespace {

// Cell editors: the cell menu, Ctrl+Delete deletes like the grid does.
class TMainCellDelegate : public QStyledItemDelegate {
public:
  TMainCellDelegate(TMainForm& Form) : QStyledItemDelegate(&Form), FForm(Form) {}
  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(Parent, Option, Index);
    if (editor) {
      // The editor's own context menu is replaced by popCell, so cell editing offers the window's
      // edit actions.
      editor->setContextMenuPolicy(Qt::CustomContextMenu);
      TMainForm* form = &FForm;
      QObject::connect(editor, &QWidget::customContextMenuRequested, editor,
                       [form, editor](const QPoint& pos) { form->popCell->popup(editor->mapToGlobal(pos)); });
    }
    return editor;
  }

private:
  TMainForm& FForm;
};

// The second part runs also when the first fails.
void RunThenAlways(const std::function<void()>& Body, const std::function<void()>& Always) {
  try {
    Body();
  } catch (...) {
    Always();
    throw;
  }
  Always();
}

bool ContainsText(const std::vector<std::string>& List, const std::string& Name) {
  // Names compare without regard to case, so "mustHaveCity" matches "MustHaveCity".
  return std::any_of(List.begin(), List.end(), [&](const std::string& s) { return AnsiSameText(s, Name); });
}

}  // namespace

// An edit box of the single view as the rest of the program holds it.
class TMainEditControl : public IWindowControl {
public:
  explicit TMainEditControl(TkvcxDBEdit* AEdit) : Edit(AEdit) {}
  TkvcxDBEdit* Edit;
};

// ---------------------------------------------------------------------------------------------
// Creation and destruction

TMainForm::TMainForm(TdmActions* Actions, TMainFormOptions Options, QWidget* Parent)
    : QMainWindow(Parent), FActions(Actions ? Actions : dmActions()), FOptions(Options) {
  // The window cannot work without the main data module, so construction stops here before any
  // control is built.
  if (!dmMain) throw ELumivoxApp("Assertion failed: the main data module does not exist");
  // When neither the caller nor dmActions() supplies actions, the window makes and owns its own
  // set.
  if (!FActions) {
    FOwnActions = std::make_unique<TdmActions>();
    FActions = FOwnActions.get();
  }
  setObjectName("MainForm");
  // The version comes from the program's version resource unless VersionSource is replaced before
  // BuildCaption runs.
  VersionSource = [](int32_t& Major, int32_t& Minor, int32_t& Release, int32_t& Build) {
    return GetProgramVersionParts(Major, Minor, Release, Build);
  };
  // The controls must exist first, since FormCreate fills columns, ribbon and panels that
  // CreateControls made.
  CreateControls();
  FormCreate();
}

TMainForm::~TMainForm() { FormDestroy(); }

void TMainForm::CreateControls() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  setCentralWidget(central);

  CreateRibbon();
  layout->addWidget(Ribbon);

  pcMain = new QTabWidget(central);
  pcMain->setObjectName("pcMain");
  layout->addWidget(pcMain, 1);

  tsSingleView = new QWidget;
  tsSingleView->setObjectName("tsSingleView");
  auto* single = new QVBoxLayout(tsSingleView);
  // The field panel brings its own context memo and tag panel.
  pnlSingleViewFields = new QWidget(tsSingleView);
  pnlSingleViewFields->setObjectName("pnlSingleViewFields");
  // The field panel fills the whole single-view tab.
  single->addWidget(pnlSingleViewFields, 1);
  pcMain->addTab(tsSingleView, "Single View");

  tsGridView = new QWidget;
  tsGridView->setObjectName("tsGridView");
  auto* gridLayout = new QVBoxLayout(tsGridView);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  splGrid = new QSplitter(Qt::Vertical, tsGridView);
  splGrid->setObjectName("splGrid");
  // The grid view sits in its own container so the splitter holds it and the context memo as two
  // panes.
  MainGrid = new QWidget(splGrid);
  MainGrid->setObjectName("MainGrid");
  auto* inner = new QVBoxLayout(MainGrid);
  inner->setContentsMargins(0, 0, 0, 0);
  MainGridView = new TLVcxGridDBTableView(MainGrid);
  MainGridView->setObjectName("MainGridView");
  inner->addWidget(MainGridView);
  memGridContext = new QPlainTextEdit(splGrid);
  memGridContext->setObjectName("memGridContext");
  // The grid's context memo only displays text; it is not edited in place.
  memGridContext->setReadOnly(true);
  splGrid->addWidget(MainGrid);
  splGrid->addWidget(memGridContext);
  // The grid gets four parts of the height for each part of the memo.
  splGrid->setStretchFactor(0, 4);
  splGrid->setStretchFactor(1, 1);
  gridLayout->addWidget(splGrid);
  pcMain->addTab(tsGridView, "Grid View");

  tsDebug = new QWidget;
  tsDebug->setObjectName("tsDebug");
  auto* debug = new QVBoxLayout(tsDebug);
  memDebug = new QPlainTextEdit(tsDebug);
  memDebug->setObjectName("memDebug");
  debug->addWidget(memDebug);
  pcMain->addTab(tsDebug, "Debug");

  // Other units receive the memos only as IWindowControl wrappers, which ShowContext later
  // unwraps.
  FGridMemo = std::make_unique<TMainMemoControl>(memGridContext);
  FDebugMemo = std::make_unique<TMainMemoControl>(memDebug);
  CreateSingleViewPanel();
  // The single view's memo lives in the panel, so its wrapper can only be made after
  // CreateSingleViewPanel.
  FSingleMemo = std::make_unique<TMainMemoControl>(FSingleViewPanel->memContext);

  // The grid over the contacts table: keyed by the record, several records selected at once,
  // no deleting through the grid's own keys, columns as wide as the view, silver lines.
  GridModel = new TMemTableModel(&dmMain->tblContacts, this);
  GridModel->SetEditable(true);
  // A failed cell edit is shown as a message instead of escaping from the model.
  GridModel->OnEditError = [this](const std::exception& e) { ShowMessage(e.what()); };
  MainGridView->setModel(GridModel);
  // The selection model tracks selected records by bookmark, which GetSelectedCount,
  // DeleteSelection and the selected-index methods read.
  GridSelection = new TMemTableSelectionModel(GridModel, this);
  MainGridView->setSelectionModel(GridSelection);
  MainGridView->setSelectionBehavior(QAbstractItemView::SelectRows);
  MainGridView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  MainGridView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  MainGridView->horizontalHeader()->setSectionsMovable(true);
  MainGridView->setStyleSheet("QTableView { gridline-color: silver; }");
  MainGridView->setItemDelegate(new TMainCellDelegate(*this));
  MainGridView->setContextMenuPolicy(Qt::CustomContextMenu);
  // A right-click anywhere in the grid opens popGrid at the mouse position.
  connect(MainGridView, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { popGrid->popup(MainGridView->viewport()->mapToGlobal(pos)); });
  connect(GridSelection, &TMemTableSelectionModel::SelectedRecordsChanged, this, [this] { UpdateSelectionStatus(); });
  // A focus change in the grid moves the table's cursor through GridCurrentChanged.
  connect(GridSelection, &QItemSelectionModel::currentChanged, this, [this] { GridCurrentChanged(); });
  connect(GridModel, &QAbstractItemModel::modelReset, this, [this] {
    // After a reset the grid's focus is put back on the table's current record and the selection
    // count is refreshed.
    SyncGridToTable();
    UpdateSelectionStatus();
  });
  // Reordering columns posts an update of the focused field instead of handling it now.
  connect(MainGridView->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] { PostFocusedFieldUpdate(); });
  connect(MainGridView->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { PostPositionUpdate(); });
  connect(MainGridView, &QAbstractItemView::doubleClicked, this, [this] {
    // A double-click opens a memo collapsed below 33 pixels: with a page 500 high, the sizes
    // become 463 and 33, with 4 pixels for the handle.
    if (memGridContext->height() < 33) {
      const int page = tsGridView->height();
      splGrid->setHandleWidth(4);
      splGrid->setSizes({std::max(0, page - 37), 33});
    }
  });
  FGridLink = std::make_unique<TMainGridLink>(*this);
  // The link makes the table call DataSetScrolled on each cursor move; FormDestroy removes it
  // again.
  dmMain->tblContacts.AddLink(FGridLink.get());

  popGrid = new QMenu(this);
  popGrid->setObjectName("popGrid");
  // popGrid starts with the grid's own record commands; AddGridPopupItem appends more later.
  for (QAction* action : {FActions->actGridExportSelected, FActions->actGridDeleteRecords, FActions->actGridClearField,
                          FActions->actGridMergeRecords, FActions->actGridTranspose, FActions->actGridSelectAllRecords,
                          FActions->actGridInvertRecordSelection})
    popGrid->addAction(action);
  popCell = new QMenu(this);
  popCell->setObjectName("popCell");
  for (QAction* action : {static_cast<QAction*>(FActions->actEditBoxUndo), static_cast<QAction*>(FActions->actEditBoxCut),
                          static_cast<QAction*>(FActions->actEditBoxCopy), static_cast<QAction*>(FActions->actEditBoxPaste),
                          static_cast<QAction*>(FActions->actEditBoxClear), static_cast<QAction*>(FActions->actEditBoxSelectAll)})
    popCell->addAction(action);
  // The edit actions' states are refreshed just before the cell menu opens.
  connect(popCell, &QMenu::aboutToShow, FActions, [this] { FActions->UpdateActions(); });

  statusBar()->setObjectName("sbMain");
  sbPanel0 = new QLabel(this);
  sbPanel0->setObjectName("sbPanel0");
  sbPanel0->setMinimumWidth(80);
  sbPanel1 = new QLabel(this);
  sbPanel1->setObjectName("sbPanel1");
  statusBar()->addWidget(sbPanel0);
  statusBar()->addWidget(sbPanel1, 1);

  // Shortcuts of the bound actions work anywhere in the window.
  for (QAction* action : FActions->BoundActions()) addAction(action);

  connect(pcMain, &QTabWidget::currentChanged, this, [this](int index) {
    // FSyncing is set while SelectPage switches tabs itself, so only a tab the user picks, and
    // only one that differs from ActivePageIndex, goes through SelectPage again.
    if (!FSyncing && index != ActivePageIndex) SelectPage(index);
  });
  // The filter is installed on the whole application because key presses go to the focused child;
  // eventFilter keeps only those from this window.
  qApp->installEventFilter(this);
  resize(1000, 700);
  CreateWindowStateControls();
}

void TMainForm::CreateRibbon() {
  Ribbon = new QTabWidget(this);
  Ribbon->setObjectName("Ribbon");
  // As high as its tallest tab needs, never more.
  Ribbon->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  auto tab = [this](const char* name, const char* caption) {
    auto* bar = new QToolBar(Ribbon);
    bar->setObjectName(name);
    Ribbon->addTab(bar, caption);
    // Groups collapse as the bar narrows, keeping each tab within the window's width.
    KeepRibbonGroupsFitted(bar);
    return bar;
  };
  // A tab's commands stand in groups; the lesser ones small, three to a column, so that a
  // window of the default width shows every command of the tab. A narrower window collapses
  // the groups from the right to one drop-down button each.
  auto group = [](QToolBar* bar, const char* name, const char* caption, TkvrRibbonGroup::TKind kind,
                  std::initializer_list<QAction*> actions) {
    // A group holds actions, so its buttons follow the actions' enabled and checked states.
    auto* g = new TkvrRibbonGroup(name, caption, kind, bar);
    for (QAction* action : actions) g->AddAction(action);
    AddRibbonGroup(bar, g);
    return g;
  };
  using G = TkvrRibbonGroup;
  TdmActions& a = *FActions;
  QToolBar* home = tab("rtHome", "Home");
  group(home, "grpCapture", "Capture", G::Large, {a.actRibbonCaptureFromClipboard});
  group(home, "grpExport", "Export", G::Large, {a.actRibbonExportAll, a.actRibbonExportSelected});
  group(home, "grpNavigator", "Records", G::Small,
        {a.actRibbonNavigatorFirst, a.actRibbonNavigatorPrev, a.actRibbonNavigatorNext, a.actRibbonNavigatorLast,
         a.actRibbonNavigatorNew, a.actRibbonNavigatorDelete, a.actRibbonClearAll, a.actRibbonSelectAllRecords});
  group(home, "grpEditing", "Editing", G::Small,
        {a.actRibbonFillField, a.actRibbonClearField, a.actRibbonTranspose, a.actRibbonMergeRecords,
         a.actRibbonFind, a.actRibbonFindNext, a.actRibbonFindPrev});

  QToolBar* view = tab("rtView", "View");
  auto buttons = [view](const char* name, const char* caption) {
    auto* g = new TkvrRibbonGroup(name, caption, G::Large, view);
    AddRibbonGroup(view, g);
    return g;
  };
  // The View tab's buttons are checkable toggles rather than actions; their states are set by
  // UpdateRibbonButtons and the panel's actions.
  G* views = buttons("grpViews", "Views");
  bbtnSingleView = views->AddButton("bbtnSingleView", "Single View", true);
  bbtnGridView = views->AddButton("bbtnGridView", "Grid View", true);
  // Each view button switches the view and then re-checks both buttons, so exactly one of them
  // stays down.
  connect(bbtnSingleView, &QToolButton::clicked, this, [this] {
    ShowSingleView();
    UpdateRibbonButtons();
  });
  connect(bbtnGridView, &QToolButton::clicked, this, [this] {
    ShowGridView();
    UpdateRibbonButtons();
  });
  G* filters = buttons("grpQuickFilters", "Quick Filters");
  bbtnFilterName = filters->AddButton("bbtnFilterName", "Name", true);
  bbtnFilterCompany = filters->AddButton("bbtnFilterCompany", "Company", true);
  bbtnFilterTitle = filters->AddButton("bbtnFilterTitle", "Title", true);
  bbtnFilterAddress = filters->AddButton("bbtnFilterAddress", "Address", true);
  bbtnFilterPhone = filters->AddButton("bbtnFilterPhone", "Phone/Email", true);
  bbtnFilterCity = filters->AddButton("bbtnFilterCity", "City", true);
  G* venues = buttons("grpVenues", "Venues");
  bbtnVenuesAll = venues->AddButton("bbtnVenuesAll", "All", true);
  bbtnVenuesSome = venues->AddButton("bbtnVenuesSome", "Some", true);
  bbtnVenuesNone = venues->AddButton("bbtnVenuesNone", "None", true);
  G* customFields = buttons("grpCustomFields", "Custom Fields");
  bbtnCustomFieldsAll = customFields->AddButton("bbtnCustomFieldsAll", "All", true);
  bbtnCustomFieldsSome = customFields->AddButton("bbtnCustomFieldsSome", "Some", true);
  bbtnCustomFieldsNone = customFields->AddButton("bbtnCustomFieldsNone", "None", true);
  G* show = buttons("grpShow", "Show");
  bbtnLabelsEnabled = show->AddButton("bbtnLabelsEnabled", "Labels", true);
  bbtnUserTagsPanelVisible = show->AddButton("bbtnUserTagsPanelVisible", "Tags", true);
  G* mode = buttons("grpCaptureMode", "Capture Mode");
  bbtnOverwriteMode = mode->AddButton("bbtnOverwriteMode", "Overwrite", true);
  bbtnAppendMode = mode->AddButton("bbtnAppendMode", "Append", true);

  QToolBar* layouts = tab("rtLayout", "Layout");
  group(layouts, "grpGridLayout", "Grid Layout", G::Large,
        {a.actRibbonGridLayoutCustomize, a.actRibbonGridLayoutOptimize, a.actRibbonGridLayoutResetDefault,
         a.actRibbonGridLayoutAdd, a.actRibbonGridLayoutsManage});
  group(layouts, "grpSnapshot", "Snapshot", G::Large,
        {a.actRibbonSnapshotSave, a.actRibbonSnapshotLoad, a.actRibbonSnapshotAppend});

  QToolBar* tools = tab("rtTools", "Tools");
  group(tools, "grpOptions", "Options", G::Large,
        {a.actRibbonOptions, a.actRibbonNormalizerSettings, a.actRibbonOptionsCustomFields, a.actRibbonOptionsUserTags});
  group(tools, "grpFindOnMap", "Find on Map", G::Large,
        {a.actRibbonFindOnMap_Google, a.actRibbonFindOnMap_MapQuest, a.actRibbonFindOnMap_Yahoo});

  // The application menu.
  ApplicationMenu = new QMenu(this);
  ApplicationMenu->setObjectName("ApplicationMenu");
  for (QAction* action : {a.actAppMenuCaptureFromClipboard, a.actAppMenuCaptureFromFile, a.actAppMenuFillField,
                          a.actAppMenuClearField, a.actAppMenuFind})
    ApplicationMenu->addAction(action);
  ApplicationMenu->addSeparator();
  ApplicationMenu->addAction(a.actOptions);
  ApplicationMenu->addAction(a.actShutdown);
  btnApplicationMenu = new QToolButton(Ribbon);
  btnApplicationMenu->setObjectName("btnApplicationMenu");
  // The application menu opens from a button in the ribbon's top-left corner on the first click.
  btnApplicationMenu->setText("Lumivox");
  btnApplicationMenu->setPopupMode(QToolButton::InstantPopup);
  btnApplicationMenu->setMenu(ApplicationMenu);
  Ribbon->setCornerWidget(btnApplicationMenu, Qt::TopLeftCorner);
}

void TMainForm::FormCreate() {
  // Creating is read by RefreshUserTagsPanel, which posts the tag-panel update instead while the
  // window is still being built.
  Creating = true;
  // The window becomes the main-form interface for the rest of the program; FormDestroy clears it
  // only if it is still this window.
  SetMainFormIntf(this);
  FActions->SetHandler(this);
  // Messages posted to the main thread reach OnMessage through this hook; the id is kept so
  // FormDestroy can unhook.
  FHookId = mainthread::HookMainWindow([this](unsigned message, std::uintptr_t w, std::intptr_t l) {
    bool handled = false;
    OnMessage(message, w, l, handled);
    return handled;
  });
  CreateWindowMessageHandlers();
  CreateBrandingPanel();

  using TRow = std::pair<TUserActionInfo*, std::function<void()>>;
  // External rows run whatever command another part registered with SetCommand for that action.
  auto external = [this](TUserActionInfo* info) { return TRow{info, [this, info] { RunCommand(info); }}; };
  // Dispatch scans this table in order and runs the first row for the action; the three options
  // actions post WM_LV_SHOWOPTIONS with 0, 1 or 2 as the page so the dialog opens after the
  // current command returns.
  FDispatchTable = {
      // A failed capture (nothing to capture, the clipboard held elsewhere) shows its message.
      {uaCaptureFromClipboard, [this] { RunGuarded([] { dmMain->CaptureClipboard(false); }); }},
      {uaTrayCaptureFromClipboard, [this] { RunGuarded([] { dmMain->CaptureClipboard(true); }); }},
      {uaCaptureFromFile, [this] { CaptureFromFile(); }},
      {uaGoToFirstRecord, [this] { GoToFirstRecord(); }},
      {uaGoToLastRecord, [this] { GoToLastRecord(); }},
      {uaGoToPrevRecord, [this] { GoToPrevRecord(); }},
      {uaGoToNextRecord, [this] { GoToNextRecord(); }},
      {uaClearDataset, [this] { ClearAllRecords(); }},
      external(uaExportAll),
      external(uaExportSelected),
      {uaShutdown, [this] { Shutdown(); }},
      {uaShowMainWindow,
       [this] {
         // Showing from the tray also raises an open options dialog, so it is not left behind the
         // main window.
         Show();
         if (OptionsDialog && OptionsDialog->isVisible()) OptionsDialog->raise();
       }},
      external(uaGridLayoutCustomize),
      external(uaGridLayoutOptimize),
      external(uaGridLayoutResetDefault),
      external(uaFillField),
      external(uaClearField),
      external(uaFillUserTagsField),
      external(uaMergeRecords),
      external(uaFind),
      external(uaFindNext),
      external(uaFindPrevious),
      external(uaTranspose),
      {uaOptions, [] { mainthread::PostMainWindowMessage(WM_LV_SHOWOPTIONS, 0, 0); }},
      {uaOptionsCustomFields, [] { mainthread::PostMainWindowMessage(WM_LV_SHOWOPTIONS, 0, 1); }},
      {uaOptionsUserTags, [] { mainthread::PostMainWindowMessage(WM_LV_SHOWOPTIONS, 0, 2); }},
      {uaDeleteRecord, [this] { DeleteRecord(); }},
      {uaNewRecord, [this] { NewRecord(); }},
      external(uaSnapshotSave),
      external(uaSnapshotLoad),
      external(uaSnapshotAppend),
      {uaSelectAllRecords, [this] { SelectAllRecords(); }},
      {uaInvertRecordSelection, [this] { InvertRecordSelection(); }},
      external(uaContextParseAgain),
      external(uaContextCopyToName),
      external(uaContextCopyToTitle),
      external(uaContextCopyToCompany),
      external(uaContextCopyToDepartment),
      external(uaContextCopyToCity),
      external(uaContextCopyToAddress),
      {uaNormalizerSettings,
       [this] {
         // The normaliser settings open page 2 of the options directly through OnShowOptions,
         // without posting.
         if (OnShowOptions) OnShowOptions(2);
       }},
      {uaFindOnMapGoogle, [this] { FindOnMap(GoogleMapsURLBuilder); }},
      {uaFindOnMapMapQuest, [this] { FindOnMap(MapQuestURLBuilder); }},
      {uaFindOnMapYahoo, [this] { FindOnMap(YahooMapsURLBuilder); }},
      external(uaAddGridLayout),
      external(uaManageGridLayouts),
  };

  // Steps of what this window holds itself; the other parts of the program add theirs.
  FEditRegistry = std::make_unique<TControlManager>();
  // The tips controller asks OnHint which tip belongs to the control under the mouse;
  // FinishSingleViewPanel chains further lookups after this one.
  ScreenTips = new TScreenTipController(this);
  ScreenTips->OnHint = [this](QWidget* Control) {
    TSingleViewEditInfo* info = nullptr;
    // A control the edit registry knows shows its registered tip; any other leaves no tip from
    // this step.
    ScreenTips->CurrentTip = FEditRegistry && FEditRegistry->FindInfo(Control, info) && info ? info->ScreenTip : nullptr;
  };
  Ribbon->setCurrentIndex(0);
  // Default columns for the fields a contact shows first; the custom slots come next.
  for (const char* name : {"FirstName", "LastName", "Title", "Company", "Department", "Address1", "Address2", "City",
                           "State", "Zip", "Country", "Phone1", "Phone2", "Phone3", "Email", "Web"}) {
    // Each column is created, named and bound to its field; a field the table lacks gives a null
    // Field, and the rebuild hides that column.
    IGridColumn* column = CreateGridColumn();
    column->SetName(std::string("Grid") + name);
    column->SetCaption(name);
    column->SetField(dmMain->tblContacts.FindField(name));
  }
  dmMain->SetupCustomSlotColumns();
  // The third tab, Debug, is shown only with the InternalDebug option.
  pcMain->setTabVisible(2, FOptions.InternalDebug);
  BuildCaption();
  SelectPage(0);
  sbPanel0->clear();
  CreateQuickFilters();
  // Column cleanup is posted so it runs after the data module has added its custom slot columns
  // and creation has finished.
  PostColumnCleanup();
  InitWindowState();
  MainGridView->CustomizationPopup()->SetOnAddCustomFields([this](QObject* Sender) {
    // The column chooser popup is closed before the options open on the custom fields page (1).
    if (auto* popup = qobject_cast<QWidget*>(Sender)) popup->close();
    if (OnShowOptions) OnShowOptions(1);
  });
  // Mode 4 stands for "all custom fields" in UpdateRibbonButtons until FinishSingleViewPanel reads
  // the panel's own mode.
  CustomFieldDisplayMode = 4;
  FinishSingleViewPanel();
  UpdateRibbonButtons();
  // The posted message reports a finished window to the handlers of other parts once the event
  // loop runs.
  mainthread::PostMainWindowMessage(WM_LV_CREATED);
  Creating = false;
}

void TMainForm::FormDestroy() {
  DoneWindowState();
  // The panel goes before the data module does, since its boxes are bound to the module's table.
  DestroySingleViewPanel();
  qApp->removeEventFilter(this);
  // Unhooking first stops posted messages from reaching a window that is being torn down.
  if (FHookId) mainthread::UnhookMainWindow(FHookId);
  FHookId = 0;
  DestroyHotKeyAndTray();
  // The link is removed only while dmMain still exists, since the table belongs to it.
  if (dmMain) dmMain->tblContacts.RemoveLink(FGridLink.get());
  // The actions are detached only if they still point at this window, so a newer handler is not
  // cleared.
  if (FActions && FActions->Handler() == this) FActions->SetHandler(nullptr);
  FQuickFilters.clear();
  delete ScreenTips;
  ScreenTips = nullptr;
  FEditRegistry.reset();
  if (MainFormIntf() == this) SetMainFormIntf(nullptr);
}

void TMainForm::CreateQuickFilters() {
  // List order: city before phone or e-mail.
  FQuickFilters = {{"MustHaveName", bbtnFilterName},       {"MustHaveCompany", bbtnFilterCompany},
                   {"MustHaveTitle", bbtnFilterTitle},     {"MustHaveAddress", bbtnFilterAddress},
                   {"MustHaveCity", bbtnFilterCity},       {"MustHavePhoneOrEmail", bbtnFilterPhone}};
  for (auto& [name, button] : FQuickFilters)
    connect(button, &QToolButton::clicked, this, [] {
      if (dmMain) dmMain->ApplyQuickFilters();
    });
}

// ---------------------------------------------------------------------------------------------
// Busy state, caption, closing

void TMainForm::BeginBusy() {
  // Busy calls nest: only the first BeginBusy and the matching last EndBusy change the window, so
  // 2 begins and 1 end leave it busy.
  if (FBusyCount++ == 0) SetBusy(true);
}

void TMainForm::EndBusy() {
  // An EndBusy without a begin is ignored, so the counter cannot go below zero.
  if (FBusyCount == 0) return;
  if (--FBusyCount == 0) SetBusy(false);
}

void TMainForm::SetBusy(bool Busy) {
  if (Busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The keyboard hook is suspended so global hotkeys do not start work while the window is
    // disabled.
    if (KeyboardHook) KeyboardHook->Suspend();
    setEnabled(false);
    // Pending events are processed so the wait cursor and disabled state show before the long work
    // begins; this is skipped while shutting down.
    if (!IsShuttingDown) QCoreApplication::processEvents();
  } else {
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    if (!IsShuttingDown) QCoreApplication::processEvents();
    // The hook resumes only after pending events have been processed, once the window is enabled
    // again.
    if (KeyboardHook) KeyboardHook->Resume();
  }
}

void TMainForm::Hide() {
  // The place is stored only while the window is visible, so a second Hide does not overwrite it
  // with the hidden state.
  if (isVisible()) FHiddenPlace = {true, geometry(), windowState()};
  QMainWindow::hide();
}

void TMainForm::Show() {
  // The stored place is used once, on the first Show after a Hide, and then dropped.
  if (FHiddenPlace.Kept && !isVisible()) {
    FHiddenPlace.Kept = false;
    setWindowState(FHiddenPlace.State);
    // Set on the native window, the place counts as the program's own choice, which the
    // window manager keeps; the widget's own geometry would leave the choice to it.
    if (!(FHiddenPlace.State & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
      if (QWindow* native = windowHandle())
        native->setGeometry(FHiddenPlace.Geometry);
      else
        setGeometry(FHiddenPlace.Geometry);
    }
  }
  QMainWindow::show();
}

void TMainForm::ShowAndActivate() {
  Show();
  BringToFront();
  activateWindow();
}

void TMainForm::BuildCaption() {
  // The build number is reset first, so it stays 0 if asking for the version throws.
  dmMain->SetCurrentBuild(0);
  int32_t major = 0, minor = 0, release = 0, build = 0;
  if (VersionSource) VersionSource(major, minor, release, build);
  const std::string version = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(release);
  // Version 2.5.13 gives 2*100000 + 5*1000 + 13 = 205013; the build part is left out of this
  // number.
  dmMain->SetCurrentBuild(major * 100000 + minor * 1000 + release);
  dmMain->CurrentVersion = version + "." + std::to_string(build);
  setWindowTitle(ToQString("Lumivox " + version + "." + std::to_string(build)));
}

void TMainForm::Shutdown() {
  // Every way out keeps the contacts for the next start, as the shutdown request does.
  IsShuttingDown = true;
  SaveOnExit = true;
  close();
  // A window that was in the tray closes without being the last one shown: the program's loop
  // is ended here instead.
  if (!isVisible() && OnEndProgram) OnEndProgram();
}

void TMainForm::closeEvent(QCloseEvent* Event) {
  // Hiding is only safe while a tray icon can bring the window back; otherwise the close ends
  // the program, as with "notray".
  const bool tray = HasTrayIcon && HasTrayIcon();
  // Without a tray icon, hiding would leave no way back, so the close is accepted and the program
  // ends.
  if (IsShuttingDown || FOptions.NoTray || !tray) {
    // The close ends the program ("notray", or no tray to live on in): like the shutdown
    // request it keeps the contacts for the next start.
    SaveOnExit = true;
    Event->accept();
    return;
  }
  // The close is refused and the window only hides, keeping the program running in the tray.
  Event->ignore();
  hide();
}

void TMainForm::showEvent(QShowEvent* Event) {
  QMainWindow::showEvent(Event);
  // Each show marks the frame for one more fit, which event performs once the window manager has
  // added the frame.
  FFrameFitPending = true;
  // The grid's context memo needs no hiding here: a splitter dragged shut keeps it collapsed.
  mainthread::PostMainWindowMessage(WM_LV_USERTAGSPANEL);
}

bool TMainForm::event(QEvent* Event) {
  // The base handler runs first, so the fit sees the geometry the move or resize has just set.
  const bool handled = QMainWindow::event(Event);
  // A window manager frames the window only after it was shown: the first time the frame is
  // known the window is fitted again, so that the title bar does not push the status line off
  // the bottom of the screen.
  if (FFrameFitPending && (Event->type() == QEvent::Move || Event->type() == QEvent::Resize ||
                           Event->type() == QEvent::WindowActivate)) {
    // The frame margins stay null until the window manager frames the window; until then the
    // pending flag stays set.
    if (windowHandle() && !windowHandle()->frameMargins().isNull()) {
      FFrameFitPending = false;
      FitFrameToScreen();
    }
  }
  return handled;
}

void TMainForm::ShowMessage(const std::string& Text) {
  QMessageBox box(QMessageBox::Information, windowTitle(), ToQString(Text), QMessageBox::Ok, this);
  box.exec();
}

// Any panel number other than 0 reads the second panel.
QString TMainForm::StatusPanelText(int Panel) const { return Panel == 0 ? sbPanel0->text() : sbPanel1->text(); }

// ---------------------------------------------------------------------------------------------
// Dispatcher and action states

void TMainForm::SetCommand(TUserActionInfo* Action, std::function<void()> Command) {
  // An empty command removes the action's entry, after which RunCommand shows the action's name
  // instead.
  if (Command) FCommands[Action] = std::move(Command);
  else FCommands.erase(Action);
}

void TMainForm::RunCommand(TUserActionInfo* Action) {
  auto found = FCommands.find(Action);
  // An action with no registered command shows its name as a message.
  if (found != FCommands.end()) found->second();
  else ShowMessage(Action->Name());
}

void TMainForm::Dispatch(TUserActionInfo* Action) {
  for (const auto& [info, run] : FDispatchTable)
    if (info == Action) {
      run();
      return;
    }
  // An action absent from the table shows its name too, so an unrouted action is visible rather
  // than silent.
  ShowMessage(Action->Name());
}

void TMainForm::UpdateActionStates() {
  TApplicationState state;
  // The data module fills the table and clipboard state; the context selection and the grid's
  // selected count are added here.
  dmMain->GetApplicationState(state);
  state.ContextHasSelection = GetContextSelLength() > 0;
  state.SelectedCount = GetSelectedCount();
  // Both capture actions share one state, enabled only while the clipboard holds text.
  uaCaptureFromClipboard->Enabled = uaTrayCaptureFromClipboard->Enabled = state.ClipboardHasText;
  // At the first record Previous is disabled; at the last, Next.
  uaGoToPrevRecord->Enabled = !state.TableAtBof;
  uaGoToNextRecord->Enabled = !state.TableAtEof;
  for (TUserActionInfo* info : {uaGoToFirstRecord, uaGoToLastRecord, uaExportAll, uaExportSelected, uaFillField,
                                uaFillUserTagsField, uaFind, uaFindNext, uaFindPrevious})
    info->Enabled = !state.TableIsEmpty;
  for (TUserActionInfo* info : {uaContextCopyToName, uaContextCopyToTitle, uaContextCopyToCompany,
                                uaContextCopyToDepartment, uaContextCopyToAddress, uaContextCopyToCity})
    info->Enabled = state.ContextHasSelection;
  // Merging needs at least 2 selected records.
  uaMergeRecords->Enabled = state.SelectedCount > 1;
}

void TMainForm::CaptureFromFile() {
  std::string fileName;
  // OnCaptureFile runs only when the dialog was confirmed and gave a file name.
  if (GetDialogsModule()->ExecuteCaptureFromFile(this, fileName) && OnCaptureFile) OnCaptureFile(fileName);
}

void TMainForm::FindOnMap(const TMapServiceURLBuilder* Builder) {
  // Without a builder or a current record, no map is opened.
  if (!Builder || !dmMain->HasCurrentRecord()) return;
  memtable::TMemTable& t = Table();
  TkvrAddress address;
  address.Line1 = t.FieldByName("Address1").AsString();
  address.Line2 = t.FieldByName("Address2").AsString();
  address.City = t.FieldByName("City").AsString();
  address.State = t.FieldByName("State").AsString();
  address.PostalCode = t.FieldByName("Zip").AsString();
  address.Country = t.FieldByName("Country").AsString();
  // An empty URL from the builder opens nothing.
  const std::string url = Builder->BuildURL(address);
  if (!url.empty()) ShellOpen(url);
}

// ---------------------------------------------------------------------------------------------
// Messages and keys

void TMainForm::OnMessage(unsigned Message, std::uintptr_t WParam, std::intptr_t LParam, bool& Handled) {
  switch (Message) {
    // The idle message only needs to count as handled; nothing is done for it.
    case WM_LV_IDLE:
      Handled = true;
      return;
    case WM_LV_POSITIONUPDATE:
      UpdateRecordPosition();
      Handled = true;
      return;
    case WM_LV_RIBBONBUTTONS:
      UpdateRibbonButtons();
      Handled = true;
      return;
    case WM_LV_CONTEXTPANEL:
      // Also at creation; a handler another part gives for it runs after this.
      if (FSingleViewPanel) FSingleViewPanel->ApplyContextPanel();
      Handled = true;
      // Unlike the cases above, this one breaks instead of returning, so a handler another part
      // registered in MessageHandlers still runs after it.
      break;
    default:
      break;
  }
  // The version check's answer: the alert that fits it.
  if (HandleVersionCheckMessage(Message, WParam, LParam)) {
    Handled = true;
    return;
  }
  // Handlers registered by other parts get the remaining messages with their parameters.
  auto found = MessageHandlers.find(Message);
  if (found != MessageHandlers.end()) {
    found->second(WParam, LParam);
    Handled = true;
  }
}

// These posts defer the work until the current event finishes, so several triggers in one event
// leave several queued updates but none runs inside the trigger.
void TMainForm::PostFocusedFieldUpdate() { mainthread::PostMainWindowMessage(WM_LV_FOCUSEDFIELDUPDATE); }
void TMainForm::PostIdleMessage() { mainthread::PostMainWindowMessage(WM_LV_IDLE); }
void TMainForm::PostColumnCleanup() { mainthread::PostMainWindowMessage(WM_LV_COLUMNCLEANUP); }
void TMainForm::PostPositionUpdate() { mainthread::PostMainWindowMessage(WM_LV_POSITIONUPDATE); }

void TMainForm::RelayoutCustomFieldsAndShow() {
  mainthread::PostMainWindowMessage(WM_LV_CUSTOMFIELDRELAYOUT);
  // The relayout is posted, so it runs after the window has been shown and activated.
  ShowAndActivate();
}

bool TMainForm::FormKeyDown(int Key, Qt::KeyboardModifiers Modifiers) {
  // Only Shift, Ctrl, Alt and Meta count, so keypad and similar flags do not spoil the exact
  // comparisons below.
  const Qt::KeyboardModifiers mods = Modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  const bool ctrlShift = (mods & Qt::ControlModifier) && (mods & Qt::ShiftModifier);
  // Shift turns the digit keys into their shifted characters on most layouts.
  auto digit = [Key](int d, int shifted) { return Key == Qt::Key_0 + d || Key == shifted; };
  // Three Ctrl+Shift+6 presses in a row throw the test exception on the third; eventFilter catches
  // it and hands it to the application's handler.
  if (ctrlShift && digit(6, Qt::Key_AsciiCircum)) {
    if (++FKeyCounter >= 3) {
      FKeyCounter = 0;
      throw ETestBugReporting("Testing bug reporting");
    }
    return true;
  }
  // Modifier keys alone are part of the next combination, not another key.
  if (Key == Qt::Key_Shift || Key == Qt::Key_Control || Key == Qt::Key_Alt || Key == Qt::Key_Meta) return false;
  // Any other key resets the counter, so the three presses must follow one another.
  FKeyCounter = 0;
  // View 0 is the single view; several shortcuts below act only there.
  const bool single = GetActiveView() == 0;
  if (single && ctrlShift && Key == Qt::Key_L) {
    // The panel's "Labels" action owns the toggle; its shortcut normally takes the key first.
    if (FSingleViewPanel) FSingleViewPanel->actLabels->trigger();
    else {
      TProgramSettings& settings = dmMain->GetSettings();
      settings.SetLabelsOn(!settings.LabelsOn());
    }
    return true;
  }
  // In the single view with records present, Ctrl+Delete is consumed here so it is not passed on
  // to the focused box.
  if (single && mods == Qt::ControlModifier && Key == Qt::Key_Delete && dmMain->HasRecords()) return true;
  // F2, Shift+F6 and Shift+F7 are consumed without further work here.
  if (mods == Qt::NoModifier && Key == Qt::Key_F2) return true;
  if (mods == Qt::NoModifier && Key == Qt::Key_F5) {
    ShowSingleView();
    return true;
  }
  if (mods == Qt::NoModifier && Key == Qt::Key_F6) {
    ShowGridView();
    return true;
  }
  if (mods == Qt::ShiftModifier && (Key == Qt::Key_F6 || Key == Qt::Key_F7)) return true;
  if (mods == Qt::ShiftModifier && Key == Qt::Key_F5) {
    // Shift+F5 posts a relayout of the custom fields instead of doing it during the key press.
    mainthread::PostMainWindowMessage(WM_LV_CUSTOMFIELDRELAYOUT);
    return true;
  }
  if (mods == Qt::ShiftModifier && Key == Qt::Key_F11) {
    // A diagnostics handler set by another part takes precedence over the built-in diagnostics
    // window.
    if (OnShowDiagnostics)
      OnShowDiagnostics();
    else
      ShowDiagnostics(this);
    return true;
  }
  if (ctrlShift && digit(9, Qt::Key_ParenLeft)) {
    if (OnDevTestCapture) OnDevTestCapture();
    return true;
  }
  if (ctrlShift && digit(8, Qt::Key_Asterisk)) {
    // The beep confirms a screen capture that reported success.
    if (OnScreenCapture && OnScreenCapture()) QApplication::beep();
    return true;
  }
  // In the single view, Ctrl+Down and Ctrl+Up step through the records without leaving the box
  // that has the focus.
  if (single && mods == Qt::ControlModifier && Key == Qt::Key_Down) {
    GoToNextRecord();
    return true;
  }
  if (single && mods == Qt::ControlModifier && Key == Qt::Key_Up) {
    GoToPrevRecord();
    return true;
  }
  return false;
}

bool TMainForm::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() != QEvent::KeyPress) return QMainWindow::eventFilter(Watched, Event);
  auto* widget = qobject_cast<QWidget*>(Watched);
  // Key presses on other windows, such as the find box, go on untouched.
  if (!widget || widget->window() != this) return QMainWindow::eventFilter(Watched, Event);
  auto* key = static_cast<QKeyEvent*>(Event);
  try {
    // In a grid cell editor or on the grid, Ctrl+Delete deletes like the grid's command.
    const bool inGrid = widget == MainGridView || MainGridView->isAncestorOf(widget);
    // Extra Shift or Alt excludes the key, so only plain Ctrl+Delete deletes.
    if (inGrid && key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier) &&
        !(key->modifiers() & (Qt::ShiftModifier | Qt::AltModifier))) {
      dmMain->DeleteRecordCommand();
      return true;
    }
    // A key FormKeyDown handled is consumed; others continue to the focused widget.
    if (FormKeyDown(key->key(), key->modifiers())) return true;
  } catch (...) {
    // Errors from a key's command go to the application's exception handler when one is set;
    // otherwise a std::exception's text is shown as a message.
    if (OnApplicationException) OnApplicationException(std::current_exception());
    else {
      try {
        throw;
      } catch (const std::exception& e) {
        ShowMessage(e.what());
      }
    }
    // After an error the key is consumed, so it is not handled a second time by the widget.
    return true;
  }
  return QMainWindow::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------------------------
// Context memos

QTextCursor TMainForm::ActiveContextCursor() const {
  // Tab 0 with a panel means the single view's memo; every other case uses the grid's memo.
  if (pcMain->currentIndex() == 0 && FSingleViewPanel) return FSingleViewPanel->memContext->textCursor();
  return memGridContext->textCursor();
}

IWindowControl* TMainForm::GetDebugMemo() { return FDebugMemo.get(); }
IWindowControl* TMainForm::GetSingleContextMemo() { return FSingleMemo.get(); }
IWindowControl* TMainForm::GetGridContextMemo() { return FGridMemo.get(); }

// The single view's memo while that view is active, else the grid view's.
std::string TMainForm::GetContextSelection() {
  if (pcMain->currentIndex() == 0 && FSingleViewPanel) return ::GetContextSelection(FSingleViewPanel->memContext);
  return ::GetContextSelection(memGridContext);
}

std::vector<std::string> TMainForm::GetContextLines() {
  if (pcMain->currentIndex() == 0 && FSingleViewPanel) return ::GetContextLines(FSingleViewPanel->memContext);
  return ::GetContextLines(memGridContext);
}

int32_t TMainForm::GetContextSelLength() {
  if (pcMain->currentIndex() == 0 && FSingleViewPanel) return ::GetContextSelLength(FSingleViewPanel->memContext);
  return ::GetContextSelLength(memGridContext);
}

std::string TMainForm::GetContextText() {
  if (pcMain->currentIndex() == 0 && FSingleViewPanel) return ::GetContextText(FSingleViewPanel->memContext);
  return ::GetContextText(memGridContext);
}

void TMainForm::ShowContext(IWindowControl* Memo, const TContextContent& Content) {
  // A control that is not one of this window's memo wrappers is ignored.
  auto* control = dynamic_cast<TMainMemoControl*>(Memo);
  if (!control) return;
  if (control->RichMemo) ::ShowContext(control->RichMemo, Content);
  else ::ShowContext(control->Memo, Content);
}

// ---------------------------------------------------------------------------------------------
// Quick filters

std::string TMainForm::GetQuickFilters() {
  std::string result;
  // With the Name and City buttons down, the result is "MustHaveName;MustHaveCity", in
  // FQuickFilters' order.
  for (const auto& [name, button] : FQuickFilters)
    if (button->isChecked()) result += (result.empty() ? "" : ";") + name;
  return result;
}

void TMainForm::SetQuickFilters(std::string_view Filters) {
  // Names are trimmed and matched without regard to case; unknown names are ignored, and buttons
  // whose names are absent are released.
  const std::vector<std::string> names = SplitToList(Filters, ';', sfTrim);
  for (const auto& [name, button] : FQuickFilters) button->setChecked(ContainsText(names, name));
  // The filters are reapplied at once, so the table matches the new button states.
  dmMain->ApplyQuickFilters();
}

bool TMainForm::IsQuickFilterDown(int32_t Kind) {
  // Kind follows this array's order, where 4 is Phone/Email and 5 is City, unlike FQuickFilters,
  // where City comes before Phone.
  QToolButton* buttons[] = {bbtnFilterName, bbtnFilterCompany, bbtnFilterTitle, bbtnFilterAddress, bbtnFilterPhone, bbtnFilterCity};
  // A kind outside 0 to 5 counts as not down.
  return Kind >= 0 && Kind < 6 && buttons[Kind] && buttons[Kind]->isChecked();
}

bool TMainForm::AnyQuickFilterDown() {
  for (int kind = 0; kind < 6; ++kind)
    if (IsQuickFilterDown(kind)) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Other operations of the window interface

IGridColumn* TMainForm::CreateGridColumn() {
  // The new column is added to the grid at once and returned for the caller to configure, and each
  // setter rebuilds the grid again.
  FColumns.push_back(std::make_unique<TMainGridColumn>(*this));
  RebuildGridColumns();
  return FColumns.back().get();
}

void TMainForm::FreeUnboundGridColumns() {
  // The bound columns keep their order; the unbound ones, those whose field is null, are dropped.
  const auto unbound = std::remove_if(FColumns.begin(), FColumns.end(), [](const auto& Column) { return !Column->Field; });
  // When every column is bound, nothing changes and no rebuild happens.
  if (unbound == FColumns.end()) return;
  FColumns.erase(unbound, FColumns.end());
  RebuildGridColumns();
}

void TMainForm::RebuildGridColumns() {
  std::vector<std::string> names;
  // The model's columns follow FColumns one to one, with an empty name for an unbound column, so
  // view column c always matches FColumns[c].
  for (const auto& column : FColumns) names.push_back(column->Field ? column->Field->FieldName() : std::string());
  GridModel->SetColumns(names);
  for (size_t i = 0; i < FColumns.size(); ++i) {
    const int c = static_cast<int>(i);
    const TMainGridColumn& column = *FColumns[i];
    // A column is hidden when it was made invisible or has no field.
    MainGridView->setColumnHidden(c, !column.Visible || !column.Field);
    MainGridView->SetColumnTag(c, column.Tag);
    MainGridView->SetColumnCustomizable(c, column.ChooserAvailable);
    MainGridView->SetColumnName(c, column.Field ? ToQString(column.Field->FieldName()) : QString());
    // An empty caption falls back to the field's name, and to empty text for an unbound column.
    const std::string caption = !column.Caption.empty() ? column.Caption : column.Field ? column.Field->FieldName() : "";
    GridModel->setHeaderData(c, Qt::Horizontal, ToQString(caption));
  }
  // Rebuilding may reset the current index, so the focus is put back on the table's record.
  SyncGridToTable();
}

memtable::TField* TMainForm::GetFocusedGridField() {
  const QModelIndex current = MainGridView->currentIndex();
  // No current cell, or one outside the known columns, gives null.
  if (!current.isValid() || current.column() < 0 || current.column() >= static_cast<int>(FColumns.size())) return nullptr;
  return FColumns[static_cast<size_t>(current.column())]->Field;
}


void TMainForm::ResetGridLayout() {
  if (OnResetGridLayout) OnResetGridLayout();
}


IGridPopupItem* TMainForm::AddGridPopupItem() {
  // QMenu::addAction makes an empty action owned by popGrid; the wrapper lets other parts set its
  // text, handler and state.
  FPopupItems.push_back(std::make_unique<TMainGridPopupItem>(popGrid->addAction(QString())));
  // Removing an item erases its wrapper from the list, which destroys it;
  // TMainGridPopupItem::Remove therefore calls this last.
  FPopupItems.back()->OnRemove = [this](TMainGridPopupItem* Item) {
    for (auto it = FPopupItems.begin(); it != FPopupItems.end(); ++it)
      if (it->get() == Item) {
        FPopupItems.erase(it);
        return;
      }
  };
  return FPopupItems.back().get();
}


void TMainForm::RefreshUserTagsPanel() {
  // While the window is still being built, the refresh is also posted so it runs again once
  // creation has finished.
  if (Creating) mainthread::PostMainWindowMessage(WM_LV_USERTAGSPANEL);
  if (FSingleViewPanel) FSingleViewPanel->RefreshUserTagsPanel();
}

void TMainForm::RefreshUserTagValues() {
  if (FSingleViewPanel) FSingleViewPanel->RefreshUserTagValues();
}

// ---------------------------------------------------------------------------------------------
// The grid view

memtable::TMemTable& TMainForm::Table() const { return dmMain->tblContacts; }

int32_t TMainForm::GetSelectedCount() { return GridSelection->SelectedCount(); }

void TMainForm::BeginUpdate() {
  // Repaints of the grid stop at the first BeginUpdate and resume only when the matching last
  // EndUpdate brings the count back to zero.
  if (FGridUpdate++ == 0) MainGridView->setUpdatesEnabled(false);
}

void TMainForm::EndUpdate() {
  // An EndUpdate without a begin is ignored.
  if (FGridUpdate == 0) return;
  if (--FGridUpdate == 0) MainGridView->setUpdatesEnabled(true);
}

int32_t TMainForm::GetFocusedSelectedIndex() {
  const memtable::TBookmark focused = GridModel->BookmarkOf(MainGridView->currentIndex());
  const auto& order = GridSelection->SelectedBookmarks();
  const auto found = std::find(order.begin(), order.end(), focused);
  // With selected records [b7, b3, b9] and b3 focused, the result is 1; an unselected focused
  // record, or no focused record, gives -1.
  return focused && found != order.end() ? static_cast<int32_t>(found - order.begin()) : -1;
}

void TMainForm::FocusSelectedRecord(int32_t Index) {
  const auto& order = GridSelection->SelectedBookmarks();
  // An index outside the selection leaves the cursor where it is.
  if (Index < 0 || Index >= static_cast<int32_t>(order.size())) return;
  const memtable::TBookmark mark = order[static_cast<size_t>(Index)];
  // A bookmark whose record has gone is skipped instead of moved to.
  if (Table().BookmarkValid(mark)) Table().GotoBookmark(mark);
}

void TMainForm::DeleteSelection() {
  // The bookmarks are copied because each deletion changes the selection the model holds.
  const std::vector<memtable::TBookmark> marks = GridSelection->SelectedBookmarks();
  memtable::TMemTable& t = Table();
  // The table's bound controls are paused during the deletions and resumed even if a delete
  // throws.
  t.DisableControls();
  RunThenAlways(
      [&] {
        for (memtable::TBookmark mark : marks)
          if (t.BookmarkValid(mark)) {
            t.GotoBookmark(mark);
            t.Delete();
          }
      },
      [&] { t.EnableControls(); });
}

void TMainForm::SyncGridToTable() {
  // FSyncing stops the grid's focus change from calling back into GridCurrentChanged and moving
  // the table again.
  if (FSyncing || !GridModel) return;
  // An inactive table asks for an empty bookmark, which gives an invalid index and clears the
  // grid's focus.
  const QModelIndex target = GridModel->IndexOfBookmark(Table().Active() ? Table().GetBookmark() : memtable::TBookmark{});
  FSyncing = true;
  // The current column is kept, or column 0 when nothing is focused, so moving the row does not
  // jump columns.
  const int column = std::max(0, MainGridView->currentIndex().column());
  // NoUpdate moves only the focus; the selection stays as the user made it.
  if (target.isValid()) GridSelection->setCurrentIndex(target.siblingAtColumn(column), QItemSelectionModel::NoUpdate);
  else GridSelection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  FSyncing = false;
}

void TMainForm::GridCurrentChanged() {
  if (FSyncing) return;
  const QModelIndex current = MainGridView->currentIndex();
  const memtable::TBookmark mark = GridModel->BookmarkOf(current);
  FSyncing = true;
  try {
    // The table moves only for a real, still-valid record that is not already current.
    if (mark && mark != Table().GetBookmark() && Table().BookmarkValid(mark)) Table().GotoBookmark(mark);
  } catch (...) {
    // The flag is cleared before the exception is passed on, so later grid focus changes still
    // reach the table.
    FSyncing = false;
    throw;
  }
  FSyncing = false;
  // When the focus move comes from the single view or FocusField (FEnteringEdit), the caller has
  // already set the field, and the panel is not told again.
  if (!FEnteringEdit) {
    if (memtable::TField* field = GetFocusedGridField()) FCurrentField = field;
    if (FSingleViewPanel) FSingleViewPanel->GridFocusedFieldChanged(GetFocusedGridField());
  }
  // The position panel is refreshed after the event, once the grid's current row is final.
  PostPositionUpdate();
}

void TMainForm::FocusGridRow(int Row) {
  // Rows out of range, such as -1 above the first row or the row count past the last, leave the
  // focus as it is.
  if (Row < 0 || Row >= GridModel->rowCount()) return;
  const int column = std::max(0, MainGridView->currentIndex().column());
  const QModelIndex index = GridModel->index(Row, column);
  // Only the focus moves; the selection stays as it is.
  GridSelection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  MainGridView->scrollTo(index);
}

void TMainForm::SelectFocusedGridRecordOnly() {
  // The selection becomes just the focused row; with nothing focused it ends up empty.
  GridSelection->clearSelection();
  const QModelIndex current = MainGridView->currentIndex();
  if (current.isValid()) GridSelection->select(current, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// ---------------------------------------------------------------------------------------------
// Views and navigation

int32_t TMainForm::GetActiveView() { return pcMain->currentIndex(); }

void TMainForm::SelectPage(int Index) {
  const int old = pcMain->currentIndex();
  // ActivePageIndex is stored first, so the tab-change lambda sees the new page as already active.
  ActivePageIndex = Index;
  // FSyncing keeps the tab change from running SelectPage a second time.
  FSyncing = true;
  pcMain->setCurrentIndex(Index);
  FSyncing = false;
  // Switching from another tab to the single view drops the grid's selection.
  if (old != Index && Index == 0) GridSelection->clearSelection();
  // A pending edit is posted before the view changes, so nothing typed in the old view is lost.
  dmMain->PostPendingEdit();
  PostPositionUpdate();
  UpdateRibbonButtons();
  mainthread::PostMainWindowMessage(WM_LV_USERTAGSPANEL);
  // The single view shows the current record's tags, so they are refreshed when it becomes active.
  if (Index == 0) RefreshUserTagValues();
}

void TMainForm::GoToFirstRecord() {
  // In the grid view, moving the grid's focus also moves the table through GridCurrentChanged; in
  // the single view the table moves first.
  if (GetActiveView() == 1) FocusGridRow(0);
  else Table().First();
  SyncGridToTable();
  // After the move only the new record stays selected.
  SelectFocusedGridRecordOnly();
}

void TMainForm::GoToLastRecord() {
  // With no rows this asks for row -1, which FocusGridRow ignores.
  if (GetActiveView() == 1) FocusGridRow(GridModel->rowCount() - 1);
  else Table().Last();
  SyncGridToTable();
  SelectFocusedGridRecordOnly();
}

void TMainForm::GoToPrevRecord() {
  if (GetActiveView() == 1) {
    const QModelIndex current = MainGridView->currentIndex();
    // With no current row the focus goes to row 0; from row 0, row -1 is asked for and ignored.
    FocusGridRow(current.isValid() ? current.row() - 1 : 0);
    return;
  }
  // The edit in the single view is posted first, so the change is saved before the record changes.
  dmMain->PostPendingEdit();
  Table().Prior();
}

void TMainForm::GoToNextRecord() {
  if (GetActiveView() == 1) {
    const QModelIndex current = MainGridView->currentIndex();
    FocusGridRow(current.isValid() ? current.row() + 1 : 0);
    return;
  }
  dmMain->PostPendingEdit();
  Table().Next();
}

void TMainForm::UpdateRecordPosition() {
  if (IsShuttingDown) return;
  int position = 0, count = 0;
  if (GetActiveView() == 1) {
    const QModelIndex current = MainGridView->currentIndex();
    // The grid counts only the rows it shows, so a filtered grid gives numbers like "2 / 5" even
    // when the table holds more.
    position = current.isValid() ? current.row() + 1 : 0;
    count = GridModel->RecordCountShown();
  } else {
    // A record being inserted has no number yet.
    position = Table().State() == dsInsert ? -1 : Table().RecNo();
    count = Table().RecordCount();
  }
  // An empty table shows just "0", without a position.
  if (count == 0) sbPanel0->setText("0");
  else if (position < 0) sbPanel0->setText(QString("__ / %1").arg(count));
  else sbPanel0->setText(QString("%1 / %2").arg(position).arg(count));
}

void TMainForm::UpdateSelectionStatus() {
  const int n = GetSelectedCount();
  // No selection clears the panel; one record gives the singular text, more give the plural.
  if (n == 0) sbPanel1->clear();
  else if (n == 1) sbPanel1->setText(QString("%1 record selected").arg(n));
  else sbPanel1->setText(QString("%1 records selected").arg(n));
}

void TMainForm::UpdateRibbonButtons() {
  bbtnGridView->setChecked(GetActiveView() == 1);
  bbtnSingleView->setChecked(GetActiveView() == 0);
  int visible = 0, total = 0;
  if (CountVenueBoxes) CountVenueBoxes(visible, total);
  // With 2 of 5 venue boxes visible, Some is down; with no boxes at all, visible and total are
  // both 0, so All is down and None is not.
  bbtnVenuesAll->setChecked(visible == total);
  bbtnVenuesSome->setChecked(visible > 0 && visible < total);
  bbtnVenuesNone->setChecked(visible == 0 && total > 0);
  // Mode 0 means none, mode 4 all, and any other mode some of the custom fields.
  bbtnCustomFieldsNone->setChecked(CustomFieldDisplayMode == 0);
  bbtnCustomFieldsAll->setChecked(CustomFieldDisplayMode == 4);
  bbtnCustomFieldsSome->setChecked(CustomFieldDisplayMode != 0 && CustomFieldDisplayMode != 4);
  const TProgramSettings& settings = dmMain->GetSettings();
  bbtnLabelsEnabled->setChecked(settings.LabelsOn());
  bbtnOverwriteMode->setChecked(settings.AutoClear());
  bbtnAppendMode->setChecked(!settings.AutoClear());
  // The panel's own state is applied last, so its Tags and Labels states and custom field mode win
  // over the settings read above.
  SyncSingleViewRibbon();
}

// ---------------------------------------------------------------------------------------------
// Record commands

void TMainForm::NewRecord() {
  // A pending edit is posted before the new record begins, so the old record keeps what was typed.
  dmMain->PostPendingEdit();
  // In the single view a blank current record is reused instead of adding another.
  if (GetActiveView() == 0 && dmMain->IsCurrentRecordBlank()) return;
  Table().Append();
  if (GetActiveView() == 1) {
    // In the grid the new record is posted at once, so it appears as a row straight away.
    Table().Post();
    MainGridView->setFocus();
  } else if (FSingleViewPanel) {
    // Beginning a record tells no box of the table: they would go on showing the record before.
    FSingleViewPanel->ReloadFromRecord();
  }
  PostPositionUpdate();
}

void TMainForm::DeleteRecord() {
  if (!dmMain->HasRecords()) return;
  // Selected records are deleted only in the grid view; in the single view the current record is
  // deleted even when grid rows are selected.
  const bool gridMode = GetSelectedCount() > 0 && GetActiveView() == 1;
  // The question is asked only when the settings ask for confirmation; "No" deletes nothing.
  if (dmMain->GetSettings().ConfirmDelete() &&
      !ConfirmYesNo(gridMode ? "Delete all selected records?" : "Delete current record?"))
    return;
  if (gridMode) DeleteSelection();
  else Table().Delete();
  PostPositionUpdate();
}

void TMainForm::ClearAllRecords() {
  if (!dmMain->HasRecords()) return;
  // Clearing every record always asks first, whatever the confirmation setting.
  if (ConfirmYesNo("Delete all contacts?")) dmMain->ClearRecords();
}

void TMainForm::SelectAllRecords() {
  ShowGridView();
  // The table's update bracket is closed even if selecting throws.
  dmMain->BeginTableUpdate();
  RunThenAlways([&] { MainGridView->selectAll(); }, [&] { dmMain->EndTableUpdate(); });
}

void TMainForm::InvertRecordSelection() {
  ShowGridView();
  dmMain->BeginTableUpdate();
  RunThenAlways(
      [&] {
        // Grid repaints stop during the toggle and resume afterwards, even after an error.
        BeginUpdate();
        RunThenAlways(
            [&] {
              QItemSelection all;
              const int rows = GridModel->rowCount();
              // With no rows the selection stays empty, so the toggle changes nothing.
              if (rows > 0) all.select(GridModel->index(0, 0), GridModel->index(rows - 1, GridModel->columnCount() - 1));
              // Toggling full rows selects every unselected record and deselects every selected
              // one.
              GridSelection->select(all, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
            },
            [&] { EndUpdate(); });
      },
      [&] { dmMain->EndTableUpdate(); });
}

// ---------------------------------------------------------------------------------------------
// The single view's field panel

void TMainForm::CreateSingleViewPanel() {
  auto* host = new QVBoxLayout(pnlSingleViewFields);
  host->setContentsMargins(0, 0, 0, 0);
  // The panel is bound to dmMain, so it reads and writes the same table as the grid.
  FSingleViewPanel = new TSingleViewPanel(dmMain, pnlSingleViewFields);
  FSingleViewPanel->setObjectName("SingleViewPanel");
  host->addWidget(FSingleViewPanel);
  TSingleViewPanel& panel = *FSingleViewPanel;
  panel.OnShowSingleView = [this] { ShowSingleView(); };
  panel.OnUpdateRibbonButtons = [this] { UpdateRibbonButtons(); };
  panel.OnCurrentFieldChanged = [this](memtable::TField* Field) { SingleViewFieldEntered(Field); };
  panel.OnShowOptions = [this](int PageFlags) {
    if (OnShowOptions) OnShowOptions(PageFlags);
  };
  panel.IsSingleViewActive = [this] { return IsSingleViewActive(); };
  // A moved context splitter is applied through a posted message, which OnMessage hands to
  // ApplyContextPanel.
  panel.OnContextSplitterChanged = [] { mainthread::PostMainWindowMessage(WM_LV_CONTEXTPANEL); };
  CountVenueBoxes = [this](int& Visible, int& Total) {
    // Without a panel both counts are 0, so UpdateRibbonButtons checks "All" and not "None".
    Visible = FSingleViewPanel ? FSingleViewPanel->VenueCount() : 0;
    Total = FSingleViewPanel ? TSingleViewPanel::VenueBoxCount : 0;
  };
  // The ribbon's buttons of the view are the panel's actions; the panel's Ctrl+Shift+L is the
  // only one the window has.
  for (auto [button, action] : {std::pair{bbtnVenuesAll, panel.actVenuesAll}, std::pair{bbtnVenuesSome, panel.actVenuesSome},
                                std::pair{bbtnVenuesNone, panel.actVenuesNone}, std::pair{bbtnCustomFieldsAll, panel.actCustomAll},
                                std::pair{bbtnCustomFieldsSome, panel.actCustomSome},
                                std::pair{bbtnCustomFieldsNone, panel.actCustomNone},
                                std::pair{bbtnLabelsEnabled, panel.actLabels},
                                std::pair{bbtnUserTagsPanelVisible, panel.actTags}}) {
    // setDefaultAction takes over the action's text, so the ribbon caption is saved and put back.
    const QString caption = button->text();
    button->setDefaultAction(action);
    button->setText(caption);
  }
}

void TMainForm::FinishSingleViewPanel() {
  if (!FSingleViewPanel) return;
  // The page control and the context memos have their tips; the panel knows its own controls.
  std::function<void(QWidget*)> base = ScreenTips->OnHint;
  ScreenTips->OnHint = [this, base](QWidget* Control) {
    if (base) base(Control);
    // Once a tip is found, or without a panel or control, no further lookup is made.
    if (ScreenTips->CurrentTip || !FSingleViewPanel || !Control) return;
    // The tab control and its bar show the single-view tip; the grid's memo and its children show
    // the context tip.
    if (Control == pcMain || Control == pcMain->tabBar())
      ScreenTips->CurrentTip = &FSingleViewPanel->stSingleView;
    else if (Control == memGridContext || memGridContext->isAncestorOf(Control))
      ScreenTips->CurrentTip = &FSingleViewPanel->stContext;
    else
      ScreenTips->CurrentTip = FSingleViewPanel->ScreenTipFor(Control);
  };
  FSingleViewPanel->FinishCreation();
  // The panel's saved mode replaces the default 4 set during FormCreate.
  CustomFieldDisplayMode = FSingleViewPanel->CustomFieldMode();
}

void TMainForm::DestroySingleViewPanel() {
  // The panel's boxes are bound to the main data module's table: they go before the module.
  FEditControls.clear();
  delete FSingleViewPanel;
  FSingleViewPanel = nullptr;
  // Without a panel the venue counter would read a deleted object, so it is cleared too.
  CountVenueBoxes = nullptr;
}

void TMainForm::SyncSingleViewRibbon() {
  if (!FSingleViewPanel) return;
  CustomFieldDisplayMode = FSingleViewPanel->CustomFieldMode();
  bbtnUserTagsPanelVisible->setChecked(FSingleViewPanel->actTags->isChecked());
  bbtnLabelsEnabled->setChecked(FSingleViewPanel->actLabels->isChecked());
}

int TMainForm::GridColumnOfField(const memtable::TField* Field) const {
  if (!Field) return -1;
  for (size_t i = 0; i < FColumns.size(); ++i)
    if (FColumns[i]->Field == Field && !MainGridView->isColumnHidden(static_cast<int>(i))) return static_cast<int>(i);
  return -1;
}

void TMainForm::SingleViewFieldEntered(memtable::TField* Field) {
  // The field is recorded even when the grid cannot follow it.
  FCurrentField = Field;
  // The grid follows on the column of that field, on the row it shows.
  const int column = GridColumnOfField(Field);
  const QModelIndex current = MainGridView->currentIndex();
  // Nothing moves when the field has no visible column, the grid has no current row, or it is
  // already on that column.
  if (column < 0 || !current.isValid() || current.column() == column) return;
  // FEnteringEdit keeps GridCurrentChanged from reporting the move back to the panel that caused
  // it.
  FEnteringEdit = true;
  GridSelection->setCurrentIndex(current.siblingAtColumn(column), QItemSelectionModel::NoUpdate);
  FEnteringEdit = false;
}

IWindowControl* TMainForm::GetEditControl(TkvcxDBEdit* Edit) {
  if (!Edit) return nullptr;
  // Each edit box gets one wrapper, made on first request, so the same box always yields the same
  // pointer.
  std::unique_ptr<TMainEditControl>& control = FEditControls[Edit];
  if (!control) control = std::make_unique<TMainEditControl>(Edit);
  return control.get();
}

bool TMainForm::IsWebOrEmailEdit(IWindowControl* Edit, bool Flag) {
  auto* control = dynamic_cast<TMainEditControl*>(Edit);
  // A true Flag, a control that is not an edit wrapper, or no panel gives false.
  if (Flag || !control || !FSingleViewPanel) return false;
  return control->Edit == FSingleViewPanel->ebWeb || control->Edit == FSingleViewPanel->ebEmail;
}

void TMainForm::ApplySettings(const TProgramSettings& Settings) {
  bbtnAppendMode->setChecked(!Settings.AutoClear());
  bbtnOverwriteMode->setChecked(Settings.AutoClear());
  // The hotkey letter is passed to whoever registered OnApplyHotKeyLetter.
  if (OnApplyHotKeyLetter) OnApplyHotKeyLetter(Settings.HotKey());
  // Watermarks, then the tag panel's mode (posted by the panel).
  if (FSingleViewPanel) FSingleViewPanel->ApplySettings(Settings);
  UpdateRibbonButtons();
}

void TMainForm::FocusField(memtable::TField* Field, int32_t SelStart, int32_t SelLength) {
  FCurrentField = Field;
  // In the single view the panel places the cursor and selection within the field's box.
  if (GetActiveView() == 0) {
    if (FSingleViewPanel) FSingleViewPanel->FocusField(Field, SelStart, SelLength);
    return;
  }
  const int column = GridColumnOfField(Field);
  if (column < 0) return;
  const QModelIndex current = MainGridView->currentIndex();
  // Without a current row the first row is used; an empty grid leaves the focus as it is.
  const int row = current.isValid() ? current.row() : (GridModel->rowCount() > 0 ? 0 : -1);
  if (row < 0) return;
  // FEnteringEdit keeps GridCurrentChanged from overwriting FCurrentField and telling the panel.
  FEnteringEdit = true;
  GridSelection->setCurrentIndex(GridModel->index(row, column), QItemSelectionModel::NoUpdate);
  FEnteringEdit = false;
  MainGridView->scrollTo(GridModel->index(row, column));
  // The grid takes the keyboard focus so typing goes to the chosen cell.
  MainGridView->setFocus(Qt::OtherFocusReason);
}

// A layout applied to the view is what the columns show from now on.
void TMainForm::SyncGridColumnsFromView() {
  // Only bound columns take the view's hidden state; unbound columns keep their own visibility,
  // and the rebuild hides them anyway.
  for (size_t i = 0; i < FColumns.size(); ++i)
    if (FColumns[i]->Field) FColumns[i]->Visible = !MainGridView->isColumnHidden(static_cast<int>(i));
}
