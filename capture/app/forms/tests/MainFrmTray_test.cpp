// The main window's private messages, hot key, tray icon and session end, on the real window
// offscreen; and the real keyboard-hook library on a private Xvfb, typed at through XTest.
#include "capture/app/forms/MainFrm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>
#include <QSystemTrayIcon>

#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "capture/app/KeywordManager.h"
#include "capture/app/LumivoxPrompt.h"
#include "capture/app/tests/ContactRows.h"
#include "capture/app/tests/ScratchDataFolder.h"
#include "capture/app/tests/ScriptedPrompt.h"
#include "capture/app/MainDM.h"
#include "capture/app/ProgramSettings.h"
#include "capture/app/UserIntfTypes.h"
#include "capture/app/forms/AboutFrm.h"
#include "capture/app/forms/ActionDM.h"
#include "capture/app/forms/SingleViewPanel.h"
#include "capture/app/forms/lvcxGrid.h"
#include "capture/app/kvrKeyHook.h"
#include "capture/parser/engine/LVECommonTypes.h"
#include "capture/parser/engine/LumivoxEngine.h"
#include "capture/parser/extractor/tests/ScratchNameLibrary.h"
#include "components/records/CustomFields.h"
#include "components/records/zanFileUtils.h"
#include "components/records/zanRegPaths.h"
#include "platform/clipboard.h"
#include "platform/mainthread.h"
#include "platform/registry.h"
#include "testing/qt/qtTestSupport.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/xvfbserver.h"
#include "ui/kvcxDBEdit.h"
#include "ui/kvrMemTableModel.h"
#include "testing/support/missingpackage.h"

// Last: Xlib's macros would clash with the names of the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "testing/support/xtestkeys.h"

namespace {



// The window over a contacts table of the test's own data folder, without a hot-key library
// (no display, nothing trusted); messages are recorded as they are pumped.
class MainFormMessages : public ::testing::Test {
protected:
  // Only the data module and the action list are built here; the window waits for MakeForm, so
  // each test can pass its own options before the window exists.
  MainFormMessages() {
    mainthread::InitMainThread();
    dm = std::make_unique<TdmMain>();
    actions = std::make_unique<TdmActions>();
  }
  // The recorder hook is removed first because its lambda captures this and must not run during
  // teardown. The window goes before the actions and the data module it was built over.
  // ProcessPending then drains messages still queued, and any bound hook library is released last.
  ~MainFormMessages() override {
    if (hookId) mainthread::UnhookMainWindow(hookId);
    form.reset();
    actions.reset();
    dm.reset();
    mainthread::ProcessPending();
    UnbindKeyHookLibrary();
  }
  // The pump before hooking lets the window's start-up messages go through unrecorded, so messages
  // holds only what the test itself causes. Returning false passes each message on to the window,
  // so recording never changes the window's behaviour.
  void MakeForm(TMainFormOptions Options = TMainFormOptions()) {
    form = std::make_unique<TMainForm>(actions.get(), Options);
    form->OnEndProgram = [this] { ++ended; };
    Pump();
    // Newest hook: it sees every message before the window does.
    hookId = mainthread::HookMainWindow([this](unsigned message, std::uintptr_t, std::intptr_t) {
      messages.push_back(message);
      return false;
    });
  }
  // Three rounds rather than one, because a handled message can post another (the tag panel posts
  // the ribbon-buttons message, for example), and each round delivers the next link of such a
  // chain.
  void Pump() {
    for (int i = 0; i < 3; ++i) {
      mainthread::ProcessPending();
      QApplication::processEvents();
    }
  }
  // The value always travels in lParam with wParam 0. Pumping right away lets the caller check the
  // effect on the next line.
  void Post(unsigned Message, std::intptr_t LParam = 0) {
    mainthread::PostMainWindowMessage(Message, 0, LParam);
    Pump();
  }
  // Linear scan over everything recorded since the last clear; the order and the number of
  // sightings are ignored.
  bool Seen(unsigned Message) const { return std::find(messages.begin(), messages.end(), Message) != messages.end(); }
  memtable::TMemTable& Table() { return dm->tblContacts; }
  void AddRow(const std::string& First, const std::string& Company) {
    maindmtest::AppendContact(Table(), First, Company);
  }

