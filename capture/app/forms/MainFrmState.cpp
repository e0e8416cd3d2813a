// The main window's working environment between runs: its size and view, the context memo's
// place, the skin, the ribbon's and the grid's layouts, the recent captures of the application
// menu and the auto-save snapshot; and the commands around them: the named grid layouts, the
// snapshot files, the normaliser scheme and the theme of the ribbon.

#include <QComboBox>
#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <cstdio>

#include "capture/app/GridLayouts.h"
#include "capture/app/MainDM.h"
#include "capture/app/Normalization.h"
#include "capture/app/ProgramSettings.h"
#include "capture/app/RecentCaptures.h"
#include "capture/app/UserIntfTypes.h"
#include "capture/app/forms/DialogsDM.h"
#include "capture/app/forms/GridLayoutManageFrm.h"
#include "capture/app/forms/MainFrm.h"
#include "capture/app/forms/SingleViewPanel.h"
#include "capture/app/forms/StyleDM.h"
#include "capture/app/forms/kvrRibbonGroups.h"
#include "capture/app/forms/lvcxGrid.h"
#include "capture/app/forms/zancxGridLayouts.h"
#include "capture/parser/engine/LumivoxEngine.h"
#include "capture/parser/preprocessor/LVEPreprocessor.h"
#include "capture/parser/snapshots/LVESnapshotLoader.h"
#include "capture/parser/snapshots/LVESnapshots.h"
#include "components/records/zanFileUtils.h"
#include "components/records/zanRegPaths.h"
#include "components/base/settings/kvrMemIniFile.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/process/kvrSysUtils.h"
#include "components/base/codecs/zanStreamUtils.h"
#include "components/contacts/zanNormalizerSettings.h"
#include "platform/fileutils.h"
#include "platform/mainthread.h"
#include "platform/registry.h"
#include "ui/kvrMemTableModel.h"
#include "ui/uiStrings.h"

