/*
 * Tests the main window's action list, commands, busy state, keys, status panels, quick filters,
 * record commands and caption. A global environment sets up the main thread, keyword manager,
 * program settings and user actions once for the whole binary. Each fixture builds a data module,
 * the actions and a window, then installs the newest main-window hook to record posted messages
 * with their lParam. Tests trigger actions or call Dispatch, pump to deliver what was posted, and
 * check the table, the status panels, the prompt's recorded questions and action states. Judging
 * by the counts checked, deletions go ahead only while the prompt's Unscripted is set.
 */
#include "capture/app/forms/MainFrm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "capture/app/KeywordManager.h"
#include "capture/app/LumivoxPrompt.h"
#include "capture/app/tests/ScratchDataFolder.h"
#include "capture/app/tests/ScriptedPrompt.h"
#include "capture/app/MainDM.h"
#include "capture/app/ProgramSettings.h"
#include "capture/app/UserIntfTypes.h"
#include "capture/app/VersionCheckThread.h"
#include "capture/app/forms/ActionDM.h"
#include "capture/app/forms/AlertFrm.h"
#include "capture/app/forms/DialogsDM.h"
#include "capture/app/forms/ImageDM.h"
#include "capture/app/forms/SingleViewPanel.h"
#include "capture/app/forms/kvcxActions.h"
#include "capture/app/forms/kvrTrayAlerts.h"
#include "components/records/zanFileUtils.h"
#include "components/records/zanRegPaths.h"
#include "platform/clipboard.h"
#include "platform/mainthread.h"
#include "platform/registry.h"
#include "testing/qt/qtTestSupport.h"
#include "testing/support/os_test_helpers.h"
#include "ui/kvcxDBEdit.h"
#include "ui/kvrMemTableModel.h"

namespace {

class MainFormEnvironment : public ::testing::Environment {
public:
  // Runs once before any test. User actions are set up after settings and the keyword manager, and
  // they are never freed here.
  void SetUp() override {
    mainthread::InitMainThread();
    InitKeywordManager();
    InitProgramSettings();
    InitUserActions();
  }
  // Frees in the reverse order of set-up; the main thread and user actions stay as they are.
  void TearDown() override {
    FreeProgramSettings();
    FreeKeywordManager();
  }
};

// gtest takes ownership of the new environment; the constant exists only so that registration runs
// during static initialisation.
[[maybe_unused]] ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new MainFormEnvironment);

// Suspended counts outstanding suspensions, so a test can check that nesting suspends once and
// resumes once.
class TCountingHook : public IBusyKeyboardHook {
public:
  void Suspend() override { ++Suspended; }
  void Resume() override { --Suspended; }
  int Suspended = 0;
};