  // Members are constructed in declaration order, so DISPLAY is already unset when the constructor
  // body builds the data module. It is destroyed last, so it stays unset until teardown has ended.
  ostest::ScopedEnv noDisplay{"DISPLAY", nullptr};
  maindmtest::TScratchDataFolder data;
  TScriptedPrompt prompt;
  std::unique_ptr<TdmMain> dm;
  std::unique_ptr<TdmActions> actions;
  std::unique_ptr<TMainForm> form;
  std::vector<unsigned> messages;
  // Zero means MakeForm has not run; the destructor unhooks only a nonzero id.
  int hookId = 0;
  // Counts calls of the window's OnEndProgram, which each test installs in MakeForm.
  int ended = 0;
};

// Worked mapping: page 1 gives flag 1, page 2 gives flag 4, and pages 7 and 0 both give 0, so any
// unknown page opens the options with no flags.
TEST_F(MainFormMessages, OptionsRequestsReachTheHookWithTheirPageFlags) {
  MakeForm();
  std::vector<int32_t> flags;
  form->OnShowOptions = [&](int32_t Flags) { flags.push_back(Flags); };
  for (std::intptr_t page : {1, 2, 7, 0}) Post(WM_LV_SHOWOPTIONS, page);
  EXPECT_EQ(flags, (std::vector<int32_t>{1, 4, 0, 0}));
  flags.clear();
  // The commands post the same request as the pages: user tags matches page 2 (flag 4), custom
  // fields matches page 1 (flag 1), and plain Options matches 0. The Pump below delivers them.
  form->Dispatch(uaOptionsUserTags);
  form->Dispatch(uaOptionsCustomFields);
  form->Dispatch(uaOptions);
  Pump();
  EXPECT_EQ(flags, (std::vector<int32_t>{4, 1, 0}));
}

TEST_F(MainFormMessages, DeferredLayoutTagAndContextMessagesHaveTheirEffects) {
  MakeForm();
  TSingleViewPanel* panel = form->SingleViewPanel();
  ASSERT_NE(panel, nullptr);

  // 9226: a custom field that came into use gets its box.
  TCustomFieldsConfig config;
  // Slot 0 is given a name and the config is applied with true. After that the slot counts as in
  // use, and the relayout message must show its edit box.
  TCustomFieldConfigItem* item = config.AddItem();
  item->SlotIndex = 0;
  item->Name = "Badge";
  dm->GetCustomFields()->ApplyConfig(config, true);
  Post(WM_LV_CUSTOMFIELDRELAYOUT);
  EXPECT_TRUE(panel->CustomEdits()[0]->isVisibleTo(panel));

  // 9228: the tag panel follows its mode, then the ribbon buttons (9229).
  dm->GetSettings().SetUserTagsPanel(TUserTagsPanelVisibility::Show);
  // Cleared so that Seen reflects only what this one Post caused.
  messages.clear();
  Post(WM_LV_USERTAGSPANEL);
  EXPECT_TRUE(panel->pnlUserTagsHost->isVisibleTo(panel));
  EXPECT_TRUE(Seen(WM_LV_RIBBONBUTTONS));
  // Setting the mode back to Hide checks that the same message also removes the panel, not only
  // that it shows it.
  dm->GetSettings().SetUserTagsPanel(TUserTagsPanelVisibility::Hide);
  Post(WM_LV_USERTAGSPANEL);
  EXPECT_FALSE(panel->pnlUserTagsHost->isVisibleTo(panel));

  // 9227: the skin changed; the tag panel is applied again.
  messages.clear();
  // The skin message re-posts the tag panel message rather than applying the panel itself, so the
  // check is on the recorded message.
  Post(WM_LV_SKINCHANGED);
  EXPECT_TRUE(Seen(WM_LV_USERTAGSPANEL));

  // 9230: the context panel shows.
  panel->pnlContext->hide();
  Post(WM_LV_CREATED);
  EXPECT_TRUE(panel->pnlContext->isVisibleTo(panel));
}

TEST_F(MainFormMessages, FocusedFieldUpdateTakesTheGridsFocusedColumnOrNone) {
  MakeForm();
  memtable::TField* city = Table().FindField("City");
  // With no rows the grid has no current index, so the update message below must turn the current
  // field into nullptr, not keep City.
  form->FocusField(city, 0, 0);  // no rows: the grid has no focused cell
  EXPECT_EQ(form->GetCurrentField(), city);
  Post(WM_LV_FOCUSEDFIELDUPDATE);
  EXPECT_EQ(form->GetCurrentField(), nullptr);

  AddRow("Ann", "Acme");
  form->ShowGridView();
  const int companyColumn = 3;  // FirstName, LastName, Title, Company, ...
  // NoUpdate moves the current cell to Company without selecting the row, so only the focused
  // column changes.
  form->GridSelection->setCurrentIndex(form->GridModel->index(0, companyColumn), QItemSelectionModel::NoUpdate);
  form->ShowSingleView();
  form->FocusField(city, 0, 0);  // the single view: the grid's cell stays on Company
  EXPECT_EQ(form->GetCurrentField(), city);
  // The update takes the grid's focused column (Company) over the field last focused in the single
  // view (City).
  Post(WM_LV_FOCUSEDFIELDUPDATE);
  EXPECT_EQ(form->GetCurrentField(), Table().FindField("Company"));
}

TEST_F(MainFormMessages, ColumnCleanupHidesFreeSlotsAndFreesUnboundColumns) {
  MakeForm();
  Pump();
  // The column count is taken after the start-up pump, so the count already includes the hidden
  // custom-slot columns.
  const int columns = form->GridModel->columnCount();
  TCustomFieldSlot* slot = dm->GetCustomFields()->GetSlot(0);
  ASSERT_FALSE(slot->InUse());
  // The slot is free but its column is made visible, which is the state the cleanup must undo.
  slot->Column()->SetVisible(true);
  const int slotColumn = 16;  // the custom slots follow the sixteen default columns
  EXPECT_FALSE(form->MainGridView->isColumnHidden(slotColumn));
  form->CreateGridColumn();  // bound to nothing
  EXPECT_EQ(form->GridModel->columnCount(), columns + 1);

  // One cleanup message undoes both changes: the unbound column is removed, so the count returns
  // to its earlier value, and the free slot's column is hidden again.
  Post(WM_LV_COLUMNCLEANUP);
  EXPECT_EQ(form->GridModel->columnCount(), columns);
  EXPECT_TRUE(form->MainGridView->isColumnHidden(slotColumn));
}

TEST_F(MainFormMessages, HotKeyLettersOutsideAToZFallBackToC) {
  MakeForm();
  form->SetUpHotKey();  // no library here: the hook stays inactive but keeps its keys
  ASSERT_NE(form->HotKeyHook(), nullptr);
  EXPECT_FALSE(form->HotKeyHook()->Active());
  EXPECT_EQ(form->KeyboardHook != nullptr, true);
  // Each case gives the stored letter code, the letter the window applies, and the hook's style
  // and second key.
  struct Case {
    int Letter, Applied, Style, Second;
  } cases[] = {{97, 67, 2, 0}, {0, 67, 2, 0}, {91, 67, 2, 0}, {75, 75, 3, 75}, {65, 65, 3, 65}, {67, 67, 2, 0}};
  for (const Case& c : cases) {
    dm->GetSettings().SetHotKey(c.Letter);
    form->ApplySettings(dm->GetSettings());
    EXPECT_EQ(form->HotKeyLetter(), c.Applied) << c.Letter;
    EXPECT_EQ(form->HotKeyHook()->Config().Style, c.Style) << c.Letter;
    EXPECT_EQ(form->HotKeyHook()->Config().FirstKey, 67) << c.Letter;
    EXPECT_EQ(form->HotKeyHook()->Config().SecondKey, c.Second) << c.Letter;
  }
  // The busy state suspends the hook.
  form->BeginBusy();
  // The count rises from 0 to 1 on BeginBusy, and EndBusy brings it back to 0.
  EXPECT_EQ(form->HotKeyHook()->SuspendCount(), 1);
  form->EndBusy();
  EXPECT_EQ(form->HotKeyHook()->SuspendCount(), 0);
}

TEST_F(MainFormMessages, NoHookSetsUpOnlyTheTrayIcon) {
  TMainFormOptions options;
  options.NoHook = true;
  MakeForm(options);
  // With NoHook the combined set-up creates neither the hot-key hook nor KeyboardHook, yet it
  // still adds the tray icon with its tooltip and a non-null icon.
  form->SetUpHotKeyAndTray();
  EXPECT_EQ(form->HotKeyHook(), nullptr);
  EXPECT_EQ(form->KeyboardHook, nullptr);
  ASSERT_TRUE(form->TrayIconAdded());
  EXPECT_EQ(form->TrayIcon()->toolTip(), "Lumivox");
  EXPECT_FALSE(form->TrayIcon()->icon().isNull());
  form->RemoveTrayIcon();
  EXPECT_EQ(form->TrayIcon(), nullptr);
  form->RemoveTrayIcon();  // only once added
}

TEST_F(MainFormMessages, TheHotKeyIsRefusedWhileTheOptionsAreOpen) {
  MakeForm();
  // An in-memory clipboard replaces the platform one, so OpenAttempts shows whether the refused
  // hot key touched it at all.
  auto board = std::make_shared<clipboard::TMemoryClipboard>();
  board->Put(clipboard::FormatText, kAnnLeeSignature);
  clipboard::SetBackend(board);
  std::string refused;
  form->OnApplicationException = [&](std::exception_ptr E) {
    try {
      std::rethrow_exception(E);
    } catch (const ELumivoxApp& e) {
      refused = e.Message;
    }
  };
  // While OptionsOpen is set, the hot key is refused before the clipboard is opened, and the
  // window stays hidden.
  form->OptionsOpen = true;
  Post(WM_LV_HOTKEY);
  EXPECT_EQ(refused,
            "Capture hotkey is disabled while the Settings window is open.\rPlease close the Settings window and try again.");
  EXPECT_EQ(board->OpenAttempts(), 0);
  EXPECT_FALSE(form->isVisible());

  // Left to the window, the refusal shows in a message box.
  form->OnApplicationException = nullptr;
  QString shown;
  // Without an exception handler the refusal opens a modal message box. The watcher reads its text
  // and closes it, so Post returns instead of blocking inside the modal loop.
  testsupport::WhenModalShows(
      [&](QWidget* Box) {
        shown = static_cast<QMessageBox*>(Box)->text();
        Box->close();
      },
      "QMessageBox");
  Post(WM_LV_HOTKEY);
  EXPECT_EQ(shown.toStdString(),
            "Capture hotkey is disabled while the Settings window is open.\rPlease close the Settings window and try again.");
  EXPECT_EQ(board->OpenAttempts(), 0);
  // The default clipboard backend is restored so that later tests do not share this memory
  // clipboard.
  clipboard::SetBackend(nullptr);
}

// Ctrl+C tapped twice in the program's own window copies what it already holds: the hot key
// captures nothing then, and the list stays.
TEST_F(MainFormMessages, TheHotKeyIgnoresACopyMadeInTheProgramsOwnWindows) {
  MakeForm();
  AddRow("Ann", "Acme");
  AddRow("Bob", "Bolt");
  auto board = std::make_shared<clipboard::TMemoryClipboard>();
  clipboard::SetBackend(board);
  // Writing through the clipboard API marks the text as this program's own, which is what
  // OwnedByThisProgram reports.
  ASSERT_TRUE(clipboard::Open());
  clipboard::Empty();
  clipboard::SetText(clipboard::FormatText, kAnnLeeSignature);
  clipboard::Close();
  ASSERT_TRUE(clipboard::OwnedByThisProgram());
  // Attempts are counted from here on, so the writes above do not count as the hot key's reads.
  const int opens = board->OpenAttempts();
  Post(WM_LV_HOTKEY);
  EXPECT_EQ(board->OpenAttempts(), opens) << "the program's own copy was read";
  EXPECT_FALSE(dm->GetEngine()->Busy());
  EXPECT_EQ(Table().RecordCount(), 2);

  // The same text copied in another program is captured.
  form->OnApplicationException = [](std::exception_ptr) {};
  // Put writes behind the API's back, as another program would, so ownership is lost and the hot
  // key reads the clipboard again.
  board->Put(clipboard::FormatText, kAnnLeeSignature);
  EXPECT_FALSE(clipboard::OwnedByThisProgram());
  Post(WM_LV_HOTKEY);
  EXPECT_GT(board->OpenAttempts(), opens);
  // Each round also runs ProcessPending so that the engine's queued results reach the main thread;
  // the wait ends when the engine is idle.
  EXPECT_TRUE(testsupport::PumpEventsUntil([&] {
    mainthread::ProcessPending();
    return !dm->GetEngine()->Busy();
  }));
  clipboard::SetBackend(nullptr);
}

// A capture that finds no contact says so in the status area; another failure in a message.
TEST_F(MainFormMessages, ACaptureThatFindsNoContactIsToldInTheStatusArea) {
  MakeForm();
  form->show();
  std::vector<std::string> others;
  form->OnApplicationException = [&](std::exception_ptr E) {
    try {
      std::rethrow_exception(E);
    } catch (const std::exception& e) {
      others.push_back(e.what());
    }
  };
  // ShowCaptureError sends a no-contacts error to the status bar of the window that exists. Worked
  // case: "No contacts found" becomes "No contacts found. The list was left as it was."
  ShowCaptureError(std::make_exception_ptr(ENoContactsFound("No contacts found")));
  EXPECT_EQ(form->statusBar()->currentMessage().toStdString(), "No contacts found. The list was left as it was.");
  // The carriage return before the note becomes a space: "No contacts found (2 were removed by
  // exclusions and/or filters)" is followed by the same closing sentence.
  ShowCaptureError(std::make_exception_ptr(ENoContactsFound("No contacts found\r(2 were removed by exclusions and/or filters)")));
  EXPECT_EQ(form->statusBar()->currentMessage().toStdString(),
            "No contacts found (2 were removed by exclusions and/or filters). The list was left as it was.");
  EXPECT_TRUE(others.empty());
  // Any other error type skips the status bar and reaches OnApplicationException with its text
  // unchanged.
  ShowCaptureError(std::make_exception_ptr(ELumivoxUser("Cannot open clipboard")));
  EXPECT_EQ(others, (std::vector<std::string>{"Cannot open clipboard"}));
  // The window gone, the errors go to the error output again.
  form.reset();
  EXPECT_NO_THROW(ShowCaptureError(std::make_exception_ptr(ENoContactsFound("No contacts found"))));
}

TEST_F(MainFormMessages, TrayClicksShowTheWindowAndCloseTheAboutFormBeforeTheMenu) {
  MakeForm();
  // Added directly here, without SetUpHotKeyAndTray, so no hot-key hook is involved.
  form->AddTrayIcon();
  ASSERT_NE(form->TrayIcon(), nullptr);
  form->hide();
  // Emitting activated stands in for a real click on the icon, since the test runs offscreen with
  // no tray to click.
  emit form->TrayIcon()->activated(QSystemTrayIcon::Trigger);
  Pump();
  EXPECT_TRUE(form->isVisible());

  Lumivox::TAboutForm about;
  about.show();
  Pump();
  // The context click closes any open about form first, then shows the tray menu, which must hold
  // the Shutdown action.
  emit form->TrayIcon()->activated(QSystemTrayIcon::Context);
  Pump();
  EXPECT_FALSE(about.isVisible());
  EXPECT_TRUE(form->popTray->isVisible());
  EXPECT_TRUE(form->popTray->actions().contains(actions->actShutdown));
  form->popTray->close();

  // A second copy's wake-up is the same left click; another user's is refused.
  form->hide();
  // The sender's user id is one more than ours, so the wake-up is dropped and the window stays
  // hidden. The same message sent as this user shows it.
  mainthread::PostMainWindowMessageFrom(geteuid() + 1, WM_LV_TRAYICON, 0, 513);
  Pump();
  EXPECT_FALSE(form->isVisible());
  Post(WM_LV_TRAYICON, 513);
  EXPECT_TRUE(form->isVisible());
}

TEST_F(MainFormMessages, MinimisingHidesOnlyWhileATrayIconCanBringItBack) {
  MakeForm();
  form->show();
  Pump();
  form->setWindowState(Qt::WindowMinimized);
  Pump();
  EXPECT_TRUE(form->isVisible());  // no system tray here: minimised as usual
  form->setWindowState(Qt::WindowNoState);
  // The check is replaced so the window believes a tray icon can bring it back; without that,
  // minimising keeps it visible.
  form->HasTrayIcon = [] { return true; };
  form->setWindowState(Qt::WindowMinimized);
  Pump();
  EXPECT_FALSE(form->isVisible());
  // The minimised flag is cleared as the window hides, so showing it later brings back a normal
  // window.
  EXPECT_FALSE(form->windowState() & Qt::WindowMinimized);
}

TEST_F(MainFormMessages, TheShutdownRequestSetsSaveOnExitAndEndsTheProgram) {
  MakeForm();
  // The message number is registered by name, so any process that registers the same name gets the
  // same number.
  const unsigned sysCommand = mainthread::RegisterWindowMessage("LumivoxSysCommand");
  form->show();
  form->HasTrayIcon = [] { return true; };
  // Both messages are posted before one pump: wParam 2 is ignored, and wParam 1 from another user
  // is refused, so nothing at all changes.
  mainthread::PostMainWindowMessage(sysCommand, 2, 0);
  mainthread::PostMainWindowMessageFrom(geteuid() + 1, sysCommand, 1, 0);
  Pump();
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->SaveOnExit);
  EXPECT_EQ(ended, 0);