namespace {

// How long after a change of the contacts the recovery snapshot is written: the changes of
// that time (a capture's rows, a deletion of many) are written once.
constexpr int kAutoSaveDelayMs = 500;
// The recent captures a start reads at most.
constexpr int kRecentCaptureCap = 10;
// The first builds whose bar and grid layout files this build can read.
constexpr const char* kBarLayoutVersion = "4.0.81.528";
constexpr const char* kGridLayoutVersion = "4.0.59.503";
// The ribbon component's own colour scheme, for the built-in looks.
constexpr const char* kDefaultRibbonColorScheme = "Blue";

// The window within the screen's work area: the default size, or one stored on a larger
// screen, would put its edges and its buttons out of reach.
void FitMainWindowToScreen(QWidget& Window) {
  QScreen* screen = Window.screen() ? Window.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  if (area.isEmpty()) return;
  // The frame the window manager puts around the window (title bar and borders) counts too;
  // it is known once the window has been framed, and none before.
  const QMargins frame = Window.windowHandle() ? Window.windowHandle()->frameMargins() : QMargins();
  const QSize size = Window.size().boundedTo(area.size().shrunkBy(frame));
  if (size != Window.size()) Window.resize(size);
  QRect place(Window.pos(), Window.size().grownBy(frame));
  if (!area.contains(place)) {
    place.moveLeft(std::clamp(place.left(), area.left(), std::max(area.left(), area.right() - place.width() + 1)));
    place.moveTop(std::clamp(place.top(), area.top(), std::max(area.top(), area.bottom() - place.height() + 1)));
    Window.move(place.topLeft());
  }
}

std::string DataFolder() { return fileutils::IncludeTrailingPathDelimiter(GetUserDataPath()); }
std::string GridLayoutFileName() { return DataFolder() + "Grid Layout/GridLayout-4.0.ini"; }
std::string BarLayoutFileName() { return DataFolder() + "Bar Manager/BarManager-4.0.ini"; }
std::string AutoSaveFileName() { return DataFolder() + "autosave.cvxml"; }
// The program's own copy of the list, written soon after every change: a hidden file beside
// the user's files, which only a run that never reached its exit leaves behind.
std::string RecoveryFileName() { return DataFolder() + ".recovery.cvxml"; }
std::string PreprocessorFileName() { return DataFolder() + "preprocessor.pqf"; }

// A string value of the open key; Default when it is missing or of another type.
std::string ReadText(TRegistry& Reg, const std::string& Name, const std::string& Default = std::string()) {
  try {
    return Reg.ValueExists(Name) ? Reg.ReadString(Name) : Default;
  } catch (const std::exception&) {
    return Default;
  }
}

int ReadNumber(TRegistry& Reg, const std::string& Name, int Default) {
  return StrToIntDef(Trim(ReadText(Reg, Name, std::to_string(Default))), Default);
}

// Whether the last run was this version or a later one (never on a first start).
bool LastRunAtLeast(const std::string& Version) {
  return !dmMain->LastRunVersion.empty() && CompareVersions(Version, dmMain->LastRunVersion) >= 0;
}

// An error of one exit step must not stop the others, nor leave the destructor.
template <typename F>
void Quietly(F&& Step) {
  try {
    Step();
  } catch (...) {
  }
}

QString MenuText(const std::string& FileName) { return ToQString(FileName).replace('&', "&&"); }

// Rows came or went (or the view of them changed), or a row's values were posted: the recovery
// snapshot is due.
class TAutoSaveLink : public memtable::TMemTableLink {
public:
  explicit TAutoSaveLink(TMainForm& Form) : FForm(Form) {}
  void DataSetChanged() override { FForm.ScheduleAutoSave(); }
  void RecordChanged() override { FForm.ScheduleAutoSave(); }

private:
  TMainForm& FForm;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Creation and destruction

void TMainForm::CreateWindowStateControls() {
  // The layout gallery on the "Layout" tab, with the grid layout commands.
  if (auto* layouts = Ribbon->findChild<TkvrRibbonGroup*>("grpGridLayout")) {
    btnGridLayouts = new QToolButton(layouts);
    btnGridLayouts->setObjectName("btnGridLayouts");
    btnGridLayouts->setText("Layouts");
    btnGridLayouts->setPopupMode(QToolButton::InstantPopup);
    rgiGridLayouts = new QMenu(btnGridLayouts);
    rgiGridLayouts->setObjectName("rgiGridLayouts");
    btnGridLayouts->setMenu(rgiGridLayouts);
    layouts->AddControl(btnGridLayouts, "Layouts");
    connect(rgiGridLayouts, &QMenu::aboutToShow, this, [this] { FillGridLayoutGallery(); });
  }
  // "Schemes" and "Theme" on the "Tools" tab.
  if (auto* tools = Ribbon->findChild<QToolBar*>("rtTools")) {
    auto* normalizer = new TkvrRibbonGroup("grpNormalizer", "Normalizer", TkvrRibbonGroup::Large, tools);
    cbNormalizerScheme = new QComboBox(normalizer);
    cbNormalizerScheme->setObjectName("cbNormalizerScheme");
    cbNormalizerScheme->setMinimumWidth(160);
    normalizer->AddControl(cbNormalizerScheme, "Schemes", new QLabel("Schemes", normalizer));
    AddRibbonGroup(tools, normalizer);
    connect(cbNormalizerScheme, &QComboBox::activated, this, [this](int Index) { NormalizerSchemeChange(Index); });
    auto* theme = new TkvrRibbonGroup("grpTheme", "Theme", TkvrRibbonGroup::Large, tools);
    cbSkin = new QComboBox(theme);
    cbSkin->setObjectName("cbSkin");
    cbSkin->setMinimumWidth(140);
    theme->AddControl(cbSkin, "Theme", new QLabel("Theme", theme));
    AddRibbonGroup(tools, theme);
    connect(cbSkin, &QComboBox::activated, this, [this](int Index) {
      if (Index >= 0) ApplySkin(FromQString(cbSkin->itemText(Index)));
    });
  }
  // The recent captures: the application menu's extra pane.
  mnuRecentCaptures = new QMenu("Recent Captures", ApplicationMenu);
  mnuRecentCaptures->setObjectName("mnuRecentCaptures");
  ApplicationMenu->insertMenu(FActions->actOptions, mnuRecentCaptures);
  ApplicationMenu->insertSeparator(FActions->actOptions);
}

void TMainForm::InitWindowState() {
  if (TdmStyle* style = GetStyleModule()) {
    std::function<void(QObject*)> before = style->OnSkinChanged;
    style->OnSkinChanged = [before](QObject* Sender) {
      if (before) before(Sender);
      mainthread::PostMainWindowMessage(WM_LV_SKINCHANGED);
    };
  }
  MessageHandlers[WM_LV_SKINCHANGED] = [this](std::uintptr_t, std::intptr_t) { SkinChangedMessage(); };
  FillSkinCombo();
  FillNormalizerSchemes();

  SetCommand(uaGridLayoutCustomize, [this] { GridLayoutCustomize(); });
  SetCommand(uaGridLayoutOptimize, [this] { GridLayoutOptimize(); });
  SetCommand(uaGridLayoutResetDefault, [this] { GridLayoutResetDefault(); });
  SetCommand(uaAddGridLayout, [this] { AddGridLayout(); });
  SetCommand(uaManageGridLayouts, [this] { ManageGridLayouts(); });
  SetCommand(uaSnapshotSave, [this] { SnapshotSave(); });
  SetCommand(uaSnapshotLoad, [this] { SnapshotLoad(false); });
  SetCommand(uaSnapshotAppend, [this] { SnapshotLoad(true); });
  OnPromptGridLayoutName = [this](std::string& Name) { return PromptGridLayoutName(Name, this); };
  OnManageGridLayouts = [this](TGridLayoutList& List) { ShowGridLayoutManager(List, this); };

  // The designed layout, without the custom-field columns, is what "Reset" goes back to.
  MainGridView->SetColumnAutoWidth(true);
  std::vector<int> custom;
  for (int c = 0; c < GridModel->columnCount(); ++c)
    if (MainGridView->ColumnTag(c) == 1 && !MainGridView->isColumnHidden(c)) {
      custom.push_back(c);
      MainGridView->setColumnHidden(c, true);
    }
  FDefaultGridLayout = std::make_unique<TcxGridLayoutNode>();
  FDefaultGridLayout->CaptureFrom(*MainGridView);
  for (int c : custom) MainGridView->setColumnHidden(c, false);
  OnResetGridLayout = [this] {
    FDefaultGridLayout->ApplyTo(*MainGridView);
    SyncGridColumnsFromView();
  };

  RestoreWindowState();

  FGridLayouts = std::make_unique<TGridLayoutList>();
  Quietly([this] { FGridLayouts->Load(); });
  FAutoSaveTimer = new QTimer(this);
  FAutoSaveTimer->setObjectName("tmAutoSave");
  FAutoSaveTimer->setSingleShot(true);
  FAutoSaveTimer->setInterval(kAutoSaveDelayMs);
  connect(FAutoSaveTimer, &QTimer::timeout, this, [this] { AutoSaveNow(); });
  FAutoSaveLink = std::make_shared<TAutoSaveLink>(*this);
  dmMain->tblContacts.AddLink(FAutoSaveLink.get());
  // The ribbon takes the colour scheme of the skin the window starts with.
  mainthread::PostMainWindowMessage(WM_LV_SKINCHANGED);
}

void TMainForm::DoneWindowState() {
  FAutoSaveStarted = false;
  if (FAutoSaveTimer) FAutoSaveTimer->stop();
  if (!dmMain) return;
  if (FAutoSaveLink) dmMain->tblContacts.RemoveLink(FAutoSaveLink.get());
  Quietly([this] { SaveOnExitFiles(); });
  Quietly([this] { StoreRecentCaptures(); });
  Quietly([this] { StoreWindowState(); });
  if (FGridLayouts) Quietly([this] { FGridLayouts->Save(); });
  MessageHandlers.erase(WM_LV_SKINCHANGED);
}

// ---------------------------------------------------------------------------------------------
// Window state

void TMainForm::FitFrameToScreen() {
  if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) FitMainWindowToScreen(*this);
}

void TMainForm::RestoreWindowState() {
  dmMain->LoadSettings();
  const TProgramSettings& settings = dmMain->GetSettings();
  TRegistry reg;
  if (reg.OpenKey("\\" + GetAppRegKeyLayout(), true)) {
    const bool maximized = ReadNumber(reg, "form_maximized", 0) != 0;
    if (maximized) setWindowState(windowState() | Qt::WindowMaximized);
    SelectPage(std::clamp(ReadNumber(reg, "active_view", ActivePageIndex), 0, 1));
    if (!maximized) {
      const int w = ReadNumber(reg, "width", width());
      const int h = ReadNumber(reg, "height", height());
      if (w > 0 && h > 0) resize(w, h);
      FitMainWindowToScreen(*this);
    }
    // The memo below the grid: its top and height; a top of 0 or less would leave no grid.
    const QList<int> sizes = splGrid->sizes();
    const int top = ReadNumber(reg, "grid_context_top", memGridContext->y());
    const int memoHeight = ReadNumber(reg, "grid_context_height", memGridContext->height());
    if (top > splGrid->handleWidth() && memoHeight >= 0 && sizes.size() == 2)
      splGrid->setSizes({top - splGrid->handleWidth(), memoHeight});
    FRestoredContextPlaces["grid_context_top"] = top;
    FRestoredContextPlaces["grid_context_height"] = memoHeight;
    // The single view's context panel: its left and width, through the splitter beside it.
    QSplitter* context = SingleViewPanel() ? SingleViewPanel()->splContext : nullptr;
    QWidget* contextPanel = context ? SingleViewPanel()->pnlContext : nullptr;
    if (contextPanel) {
      const int left = ReadNumber(reg, "normal_context_left", contextPanel->x());
      const int contextWidth = ReadNumber(reg, "normal_context_width", contextPanel->width());
      if (left > context->handleWidth() && contextWidth >= 0 && context->sizes().size() == 2)
        context->setSizes({left - context->handleWidth(), contextWidth});
      FRestoredContextPlaces["normal_context_left"] = left;
      FRestoredContextPlaces["normal_context_width"] = contextWidth;
    }
    reg.CloseKey();
  }

  // The stored order is kept: the entry stored first is on top again.
  const int cap = settings.RememberRecentCaptures() ? kRecentCaptureCap : 0;
  if (reg.OpenKeyReadOnly("\\" + GetAppRegKeyRecent())) {
    const int n = std::min(ReadNumber(reg, "Count", cap), cap);
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) {
      const std::string name = ReadText(reg, std::to_string(i));
      if (!name.empty() && fileutils::FileExists(name)) names.push_back(name);
    }
    reg.CloseKey();
    for (auto it = names.rbegin(); it != names.rend(); ++it) AddRecentCapture(*it);
  }