// The window over a contacts table of the test's own data folder; messages the window posts
// are recorded as they are pumped.
class MainForm : public ::testing::Test {
protected:
  MainForm() {
    dm = std::make_unique<TdmMain>();
    actions = std::make_unique<TdmActions>();
    form = std::make_unique<TMainForm>(actions.get());
    // Newest hook: it sees the posted messages before the window's handlers take them.
    hookId = mainthread::HookMainWindow([this](unsigned message, std::uintptr_t, std::intptr_t l) {
      messages.push_back({message, l});
      return false;
    });
    // The pump and clear drop the start-up messages, so Posted sees only what the test causes.
    Pump();
    messages.clear();
  }
  ~MainForm() override {
    // Here the window goes before the recorder is removed, then the actions and the data module it
    // was built over; ProcessPending drains whatever is left.
    form.reset();
    mainthread::UnhookMainWindow(hookId);
    actions.reset();
    dm.reset();
    mainthread::ProcessPending();
  }
  memtable::TMemTable& Table() { return dm->tblContacts; }
  // Fields not named stay empty. std::map visits names in key order, not in the order written at
  // the call.
  void AddRow(const std::map<std::string, std::string>& Values) {
    Table().Append();
    for (const auto& [name, value] : Values) Table().FieldByName(name).SetAsString(value);
    Table().Post();
  }
  // Each row lacks some fields; the quick-filter test relies on Ann being the only row with both a
  // name and a city.
  void AddThree() {
    AddRow({{"FirstName", "Ann"}, {"LastName", "Avery"}, {"Company", "Acme"}, {"City", "Boston"}});
    AddRow({{"FirstName", "Bob"}, {"LastName", "Brown"}, {"Title", "Buyer"}});
    AddRow({{"Company", "Corvid Ltd"}, {"City", "Chicago"}, {"Email", "info@corvid.test"}});
  }
  // Unlike the tray fixture, this pumps a single round.
  void Pump() {
    mainthread::ProcessPending();
    QApplication::processEvents();
  }
  // One idle pass of the action list.
  void Idle() { actions->UpdateActions(); }
  bool Enabled(const char* Name) { return actions->Action(Name)->isEnabled(); }
  // Rows are added to the current selection; nothing is cleared, and the order of the calls is
  // kept.
  void SelectRows(std::initializer_list<int> Rows) {
    for (int row : Rows)
      form->GridSelection->select(form->GridModel->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // Returns the lParam of each recorded message of that number, in posting order.
  std::vector<std::intptr_t> Posted(unsigned Message) {
    std::vector<std::intptr_t> found;
    for (auto [m, l] : messages)
      if (m == Message) found.push_back(l);
    return found;
  }

  maindmtest::TScratchDataFolder data;
  TScriptedPrompt prompt;
  std::unique_ptr<TdmMain> dm;
  std::unique_ptr<TdmActions> actions;
  std::unique_ptr<TMainForm> form;
  std::vector<std::pair<unsigned, std::intptr_t>> messages;
  int hookId = 0;
};

TEST(UserActions, FortyNineRecordsInTheirOrderAndTheirBindings) {
  ASSERT_EQ(UserActions().size(), 49u);
  EXPECT_EQ(UserActions().front()->Name(), "Unimplemented");
  EXPECT_EQ(UserActions()[11]->Name(), "DeleteRecord");
  EXPECT_EQ(UserActions().back()->Name(), "OptionsUserTags");
  EXPECT_EQ(uaOptions->Name(), "Options");
  TdmActions actions;
  // 59 of the 65 listed actions are bound to a record. Unimplemented and RangeGetURLFromEmail bind
  // none, and FillField binds three.
  EXPECT_EQ(actions.BoundActions().size(), 59u);
  EXPECT_EQ(actions.ActionList.size(), 65u);
  std::map<TUserActionInfo*, int> bound;
  for (QAction* action : actions.BoundActions()) ++bound[TdmActions::InfoOf(action)];
  EXPECT_EQ(bound.count(uaUnimplemented), 0u);
  EXPECT_EQ(bound.count(uaRangeGetURLFromEmail), 0u);
  EXPECT_EQ(bound[uaFillField], 3);
  // Two actions share each of the Options and DeleteRecord records, so either one reaches the same
  // command.
  EXPECT_EQ(TdmActions::InfoOf(actions.actOptions), uaOptions);
  EXPECT_EQ(TdmActions::InfoOf(actions.actRibbonOptions), uaOptions);
  EXPECT_EQ(TdmActions::InfoOf(actions.actGridDeleteRecords), uaDeleteRecord);
  EXPECT_EQ(TdmActions::InfoOf(actions.actRibbonNavigatorDelete), uaDeleteRecord);
  EXPECT_EQ(actions.actRibbonFind->shortcut(), QKeySequence("Ctrl+F"));
  EXPECT_EQ(actions.actOptions->text(), "Lumivox Options");
  EXPECT_EQ(actions.actGridInvertRecordSelection->shortcut(), QKeySequence("Ctrl+Alt+I"));
  EXPECT_EQ(actions.actEditBoxClear->property("hint").toString(), "Delete|Erases the selection");
  EXPECT_EQ(actions.actEditBoxCut->property("category").toString(), "Edit");
  ASSERT_EQ(GetImagesModule()->cxSmallImages.size(), 69u);
  EXPECT_EQ(GetImagesModule()->cxLargeImages[3].size(), QSize(32, 32));
  EXPECT_EQ(GetImagesModule()->cxSmallImages[3].size(), QSize(16, 16));
  // An action without a record is a programming error.
  QAction stray;
  // Both an action never bound and a null one raise ELumivoxApp instead of being ignored.
  EXPECT_THROW(actions.ActionExecute(&stray), ELumivoxApp);
  EXPECT_THROW(actions.ActionExecute(nullptr), ELumivoxApp);
}

TEST_F(MainForm, ActionStatesFollowTheTableAndTheSelection) {
  Idle();
  // On an empty table, navigation, export, fill and find are all disabled, while the clear,
  // transpose and delete actions stay enabled.
  for (const char* name : {"actRibbonNavigatorFirst", "actRibbonNavigatorLast", "actRibbonNavigatorPrev", "actRibbonNavigatorNext",
                           "actRibbonExportAll", "actGridExportSelected", "actRibbonFillField", "actEditBoxFillField",
                           "actUserTagsFillField", "actRibbonFind", "actRibbonFindNext", "actRibbonFindPrev"})
    EXPECT_FALSE(Enabled(name)) << name;
  for (const char* name : {"actRibbonClearField", "actGridClearField", "actRibbonTranspose", "actRibbonNavigatorDelete"})
    EXPECT_TRUE(Enabled(name)) << name;
  EXPECT_FALSE(Enabled("actRibbonMergeRecords"));
  EXPECT_FALSE(Enabled("actContextAreaCopySelectionToName"));

  AddThree();
  form->ShowGridView();
  Pump();
  SelectRows({0});
  Idle();
  EXPECT_TRUE(Enabled("actRibbonExportAll"));
  EXPECT_FALSE(Enabled("actGridMergeRecords"));
  // Merging needs at least two selected rows: with row 0 alone it is off, and adding row 2 turns
  // it on.
  SelectRows({2});
  Idle();
  EXPECT_TRUE(Enabled("actGridMergeRecords"));
  EXPECT_TRUE(Enabled("actRibbonMergeRecords"));

  // The window clears a flag; every action on that record follows at the next pass.
  form->SetCommand(uaFind, [] {});
  // The flag is cleared on the shared record, but the actions keep their state until an idle pass
  // copies it over.
  uaFillField->Enabled = false;
  EXPECT_TRUE(Enabled("actRibbonFillField"));
  actions->SetHandler(nullptr);  // nobody recomputes, so the flag stays as set
  Idle();
  for (const char* name : {"actRibbonFillField", "actEditBoxFillField", "actAppMenuFillField"}) EXPECT_FALSE(Enabled(name)) << name;
  actions->SetHandler(form.get());

  // A context selection enables the copy-to-field actions.
  form->ShowSingleView();
  QTextEdit* memo = form->SingleViewPanel()->memContext;
  memo->setPlainText("John Smith\nSales Director");
  QTextCursor cursor(memo->document());
  cursor.setPosition(0);
  // The selection spans the first 15 characters, across the line break. GetContextSelection
  // returns the break as a space: "John Smith Sale".
  cursor.setPosition(15, QTextCursor::KeepAnchor);
  memo->setTextCursor(cursor);
  Idle();
  EXPECT_TRUE(Enabled("actContextAreaCopySelectionToCity"));
  EXPECT_EQ(form->GetContextSelection(), "John Smith Sale");
}

TEST_F(MainForm, SharedRecordsReachTheDispatcherAsOneCommand) {
  actions->actRibbonOptions->trigger();
  actions->actOptions->trigger();
  actions->actRibbonOptionsUserTags->trigger();
  Pump();
  // Worked values: both Options actions post 0, and the user-tags action posts 2.
  EXPECT_EQ(Posted(WM_LV_SHOWOPTIONS), (std::vector<std::intptr_t>{0, 0, 2}));

  AddThree();
  prompt.Unscripted = true;
  dm->GetSettings().SetConfirmDelete(true);
  actions->actGridDeleteRecords->trigger();
  actions->actRibbonNavigatorDelete->trigger();
  // Both delete actions ask the same question, and each deletes one record, so three rows become
  // one.
  EXPECT_EQ(prompt.Questions, (std::vector<std::string>{"Delete current record?", "Delete current record?"}));
  EXPECT_EQ(Table().RecordCount(), 1);

  // A command whose routine nobody handed over shows its name.
  std::string shown;
  testsupport::WhenModalShows([&](QWidget* box) {
    shown = static_cast<QMessageBox*>(box)->text().toStdString();
    box->close();
  }, "QMessageBox");
  // With no routine handed over, Dispatch shows the command's name in a message box.
  form->Dispatch(uaGetURLFromEmail);
  EXPECT_EQ(shown, "GetURLFromEmail");
  int ran = 0;
  form->SetCommand(uaExportAll, [&] { ++ran; });
  actions->actRibbonExportAll->trigger();
  EXPECT_EQ(ran, 1);
}

TEST_F(MainForm, EditActionsWorkOnTheDataBoundBoxes) {
  form->show();
  auto* edit = new TkvcxDBEdit(form->pnlSingleViewFields);
  edit->show();
  edit->setText("Hello world");
  edit->setFocus();
  ASSERT_TRUE(testsupport::PumpEventsUntil([&] { return edit->hasFocus(); }));
  Idle();
  EXPECT_FALSE(actions->actEditBoxCut->isEnabled());
  EXPECT_FALSE(actions->actEditBoxClear->isEnabled());
  // Selecting "Hello " enables Cut and Clear; Clear removes only the selected text, which leaves
  // "world".
  edit->setSelection(0, 6);
  Idle();
  EXPECT_TRUE(actions->actEditBoxCut->isEnabled());
  EXPECT_TRUE(actions->actEditBoxClear->isEnabled());
  actions->actEditBoxClear->trigger();
  EXPECT_EQ(edit->text(), "world");
  // A read-only box keeps Copy but loses Cut and Clear, and triggering Cut while disabled leaves
  // the text as it was.
  edit->setReadOnly(true);
  edit->setSelection(0, 2);
  Idle();
  EXPECT_FALSE(actions->actEditBoxCut->isEnabled());
  EXPECT_FALSE(actions->actEditBoxClear->isEnabled());
  EXPECT_TRUE(actions->actEditBoxCopy->isEnabled());
  actions->actEditBoxCut->trigger();
  EXPECT_EQ(edit->text(), "world");
  // Fixed to another control, the action leaves this one alone.
  QLineEdit other;
  // Once fixed to another control, the action checks only that control, so it stays disabled for
  // this box even when editable.
  actions->actEditBoxCut->SetControl(&other);
  edit->setReadOnly(false);
  Idle();
  EXPECT_FALSE(actions->actEditBoxCut->isEnabled());
}

TEST_F(MainForm, BusyStateNestsAndSuspendsTheHotKey) {
  TCountingHook hook;
  form->KeyboardHook = &hook;
  // Only the first BeginBusy suspends and only the last EndBusy resumes: the window stays disabled
  // until the count returns to zero.
  form->BeginBusy();
  form->BeginBusy();
  EXPECT_FALSE(form->isEnabled());
  EXPECT_EQ(hook.Suspended, 1);
  form->EndBusy();
  EXPECT_FALSE(form->isEnabled());
  form->EndBusy();
  EXPECT_TRUE(form->isEnabled());
  EXPECT_EQ(hook.Suspended, 0);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  form->EndBusy();  // one too many changes nothing
  EXPECT_TRUE(form->isEnabled());
  form->KeyboardHook = nullptr;
}

TEST_F(MainForm, KeysOfTheWindow) {
  form->show();
  auto* edit = new TkvcxDBEdit(form->pnlSingleViewFields);
  edit->show();
  edit->setFocus();
  ASSERT_TRUE(testsupport::PumpEventsUntil([&] { return edit->hasFocus(); }));
  // F6 switches to the grid view (1) and F5 back to the single view (0); F5 goes to whichever
  // widget holds focus after the switch.
  QTest::keyClick(edit, Qt::Key_F6);
  EXPECT_EQ(form->GetActiveView(), 1);
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), Qt::Key_F5);
  EXPECT_EQ(form->GetActiveView(), 0);