  // Only wParam 1 sent by this user ends the program: it sets SaveOnExit, marks the shutdown,
  // hides the window and calls OnEndProgram once.
  mainthread::PostMainWindowMessage(sysCommand, 1, 0);
  Pump();
  EXPECT_TRUE(form->SaveOnExit);
  EXPECT_TRUE(form->IsShuttingDown);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(ended, 1);
}

TEST_F(MainFormMessages, ShutdownFromTheTrayEndsTheProgramThoughTheWindowIsHidden) {
  MakeForm();
  form->HasTrayIcon = [] { return true; };
  form->show();
  form->close();  // to the tray
  EXPECT_EQ(ended, 0);
  EXPECT_FALSE(form->SaveOnExit);
  // Dispatch runs the shutdown at once, with no pump, even though the window is already hidden in
  // the tray.
  form->Dispatch(uaShutdown);
  EXPECT_TRUE(form->IsShuttingDown);
  EXPECT_TRUE(form->SaveOnExit);
  EXPECT_EQ(ended, 1);
}

TEST_F(MainFormMessages, SigtermRunsTheWindowsExitPathAndEndsTheProgram) {
  MakeForm();
  form->show();
  form->HasTrayIcon = [] { return true; };  // even with a tray, the session's end closes
  // raise only starts the work; the ending is awaited by pumping, so it reaches the window through
  // the event loop and not inside the signal.
  ASSERT_EQ(raise(SIGTERM), 0);
  EXPECT_TRUE(testsupport::PumpEventsUntil([&] { return ended > 0; }));
  EXPECT_TRUE(form->IsShuttingDown);
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(form->SaveOnExit);
  EXPECT_EQ(ended, 1);
}