  if (reg.OpenKeyReadOnly("\\" + GetAppRegKeyAppearance())) {
    const std::string skin = ReadText(reg, "ActiveSkin");
    reg.CloseKey();
    if (!skin.empty()) ApplySkin(skin);
  }

  if (LastRunAtLeast(kBarLayoutVersion) && fileutils::FileExists(BarLayoutFileName())) RestoreBarLayout(BarLayoutFileName());
  if (settings.RememberGridLayout() && LastRunAtLeast(kGridLayoutVersion)) {
    if (!MainGridView->RestoreFromIniFile(GridLayoutFileName())) MainGridView->RestoreFromRegistry("\\" + GetAppRegKeyGrid());
    SyncGridColumnsFromView();
  }
}

void TMainForm::StoreWindowState() {
  TRegistry reg;
  if (reg.OpenKey("\\" + GetAppRegKeyLayout(), true)) {
    reg.WriteString("form_maximized", isMaximized() ? "1" : "0");
    reg.WriteString("active_view", std::to_string(ActivePageIndex));
    reg.WriteString("width", std::to_string(width()));
    reg.WriteString("height", std::to_string(height()));
    auto place = [&](const char* Name, QWidget* Page, int Current) {
      const auto restored = FRestoredContextPlaces.find(Name);
      const bool laidOut = Page->isVisible() || restored == FRestoredContextPlaces.end();
      reg.WriteString(Name, std::to_string(laidOut ? Current : restored->second));
    };
    place("grid_context_top", tsGridView, memGridContext->y());
    place("grid_context_height", tsGridView, memGridContext->height());
    if (QWidget* contextPanel = SingleViewPanel() ? SingleViewPanel()->pnlContext : nullptr) {
      place("normal_context_left", tsSingleView, contextPanel->x());
      place("normal_context_width", tsSingleView, contextPanel->width());
    }
    reg.CloseKey();
  }
  if (reg.OpenKey("\\" + GetAppRegKeyAppearance(), true)) {
    if (TdmStyle* style = GetStyleModule()) reg.WriteString("ActiveSkin", style->GetActiveSkinName());
    reg.CloseKey();
  }
  if (reg.OpenKey("\\" + GetAppRegKeyRecent(), true)) {
    const std::vector<std::string> names = RecentCaptureNames();
    reg.WriteString("Count", std::to_string(names.size()));
    for (size_t i = 0; i < names.size(); ++i) reg.WriteString(std::to_string(i), names[i]);
    reg.CloseKey();
  }
  Quietly([this] {
    fileutils::ForceDirectories(fileutils::ExcludeTrailingPathDelimiter(fileutils::ExtractFilePath(BarLayoutFileName())));
    StoreBarLayout(BarLayoutFileName());
  });
  if (dmMain->GetSettings().RememberGridLayout())
    Quietly([this] {
      fileutils::ForceDirectories(fileutils::ExcludeTrailingPathDelimiter(fileutils::ExtractFilePath(GridLayoutFileName())));
      MainGridView->StoreToIniFile(GridLayoutFileName());
    });
  dmMain->SaveSettings();
}