  const Qt::KeyboardModifiers cs = Qt::ControlModifier | Qt::ShiftModifier;
  // Ctrl+Shift+6 is handled, a plain A is not, and further Ctrl+Shift+6 presses end in a thrown
  // Exception.
  EXPECT_TRUE(form->FormKeyDown(Qt::Key_6, cs));
  EXPECT_TRUE(form->FormKeyDown(Qt::Key_6, cs));
  EXPECT_FALSE(form->FormKeyDown(Qt::Key_A, Qt::NoModifier));
  EXPECT_NO_THROW(form->FormKeyDown(Qt::Key_AsciiCircum, cs));
  EXPECT_NO_THROW(form->FormKeyDown(Qt::Key_6, cs));
  EXPECT_THROW(form->FormKeyDown(Qt::Key_6, cs), Exception);

  // Through the window's key handling the test error goes to the crash reporter.
  std::string reported;
  form->OnApplicationException = [&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      reported = x.what();
    }
  };
  // Through real key events the thrown error does not escape; it reaches OnApplicationException
  // with the text "Testing bug reporting".
  for (int i = 0; i < 3; ++i) QTest::keyClick(edit, Qt::Key_6, cs);
  EXPECT_EQ(reported, "Testing bug reporting");

  const bool labels = dm->GetSettings().LabelsOn();
  // Ctrl+Shift+L flips the labels setting, F2 is handled, and Shift+F5 posts exactly one
  // custom-field relayout.
  EXPECT_TRUE(form->FormKeyDown(Qt::Key_L, cs));
  EXPECT_NE(dm->GetSettings().LabelsOn(), labels);
  EXPECT_TRUE(form->FormKeyDown(Qt::Key_F2, Qt::NoModifier));
  messages.clear();
  EXPECT_TRUE(form->FormKeyDown(Qt::Key_F5, Qt::ShiftModifier));
  Pump();
  EXPECT_EQ(Posted(WM_LV_CUSTOMFIELDRELAYOUT).size(), 1u);
}