// Every way out keeps the contacts as the shutdown request does; only the close that hides the
// window in the tray does not end the program, and keeps nothing yet.
TEST_F(MainFormMessages, EveryWayOutSetsSaveOnExit) {
  // NoTray is the window option; Tray is what HasTrayIcon reports; Leave is the way out; Ends is
  // the expected SaveOnExit.
  struct Case {
    const char* What;
    bool NoTray;
    bool Tray;
    std::function<void(TMainForm&)> Leave;
    bool Ends;
  } cases[] = {
      {"the menu's Shut Down without a tray", false, false, [](TMainForm& f) { f.Dispatch(uaShutdown); }, true},
      {"the menu's Shut Down with a tray", false, true, [](TMainForm& f) { f.Dispatch(uaShutdown); }, true},
      {"the close without a tray", false, false, [](TMainForm& f) { f.close(); }, true},
      {"the close with \"notray\"", true, true, [](TMainForm& f) { f.close(); }, true},
      {"the close to the tray", false, true, [](TMainForm& f) { f.close(); }, false},
      {"the session's end", false, true, [](TMainForm& f) { f.SessionEnd(); }, true},
      {"the end of the program's loop", false, true,
       [](TMainForm&) { QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // A program of its own for each way.
    form.reset();
    actions.reset();
    dm.reset();
    dm = std::make_unique<TdmMain>();
    actions = std::make_unique<TdmActions>();
    TMainFormOptions options;
    options.NoTray = c.NoTray;
    MakeForm(options);
    const bool tray = c.Tray;
    form->HasTrayIcon = [tray] { return tray; };
    form->show();
    Pump();
    c.Leave(*form);
    Pump();
    // SaveOnExit matches Ends in every case; only the close to the tray leaves it false.
    EXPECT_EQ(form->SaveOnExit, c.Ends);
  }
}

TEST_F(MainFormMessages, TheAdvertisementPanelStaysEmptyAndHidden) {
  MakeForm();
  form->show();
  Pump();
  ASSERT_NE(form->pnlBranding, nullptr);
  EXPECT_TRUE(form->pnlBranding->isVisible());
  EXPECT_FALSE(form->pnlAdvertisement->isVisible());
  EXPECT_FALSE(form->AdvertisementPanelActive());
  // No items are loaded and no cycling runs, so the panel never has anything to show.
  EXPECT_TRUE(form->AdCycler()->Items().empty());
  EXPECT_FALSE(form->AdCycler()->Cycling());
  EXPECT_TRUE(form->pnlAdvertisement->children().isEmpty());  // no browser
}

// ---- the real hook library on a private X server ----

class MainFormHotKeyOnX : public ::testing::Test {
protected:
  // The window goes first, while the main-thread queue still works. After it the library binding,
  // the clipboard backend and the file utilities are released.
  ~MainFormHotKeyOnX() override {
    form.reset();
    actions.reset();
    dm.reset();
    mainthread::ProcessPending();
    UnbindKeyHookLibrary();
    clipboard::SetBackend(nullptr);
    DoneFileUtils();
  }
  memtable::TMemTable& Table() { return dm->tblContacts; }
  // The name library and the hook library trusted in the scratch machine hive.
  TScratchNameLibrary names;
  // A temporary folder; the test writes it into the registry as the data path.
  ostest::TempDir dir;
  TScriptedPrompt prompt;
  std::unique_ptr<TdmMain> dm;
  std::unique_ptr<TdmActions> actions;
  std::unique_ptr<TMainForm> form;
};

TEST_F(MainFormHotKeyOnX, CtrlCTwicePostsTheHotKeyAndTheWindowCapturesTheClipboard) {
  // The server object is created before the package check; when xvfb is missing the test is
  // skipped rather than failed.
  testsupport::TXvfbServer xvfb;
  if (!testsupport::TXvfbServer::Installed())
    VELMORA_SKIP_WITHOUT_PACKAGE("xvfb", "the hot key is tried on a private X server");
  ASSERT_TRUE(xvfb.Started());
  ostest::ScopedEnv display("DISPLAY", xvfb.Display());
  ostest::ScopedEnv session("XDG_SESSION_TYPE", nullptr);  // a desktop session of the test's caller
  // The built hook library is copied into the scratch name library's common folder and trusted by
  // its SHA-256. Without the matching hash entry the hook would not be loaded.
  const std::string library = ostest::ReadFile(KEYHOOK_LIBRARY_PATH);
  ostest::WriteFile(names.common / "libkvrkeyhook32.so", library);
  TScratchNameLibrary::Trust("libkvrkeyhook32.so", HexSHA256(library));

  // This fixture has no constructor, so the main thread is set up here, before any window or
  // message hook.
  mainthread::InitMainThread();
  DoneFileUtils();
  {
    // DataPath points the data module built next at the temporary folder; the trailing slash is
    // part of the stored value.
    TRegistry reg;
    reg.OpenKey("\\" + GetAppRegistryKey(), true);
    reg.WriteString("DataPath", dir.path() + "/");
  }
  dm = std::make_unique<TdmMain>();
  actions = std::make_unique<TdmActions>();
  form = std::make_unique<TMainForm>(actions.get());
  auto board = std::make_shared<clipboard::TMemoryClipboard>();
  // Signature text is placed before the keys are sent, so the first hot key has something to
  // capture.
  board->Put(clipboard::FormatText, kAnnLeeSignature);
  clipboard::SetBackend(board);
  int hotKeys = 0;
  // Only hot-key messages are counted; returning false still lets the window handle each one.
  const int recorder = mainthread::HookMainWindow([&](unsigned Message, std::uintptr_t, std::intptr_t) {
    if (Message == WM_LV_HOTKEY) ++hotKeys;
    return false;
  });

  // This time the library binds, so the hook must be active, unlike the offscreen fixture, where
  // it stays inactive.
  form->SetUpHotKey();
  ASSERT_NE(form->HotKeyHook(), nullptr);
  ASSERT_TRUE(form->HotKeyHook()->Active());

  // A second client connection to the private server; nullptr makes Xlib use the DISPLAY set
  // above.
  Display* x = XOpenDisplay(nullptr);
  ASSERT_NE(x, nullptr);
  testsupport::PressTwiceWithCtrl(x, XK_c);
  // This waits up to ten seconds for a posted record and an idle engine, because capture runs off
  // the main thread.
  const bool captured = testsupport::PumpEventsUntil(
      [&] {
        mainthread::ProcessPending();
        return Table().RecordCount() > 0 && !dm->GetEngine()->Busy();
      },
      10000);
  EXPECT_EQ(hotKeys, 1);
  EXPECT_TRUE(captured);
  EXPECT_EQ(Table().FieldByName("Company").AsString(), "Acme Widgets Inc");
  EXPECT_TRUE(form->isVisible());

  // From here on a hot key is refused (the options are "open"), so it only counts.
  form->OptionsOpen = true;
  int refused = 0;
  form->OnApplicationException = [&](std::exception_ptr) { ++refused; };
  // Pumps for 400 ms with no exit condition, giving keys that would trigger the hot key time to
  // arrive before the count is checked.
  auto settle = [&] {
    testsupport::PumpEventsUntil(
        [&] {
          mainthread::ProcessPending();
          return false;
        },
        400);
  };
  // While suspended the keys pass unseen.
  form->BeginBusy();
  testsupport::PressTwiceWithCtrl(x, XK_c);
  settle();
  form->EndBusy();
  EXPECT_EQ(hotKeys, 1);
  // Another letter: Ctrl+C, then Ctrl+K.
  form->SetHotKeyLetter('K');
  testsupport::PressTwiceWithCtrl(x, XK_c);
  settle();
  EXPECT_EQ(hotKeys, 1);
  const KeyCode ctrl = XKeysymToKeycode(x, XK_Control_L);
  // Control is held across both letters, so the server sees Ctrl+C followed by Ctrl+K, the
  // sequence for the new letter.
  XTestFakeKeyEvent(x, ctrl, True, 0);
  for (KeySym key : {XK_c, XK_k}) {
    XTestFakeKeyEvent(x, XKeysymToKeycode(x, key), True, 0);
    XTestFakeKeyEvent(x, XKeysymToKeycode(x, key), False, 0);
  }
  XTestFakeKeyEvent(x, ctrl, False, 0);
  XSync(x, False);
  EXPECT_TRUE(testsupport::PumpEventsUntil(
      [&] {
        mainthread::ProcessPending();
        return hotKeys == 2;
      },
      5000));
  // The second hot key arrives while OptionsOpen is set, so it is refused once through the handler
  // and captures nothing.
  EXPECT_EQ(refused, 1);
  // The recorder captures locals by reference, so it is removed before they go. The display is
  // closed before the window is reset, while the server still runs.
  mainthread::UnhookMainWindow(recorder);
  XCloseDisplay(x);
  // The hook goes while its server still runs.
  form.reset();
}

}  // namespace