// The ribbon's layout: the tab it shows.
void TMainForm::RestoreBarLayout(const std::string& FileName) {
  TkvrMemIniFile ini;
  ini.LoadFromFile(FileName);
  const int tab = ini.ReadInteger("Ribbon", "ActiveTab", Ribbon->currentIndex());
  if (tab >= 0 && tab < Ribbon->count()) Ribbon->setCurrentIndex(tab);
}

void TMainForm::StoreBarLayout(const std::string& FileName) {
  TkvrMemIniFile ini;
  ini.WriteInteger("Ribbon", "ActiveTab", Ribbon->currentIndex());
  TStringStream text;
  ini.SaveToStream(text);
  WriteStringToFile(FileName, text.DataString());
}

// ---------------------------------------------------------------------------------------------
// Contacts of the last run

void TMainForm::LoadPreviousContacts() {
  const std::string programFolder = fileutils::IncludeTrailingPathDelimiter(GetExeDir());
  bool loaded = false;
  // A recovery snapshot is left only by a run that never reached its exit: it is the newest
  // list there is, whatever "auto_save" says.
  const std::string recovery = RecoveryFileName();
  if (fileutils::FileExists(recovery)) {
    try {
      LoadSnapshot(recovery, false);
      loaded = true;
    } catch (...) {
      // One that cannot be read is passed over; the next write replaces it.
    }
  }
  if (!loaded && dmMain->GetSettings().AutoSave()) {
    std::string file = AutoSaveFileName();
    if (!fileutils::FileExists(file)) file = programFolder + "autosave.cvxml";
    if (fileutils::FileExists(file)) {
      try {
        LoadSnapshot(file, false);
        loaded = true;
      } catch (...) {
        // A snapshot that cannot be read is passed over.
      }
    }
  }
  if (TCaptureEngine* engine = dmMain->GetEngine()) {
    std::string file = PreprocessorFileName();
    if (!fileutils::FileExists(file)) file = programFolder + "preprocessor.pqf";
    if (fileutils::FileExists(file)) {
      TPreprocessorScript& script = engine->Preprocessor().Script();
      try {
        script.LoadFromFile(file);
      } catch (...) {
        script.Clear();
      }
    }
  }
  TRegistry reg;
  if (!loaded && reg.OpenKeyReadOnly("\\" + GetAppRegKeySystem())) {
    const std::string suspended = ReadText(reg, "SuspendedSnapshotFile");
    reg.CloseKey();
    if (!suspended.empty()) Quietly([&] { LoadSnapshot(suspended, false); });
  }
  if (reg.OpenKey("\\" + GetAppRegKeySystem(), false)) {
    reg.DeleteValue("SuspendedSnapshotFile");
    reg.CloseKey();
  }
  // From now on the list is this run's: the exit keeps it, and the recovery snapshot holds it
  // from the start, so that a run that dies before its first change still gives it back.
  FPreviousContactsLoaded = true;
  FAutoSaveStarted = true;
  ScheduleAutoSave();
}