TEST_F(MainForm, StatusBarPanels) {
  Pump();
  EXPECT_EQ(form->StatusPanelText(0), "0");
  form->ShowGridView();
  Pump();
  EXPECT_EQ(form->StatusPanelText(0), "0");
  form->ShowSingleView();
  AddThree();
  Table().First();
  Table().Next();
  form->UpdateRecordPosition();
  // Panel 0 shows position and count, "2 / 3" on the second of three; while appending, the
  // position reads "__".
  EXPECT_EQ(form->StatusPanelText(0), "2 / 3");
  Table().Append();
  form->UpdateRecordPosition();
  EXPECT_EQ(form->StatusPanelText(0), "__ / 3");
  Table().Cancel();

  form->ShowGridView();
  Pump();
  form->GoToFirstRecord();
  form->GoToNextRecord();
  Pump();
  EXPECT_EQ(form->StatusPanelText(0), "2 / 3");
  SelectRows({0});
  // Panel 1 uses the singular for one record, the plural for more, and is empty once nothing is
  // selected.
  EXPECT_EQ(form->StatusPanelText(1), "1 record selected");
  SelectRows({2});
  EXPECT_EQ(form->StatusPanelText(1), "2 records selected");
  form->GridSelection->clearSelection();
  EXPECT_EQ(form->StatusPanelText(1), "");
}