void TMainForm::SaveOnExitFiles() {
  // A start that ended before the last run's list and script were read would write an empty
  // list and script over them.
  if (!FPreviousContactsLoaded) return;
  const bool autoSave = dmMain->GetSettings().AutoSave();
  bool kept = false;
  if (autoSave || SaveOnExit) {
    Quietly([&] {
      SaveSnapshot(AutoSaveFileName());
      kept = true;
    });
    // Only a snapshot that was written is worth reloading at the next start.
    if (!autoSave && kept) {
      TRegistry reg;
      if (reg.OpenKey("\\" + GetAppRegKeySystem(), true)) {
        reg.WriteString("SuspendedSnapshotFile", AutoSaveFileName());
        reg.CloseKey();
      }
    }
  }
  // The list is kept: the recovery snapshot has served. Otherwise it is what is kept, and holds
  // the last changes too.
  if (kept) std::remove(fileutils::ToSystemName(RecoveryFileName()).c_str());
  else AutoSaveNow();
  if (TCaptureEngine* engine = dmMain->GetEngine())
    Quietly([&] { engine->Preprocessor().Script().SaveToFile(PreprocessorFileName()); });
}

void TMainForm::ScheduleAutoSave() {
  // A running timer already covers this change: a steady stream of changes still writes.
  if (!FAutoSaveStarted || !FAutoSaveTimer || FAutoSaveTimer->isActive()) return;
  FAutoSaveTimer->start();
}

void TMainForm::AutoSaveNow() {
  if (!FPreviousContactsLoaded || !dmMain) return;
  // Written through a temporary file: a failed write keeps the last one. It never takes the
  // window's busy state, which would take the keyboard from the box being typed in. A failure is
  // told once, on the error output, not in a box every time.
  try {
    SaveSnapshotQuietly(RecoveryFileName());
    FAutoSaveFailed = false;
  } catch (const std::exception& e) {
    if (!FAutoSaveFailed) std::fprintf(stderr, "lumivox: the recovery snapshot was not written: %s\n", e.what());
    FAutoSaveFailed = true;
  }
}

// ---------------------------------------------------------------------------------------------
// Recent captures

void TMainForm::AddRecentCapture(const std::string& FileName) {
  if (!mnuRecentCaptures) return;
  for (QAction* item : mnuRecentCaptures->actions())
    if (FromQString(item->data().toString()) == FileName) {
      mnuRecentCaptures->removeAction(item);
      delete item;
    }
  auto* item = new QAction(MenuText(FileName), mnuRecentCaptures);
  item->setData(ToQString(FileName));
  connect(item, &QAction::triggered, this, [this, FileName] { RecentCaptureClick(FileName); });
  const QList<QAction*> items = mnuRecentCaptures->actions();
  mnuRecentCaptures->insertAction(items.isEmpty() ? nullptr : items.first(), item);
}