TEST_F(MainForm, QuickFilters) {
  AddThree();
  EXPECT_EQ(form->GetQuickFilters(), "");
  form->bbtnFilterCity->click();
  form->bbtnFilterName->click();
  // City was clicked before Name, yet the string lists Name first, so the order comes from the
  // filters, not from the clicks.
  EXPECT_EQ(form->GetQuickFilters(), "MustHaveName;MustHaveCity");
  EXPECT_EQ(Table().RecordCount(), 1);  // Ann Avery of Boston
  EXPECT_TRUE(form->IsQuickFilterDown(5));
  EXPECT_FALSE(form->IsQuickFilterDown(6));
  EXPECT_FALSE(form->IsQuickFilterDown(-1));

  // Spaces are trimmed and the case is ignored, and the canonical names are kept. Title with City
  // matches nothing, since Bob has a title but no city.
  form->SetQuickFilters(" musthavetitle ; MustHaveCity ");
  EXPECT_EQ(form->GetQuickFilters(), "MustHaveTitle;MustHaveCity");
  for (QToolButton* button : {form->bbtnFilterName, form->bbtnFilterCompany, form->bbtnFilterAddress, form->bbtnFilterPhone})
    EXPECT_FALSE(button->isChecked()) << button->objectName().toStdString();
  EXPECT_EQ(Table().RecordCount(), 0);
  form->SetQuickFilters("");
  EXPECT_FALSE(form->AnyQuickFilterDown());
  EXPECT_EQ(Table().RecordCount(), 3);
}