std::vector<std::string> TMainForm::RecentCaptureNames() const {
  std::vector<std::string> names;
  if (mnuRecentCaptures)
    for (QAction* item : mnuRecentCaptures->actions()) names.push_back(FromQString(item->data().toString()));
  return names;
}

void TMainForm::RecentCaptureClick(const std::string& FileName) {
  for (QAction* item : mnuRecentCaptures->actions())
    if (FromQString(item->data().toString()) == FileName) {
      mnuRecentCaptures->removeAction(item);
      item->deleteLater();
    }
  try {
    dmMain->ReplayRecentCapture(FileName);
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    ShowMessage(e.what());
  }
}

void TMainForm::StoreRecentCaptures() {
  for (QAction* item : mnuRecentCaptures->actions())
    if (!fileutils::FileExists(FromQString(item->data().toString()))) {
      mnuRecentCaptures->removeAction(item);
      delete item;
    }
  dmMain->GetRecentCaptures().Prune(RecentCaptureNames());
}

void TMainForm::ClearRecentCaptures() {
  if (!mnuRecentCaptures) return;
  for (QAction* item : mnuRecentCaptures->actions()) {
    mnuRecentCaptures->removeAction(item);
    item->deleteLater();
  }
}

// ---------------------------------------------------------------------------------------------
// Grid layouts

void TMainForm::GridLayoutCustomize() {
  ShowGridView();
  // As if the header's customisation button had been pressed: below the header's left end.
  QHeaderView* header = MainGridView->horizontalHeader();
  MainGridView->ShowCustomizationPopup(header->mapToGlobal(QPoint(0, header->height())));
}

void TMainForm::GridLayoutOptimize() {
  ShowGridView();
  MainGridView->ApplyBestFit();
}

void TMainForm::GridLayoutResetDefault() {
  ShowGridView();
  ResetGridLayout();
  mainthread::PostMainWindowMessage(WM_LV_FOCUSEDFIELDUPDATE);
}

void TMainForm::AddGridLayout() {
  ShowGridView();
  if (!FGridLayouts) return;
  std::string name = FGridLayouts->NextDefaultName();
  // A layout without a name would be dropped at the next start, so a blank name adds none.
  if (!OnPromptGridLayoutName || !OnPromptGridLayoutName(name) || Trim(name).empty()) return;
  TGridLayoutNode* node = FGridLayouts->Add(name);
  MainGridView->StoreToIniFile(node->Filename);
}

void TMainForm::ManageGridLayouts() {
  ShowGridView();
  if (FGridLayouts && OnManageGridLayouts) OnManageGridLayouts(*FGridLayouts);
}

void TMainForm::FillGridLayoutGallery() {
  if (!rgiGridLayouts) return;
  std::vector<QString> texts{"Default"};
  if (FGridLayouts)
    for (int i = 0; i < FGridLayouts->Count(); ++i) texts.push_back(MenuText(FGridLayouts->Items(i)->Name));
  QList<QAction*> items = rgiGridLayouts->actions();
  for (size_t i = 0; i < texts.size(); ++i) {
    QAction* item = nullptr;
    if (static_cast<qsizetype>(i) < items.size()) {
      item = items[static_cast<qsizetype>(i)];
    } else {
      item = rgiGridLayouts->addAction(QString());
      const int index = static_cast<int>(i);
      connect(item, &QAction::triggered, this, [this, index] { GridLayoutGalleryClick(index); });
    }
    item->setText(texts[i]);
    item->setCheckable(false);
  }
  for (qsizetype i = static_cast<qsizetype>(texts.size()); i < items.size(); ++i) {
    rgiGridLayouts->removeAction(items[i]);
    items[i]->deleteLater();
  }
}

void TMainForm::GridLayoutGalleryClick(int Index) {
  if (Index == 0) {
    ResetGridLayout();
  } else if (FGridLayouts && Index - 1 < FGridLayouts->Count()) {
    if (MainGridView->RestoreFromIniFile(FGridLayouts->Items(Index - 1)->Filename)) SyncGridColumnsFromView();
  }
  ShowGridView();
}

// ---------------------------------------------------------------------------------------------
// Snapshots

void TMainForm::SnapshotSave() {
  TdmDialogs* dialogs = GetDialogsModule();
  if (dialogs->SnapshotSaveFileName.empty()) {
    const QDate today = QDate::currentDate();
    char name[64];
    std::snprintf(name, sizeof name, "LV-Snapshot-%.4d-%.2d-%.2d.cvxml", today.year(), today.month(), today.day());
    dialogs->SnapshotSaveFileName = name;
  }
  std::string file;
  if (dialogs->ExecuteSnapshotSave(this, file)) SaveSnapshot(file);
}

void TMainForm::SnapshotLoad(bool Append) {
  std::string file;
  if (!GetDialogsModule()->ExecuteSnapshotLoad(this, file)) return;
  if (Append) AppendSnapshot(file);
  else LoadSnapshot(file, false);
}

// ---------------------------------------------------------------------------------------------
// Normaliser schemes and skins

void TMainForm::FillNormalizerSchemes() {
  if (!cbNormalizerScheme) return;
  FFillingSchemes = true;
  cbNormalizerScheme->clear();
  try {
    std::vector<TNormalizerSchemeItem> items;
    int index = -1;
    FillSchemeItems(items, index, *GetLumivoxNormalizerSettings());
    for (const TNormalizerSchemeItem& item : items)
      cbNormalizerScheme->addItem(ToQString(item.Text), QVariant::fromValue(static_cast<void*>(item.Scheme)));
    cbNormalizerScheme->setCurrentIndex(index);
  } catch (const std::exception&) {
    // Scheme folders that cannot be read leave the chooser empty; captures use no scheme.
  }
  FFillingSchemes = false;
}

void TMainForm::NormalizerSchemeChange(int Index) {
  if (FFillingSchemes || Index < 0) return;
  auto* scheme = static_cast<TNormalizerScheme*>(cbNormalizerScheme->itemData(Index).value<void*>());
  TLumivoxNormalizerSettings* settings = GetLumivoxNormalizerSettings();
  settings->SetScheme(scheme);
  settings->SaveSelection();
}

void TMainForm::FillSkinCombo() {
  if (!cbSkin) return;
  cbSkin->clear();
  TdmStyle* style = GetStyleModule();
  if (!style) return;
  for (const std::string& name : style->SkinNames) cbSkin->addItem(ToQString(name));
  cbSkin->setCurrentIndex(cbSkin->findText(ToQString(style->GetActiveSkinName())));
}

void TMainForm::ApplySkin(const std::string& Name) {
  if (TdmStyle* style = GetStyleModule()) style->SelectSkin(Name);
}

void TMainForm::SkinChangedMessage() {
  TdmStyle* style = GetStyleModule();
  TkvrSkinInfo* entry = style ? style->SkinManager()->ActiveEntry() : nullptr;
  RibbonColorScheme = entry && !entry->IsLookAndFeel ? entry->GetSkinName() : kDefaultRibbonColorScheme;
  if (cbSkin && style) cbSkin->setCurrentIndex(cbSkin->findText(ToQString(style->GetActiveSkinName())));
  mainthread::PostMainWindowMessage(WM_LV_USERTAGSPANEL);
}