TEST_F(MainForm, RecordCommands) {
  // In the single view a blank record is added once. The window opens on the view the last
  // one closed on, which an earlier test may have changed.
  form->ShowSingleView();
  // Two New triggers in the single view leave one blank record once the pending edit is posted.
  actions->actRibbonNavigatorNew->trigger();
  actions->actRibbonNavigatorNew->trigger();
  dm->PostPendingEdit();
  EXPECT_EQ(Table().RecordCount(), 1);
  dm->ClearRecords();

  AddThree();
  dm->GetSettings().SetConfirmDelete(true);
  form->ShowGridView();
  Pump();
  SelectRows({1});
  prompt.Unscripted = true;
  // With a grid selection the question becomes the one for all selected records, and only Bob's
  // row (row 1) is deleted.
  form->DeleteRecord();
  EXPECT_EQ(prompt.Questions.back(), "Delete all selected records?");
  EXPECT_EQ(Table().RecordCount(), 2);
  Table().First();
  EXPECT_EQ(Table().FieldByName("FirstName").AsString(), "Ann");
  Table().Next();
  EXPECT_EQ(Table().FieldByName("Company").AsString(), "Corvid Ltd");

  // Switching to the single view clears the selection; the same page again does not.
  SelectRows({0, 1});
  form->ShowGridView();
  EXPECT_EQ(form->GetSelectedCount(), 2);
  form->ShowSingleView();
  EXPECT_EQ(form->GetSelectedCount(), 0);

  // Selecting all also switches to the grid (view 1), where both remaining rows are selected.
  form->SelectAllRecords();
  EXPECT_EQ(form->GetActiveView(), 1);
  EXPECT_EQ(form->GetSelectedCount(), 2);
  form->GridSelection->clearSelection();
  SelectRows({0});
  // Inverting row 0 of two leaves row 1 selected, whose company is Corvid Ltd.
  form->InvertRecordSelection();
  ASSERT_EQ(form->GetSelectedCount(), 1);
  EXPECT_EQ(form->GridModel->Text(form->GridModel->IndexOfBookmark(form->GridSelection->SelectedBookmarks()[0]), "Company"),
            "Corvid Ltd");

  prompt.Unscripted = false;
  actions->actRibbonClearAll->trigger();
  EXPECT_EQ(prompt.Questions.back(), "Delete all contacts?");
  EXPECT_EQ(Table().RecordCount(), 2);
  prompt.Unscripted = true;
  actions->actRibbonClearAll->trigger();
  EXPECT_EQ(Table().RecordCount(), 0);
}

// New in the single view shows the record being begun: empty boxes and no context, not the
// values of the record shown before.
TEST_F(MainForm, NewInTheSingleViewShowsEmptyBoxes) {
  AddRow({{"FirstName", "Ann"}, {"LastName", "Avery"}, {"Company", "Acme"}, {"Context", "Ann Avery, Acme"}});
  form->ShowSingleView();
  Table().First();
  TSingleViewPanel* panel = form->SingleViewPanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->ebFirstName->text(), "Ann");
  actions->actRibbonNavigatorNew->trigger();
  // After New the table is in insert state, and every box and the context show empty.
  EXPECT_EQ(Table().State(), dsInsert);
  for (TkvcxDBEdit* box : panel->SingleViewEdits()) EXPECT_EQ(box->text(), "") << box->objectName().toStdString();
  EXPECT_EQ(panel->memContext->toPlainText(), "");
  // Cancelled, the record before shows again.
  Table().Cancel();
  EXPECT_EQ(panel->ebCompany->text(), "Acme");
}

TEST_F(MainForm, SelectedBookmarksKeepTheSelectionOrder) {
  AddThree();
  form->ShowGridView();
  Pump();
  // Selected as 2 then 0, the bookmarks come back in that order: Corvid first, Ann second.
  SelectRows({2, 0});
  std::vector<std::string> marks;
  dm->GetSelectedBookmarks(marks);
  ASSERT_EQ(marks.size(), 2u);
  Table().SetBookmarkStr(marks[0]);
  EXPECT_EQ(Table().FieldByName("Company").AsString(), "Corvid Ltd");
  Table().SetBookmarkStr(marks[1]);
  EXPECT_EQ(Table().FieldByName("FirstName").AsString(), "Ann");
}

TEST_F(MainForm, CaptureFromFileAsksForTheFile) {
  std::vector<std::string> captured;
  form->OnCaptureFile = [&](const std::string& FileName) { captured.push_back(FileName); };
  std::string answer;
  // Stands in for the named dialog. The first trigger is cancelled and captures nothing; only the
  // second reaches OnCaptureFile.
  GetDialogsModule()->OnExecute = [&](const char* Name) {
    EXPECT_STREQ(Name, "dlgCaptureFromFile");
    return answer;
  };
  actions->actAppMenuCaptureFromFile->trigger();  // cancelled
  answer = "/tmp/page.html";
  actions->actAppMenuCaptureFromFile->trigger();
  GetDialogsModule()->OnExecute = nullptr;
  EXPECT_EQ(captured, (std::vector<std::string>{"/tmp/page.html"}));
}

TEST_F(MainForm, CaptionFromTheVersion) {
  form->VersionSource = [](int32_t& Major, int32_t& Minor, int32_t& Release, int32_t& Build) {
    Major = 4, Minor = 2, Release = 17, Build = 351;
    return true;
  };
  form->BuildCaption();
  EXPECT_EQ(form->windowTitle(), "Lumivox 4.2.17.351");
  // 402017 equals 4·100000 + 2·1000 + 17; the build number does not enter it.
  EXPECT_EQ(dm->GetCurrentBuild(), 402017);
  EXPECT_EQ(dm->CurrentVersion, "4.2.17.351");
}

TEST_F(MainForm, ClosingHidesOnlyWhileATrayIconCanBringItBack) {
  form->show();
  form->close();
  EXPECT_FALSE(form->isVisible());  // no tray: the close went through
  form->show();
  form->HasTrayIcon = [] { return true; };
  // With a tray icon, close returns false and only hides; Shutdown below hides as well and sets
  // IsShuttingDown.
  EXPECT_FALSE(form->close());
  EXPECT_FALSE(form->isVisible());
  form->show();
  form->Shutdown();
  EXPECT_TRUE(form->IsShuttingDown);
  EXPECT_FALSE(form->isVisible());
}

TEST_F(MainForm, ShiftF11OpensTheDiagnosticsDialog) {
  QString shown;
  // No class filter is given, so whatever modal opens is recorded and closed.
  testsupport::WhenModalShows([&](QWidget* w) {
    shown = w->objectName();
    w->close();
  });
  EXPECT_TRUE(form->FormKeyDown(Qt::Key_F11, Qt::ShiftModifier));
  EXPECT_EQ(shown, "DiagnosticsForm");
}

TEST_F(MainForm, TheVersionCheckAnswerShowsItsAlert) {
  TAlertForm alerts;
  // Alerts are closed before and after, so the stack holds only the alert caused by this message.
  CloseAllTrayAlerts();
  mainthread::PostMainWindowMessage(WM_VERSIONCHECKRESULT, 0, kVersionCheckFailed);
  Pump();
  const auto& showing = GetTrayAlerts()->AlertStack.Showing();
  ASSERT_EQ(showing.size(), 1u);
  EXPECT_EQ(showing[0]->objectName(), "VersionCheckFailedAlert");
  CloseAllTrayAlerts();
}

TEST_F(MainForm, PagesAndTheDebugSwitch) {
  EXPECT_EQ(form->pcMain->tabText(0), "Single View");
  EXPECT_EQ(form->pcMain->tabText(1), "Grid View");
  // Tab 2 stays hidden unless InternalDebug is set, as the rebuilt window below shows.
  EXPECT_FALSE(form->pcMain->isTabVisible(2));
  EXPECT_EQ(form->Ribbon->tabText(0), "Home");
  EXPECT_EQ(MainFormIntf(), form.get());
  // The custom-slot columns are in the grid, hidden and tagged.
  EXPECT_GT(form->GridModel->columnCount(), 16);
  EXPECT_EQ(form->GridModel->headerData(0, Qt::Horizontal).toString(), "FirstName");
  form.reset();
  // The interface is registered only while the window lives and is cleared when it goes.
  EXPECT_EQ(MainFormIntf(), nullptr);
  // The data module's custom slots hold the window's columns: one window per data module.
  dm.reset();
  dm = std::make_unique<TdmMain>();
  TMainFormOptions options;
  options.InternalDebug = true;
  form = std::make_unique<TMainForm>(actions.get(), options);
  EXPECT_TRUE(form->pcMain->isTabVisible(2));
}

TEST_F(MainForm, Screenshot) {
  AddThree();
  form->resize(1100, 600);
  form->show();
  form->ShowGridView();
  Pump();
  const QString folder = QDir::currentPath();
  // Images go to the directory named by the environment variable, or else to the temp folder.
  const QString out = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR", QDir::tempPath());
  EXPECT_TRUE(form->grab().save(out + "/MainFrm_grid.png"));
  form->ShowSingleView();
  Table().First();
  dm->RefreshContextDisplay();
  Pump();
  EXPECT_TRUE(form->grab().save(out + "/MainFrm_single.png"));
  (void)folder;
}

}  // namespace
