// The main window's working environment across runs: each "start" makes the data module and
// the window, each "exit" frees them, over a data folder and registry keys of the test's own.
#include "capture/app/forms/MainFrm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "capture/app/GridLayouts.h"
#include "capture/app/LumivoxPrompt.h"
#include "capture/app/tests/ScratchDataFolder.h"
#include "capture/app/tests/ScriptedPrompt.h"
#include "capture/app/MainDM.h"
#include "capture/app/MainDMRecordCommands.h"
#include "capture/app/Normalization.h"
#include "capture/app/ProgramSettings.h"
#include "capture/app/UserIntfTypes.h"
#include "capture/app/forms/ActionDM.h"
#include "capture/app/forms/DialogsDM.h"
#include "capture/app/forms/StyleDM.h"
#include "capture/app/forms/SingleViewPanel.h"
#include "capture/app/forms/lvcxGrid.h"
#include "capture/parser/engine/LumivoxEngine.h"
#include "capture/parser/preprocessor/LVEPreprocessor.h"
#include "components/records/zanContact.h"
#include "components/records/zanFileUtils.h"
#include "components/records/zanRegPaths.h"
#include "components/base/codecs/zanStreamUtils.h"
#include "components/contacts/zanNormalizerConfig.h"
#include "platform/fileutils.h"
#include "platform/mainthread.h"
#include "platform/registry.h"
#include "testing/qt/qtTestSupport.h"
#include "testing/support/os_test_helpers.h"
#include "ui/kvcxDBEdit.h"
#include "ui/kvrMemTableModel.h"

namespace {


// Each test begins and ends with the program's registry keys deleted. Start and Exit can be called
// several times in one test, and each pair acts as a separate run over the same scratch folder and
// keys.
class WindowState : public ::testing::Test {
protected:
  // The keys are cleared before anything reads them, and the normalizer setup is done before any
  // form is made. The destructor repeats the key clearing and the normalizer reset, so nothing a
  // test chose reaches the next one.
  WindowState() {
    ClearKeys();
    RegisterNormalizerChoices();
    DoneLumivoxNormalizerSettings();
  }
  // Exit also runs when the test has already exited, because resetting empty unique_ptrs does
  // nothing.
  ~WindowState() override {
    Exit();
    DoneLumivoxNormalizerSettings();
    ClearKeys();
  }
  // Deletes each whole key under a rooted path, with the leading backslash, rather than single
  // values.
  static void ClearKeys() {
    TRegistry reg;
    for (const std::string& key : {GetAppRegKeyLayout(), GetAppRegKeyRecent(), GetAppRegKeyAppearance(),
                                   GetAppRegKeySystem(), GetAppRegKeyVersion(), GetAppRegKeyGrid(),
                                   GetAppRegKeySettings(), GetAppRegKeyNormalizer()})
      reg.DeleteKey("\\" + key);
  }

  void Start() {
    dm = std::make_unique<TdmMain>();
    actions = std::make_unique<TdmActions>();
    form = std::make_unique<TMainForm>(actions.get());
    Pump();
  }
  // The form goes first, while the data module still exists. Exiting writes the layout, the lists
  // and the snapshots, and the tests check those only after Exit returns.
  void Exit() {
    form.reset();
    actions.reset();
    dm.reset();
    mainthread::ProcessPending();
  }
  // Three rounds, because one round of main-thread work or events can queue more for the next
  // round.
  void Pump() {
    for (int i = 0; i < 3; ++i) {
      mainthread::ProcessPending();
      QApplication::processEvents();
    }
  }

  // Opens the key with creation allowed. The ASSERT only leaves this helper, so a failed open is
  // recorded and the write is skipped.
  static void Set(const std::string& Key, const std::string& Name, const std::string& Value) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\" + Key, true));
    reg.WriteString(Name, Value);
  }
  // Opens without creating, so removing a value from a key that does not exist does nothing.
  static void Unset(const std::string& Key, const std::string& Name) {
    TRegistry reg;
    if (reg.OpenKey("\\" + Key, false)) reg.DeleteValue(Name);
  }
  // The value, or "<none>".
  static std::string Get(const std::string& Key, const std::string& Name) {
    TRegistry reg;
    if (!reg.OpenKeyReadOnly("\\" + Key) || !reg.ValueExists(Name)) return "<none>";
    return reg.ReadString(Name);
  }
  // Every value of the key, read as strings. A missing key gives an empty map, and whole maps are
  // compared to show that a second run writes back the same values.
  static std::map<std::string, std::string> Values(const std::string& Key) {
    std::map<std::string, std::string> out;
    TRegistry reg;
    if (!reg.OpenKeyReadOnly("\\" + Key)) return out;
    for (const std::string& name : reg.GetValueNames()) out[name] = reg.ReadString(name);
    return out;
  }
  // Boolean settings are stored as the strings "1" and "0".
  static void Setting(const std::string& Name, bool On) { Set(GetAppRegKeySettings(), Name, On ? "1" : "0"); }

  std::string Data(const std::string& Name) const { return data.Dir.path() + "/" + Name; }
  // The file needs some content only so that it exists, because the recent list drops entries
  // whose files are gone.
  std::string MakeFile(const std::string& Name) {
    WriteStringToFile(Data(Name), "Ann Avery\r\nAcme\r\n");
    return Data(Name);
  }
  void AddRow(const std::map<std::string, std::string>& Row) {
    dm->tblContacts.Append();
    for (const auto& [name, value] : Row) dm->tblContacts.FieldByName(name).SetAsString(value);
    dm->tblContacts.Post();
  }
  // Matches on the grid view's column names, not on the header captions.
  int ColumnNamed(const char* Name) {
    for (int c = 0; c < form->GridModel->columnCount(); ++c)
      if (form->MainGridView->ColumnName(c) == Name) return c;
    return -1;
  }
  // The grid's columns in display order, "-" before a hidden one; custom slots left out.
  std::vector<std::string> Shown() {
    std::vector<std::string> out;
    QHeaderView* header = form->MainGridView->horizontalHeader();
    for (int v = 0; v < header->count(); ++v) {
      const int c = header->logicalIndex(v);
      if (form->MainGridView->ColumnTag(c) == 1) continue;
      out.push_back((form->MainGridView->isColumnHidden(c) ? "-" : "") + form->MainGridView->ColumnName(c).toStdString());
    }
    return out;
  }

  maindmtest::TScratchDataFolder data;
  // Every question the program asks is answered Yes.
  TScriptedPrompt prompt{true};  // every question answered Yes
  std::unique_ptr<TdmMain> dm;
  std::unique_ptr<TdmActions> actions;
  std::unique_ptr<TMainForm> form;
};

TEST_F(WindowState, TheLayoutValuesReadBackAsWritten) {
  Start();
  // Within the offscreen screen's 800 pixels: a wider window is fitted to its screen.
  form->resize(780, 610);
  form->show();
  // Page 1 makes the active view 1, which is stored as "1".
  form->SelectPage(1);
  Pump();
  Exit();
  std::map<std::string, std::string> stored = Values(GetAppRegKeyLayout());
  EXPECT_EQ(stored["form_maximized"], "0");
  EXPECT_EQ(stored["active_view"], "1");
  EXPECT_EQ(stored["width"], "780");
  EXPECT_EQ(stored["height"], "610");
  // The four context splitter values are checked only for presence, since their numbers depend on
  // the layout.
  for (const char* name : {"grid_context_top", "grid_context_height", "normal_context_left", "normal_context_width"})
    EXPECT_EQ(stored.count(name), 1u) << name;

  Start();
  EXPECT_EQ(form->width(), 780);
  EXPECT_EQ(form->height(), 610);
  EXPECT_EQ(form->GetActiveView(), 1);
  form->show();
  Pump();
  Exit();
  // A run that only reads the values and exits writes back exactly the same set.
  EXPECT_EQ(Values(GetAppRegKeyLayout()), stored);
}

TEST_F(WindowState, TheStoredViewIsClampedToTheTwoViews) {
  // "2" clamps down to view 1, "-3" up to view 0, and the non-number "x" falls back to view 0.
  const std::vector<std::pair<std::string, int>> cases = {{"2", 1}, {"x", 0}, {"1", 1}, {"-3", 0}, {"0", 0}};
  for (const auto& [stored, view] : cases) {
    Set(GetAppRegKeyLayout(), "active_view", stored);
    Start();
    EXPECT_EQ(form->GetActiveView(), view) << stored;
    Exit();
  }
}

TEST_F(WindowState, AMaximisedWindowsStoredSizeIsNotApplied) {
  Set(GetAppRegKeyLayout(), "form_maximized", "1");
  Set(GetAppRegKeyLayout(), "width", "640");
  Set(GetAppRegKeyLayout(), "height", "480");
  Start();
  EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
  // The stored 640 by 480 is not applied while the window is maximised.
  EXPECT_NE(form->width(), 640);
  EXPECT_NE(form->height(), 480);
  Exit();
  // The maximised flag survives the run.
  EXPECT_EQ(Get(GetAppRegKeyLayout(), "form_maximized"), "1");
}

TEST_F(WindowState, RecentCapturesComeBackInTheirOrderUpToTheCap) {
  std::vector<std::string> files;
  // Fifty stored entries, numbered 0 to 49, each naming a file that exists.
  Set(GetAppRegKeyRecent(), "Count", "50");
  for (int i = 0; i < 50; ++i) {
    files.push_back(MakeFile("recent" + std::to_string(i) + ".txt"));
    Set(GetAppRegKeyRecent(), std::to_string(i), files.back());
  }
  Setting("RememberRecentCaptures", true);
  Start();
  // Only the first ten are loaded, in their stored order.
  EXPECT_EQ(form->RecentCaptureNames(), std::vector<std::string>(files.begin(), files.begin() + 10));
  Exit();
  // Exit rewrites the key with Count 10 and entries 0 to 9.
  EXPECT_EQ(Get(GetAppRegKeyRecent(), "Count"), "10");
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Get(GetAppRegKeyRecent(), std::to_string(i)), files[i]);

  // A file deleted between runs is gone at the start, one deleted during the run at the exit.
  std::remove(files[3].c_str());
  Start();
  std::vector<std::string> expected = {files[0], files[1], files[2], files[4], files[5], files[6], files[7], files[8], files[9]};
  EXPECT_EQ(form->RecentCaptureNames(), expected);
  // Removed during the run, files[4] is dropped at the exit, leaving 0, 1, 2, 5 and so on. Entry 3
  // is therefore files[5] and Count is 8.
  std::remove(files[4].c_str());
  Exit();
  EXPECT_EQ(Get(GetAppRegKeyRecent(), "Count"), "8");
  EXPECT_EQ(Get(GetAppRegKeyRecent(), "3"), files[5]);

  // New captures go on top; a capture made again moves up.
  Start();
  // Adding files[20] again moves it back to the top without a duplicate, and the menu stays capped
  // at ten actions.
  form->AddRecentCapture(files[20]);
  form->AddRecentCapture(files[21]);
  form->AddRecentCapture(files[20]);
  EXPECT_EQ(form->RecentCaptureNames()[0], files[20]);
  EXPECT_EQ(form->RecentCaptureNames()[1], files[21]);
  EXPECT_EQ(form->mnuRecentCaptures->actions().size(), 10);
  Exit();
  Start();
  EXPECT_EQ(form->RecentCaptureNames()[0], files[20]);
  EXPECT_EQ(form->RecentCaptureNames()[1], files[21]);
  EXPECT_EQ(form->RecentCaptureNames()[2], files[0]);
  // Clicking an entry whose file has gone only takes it out.
  std::remove(files[21].c_str());
  // Action 1 is files[21], whose file is now gone. Triggering it only removes the entry, so
  // files[0] moves up into slot 1.
  form->mnuRecentCaptures->actions()[1]->trigger();
  Pump();
  EXPECT_EQ(form->RecentCaptureNames()[1], files[0]);
  Exit();

  // With the setting off, nothing is loaded even though the key still holds entries.
  Setting("RememberRecentCaptures", false);
  Start();
  EXPECT_TRUE(form->RecentCaptureNames().empty());
}

TEST_F(WindowState, TheLastRunDecidesWhichLayoutsAreRestored) {
  Setting("remember_grid_layout", true);
  Start();
  const int title = ColumnNamed("Title");
  ASSERT_GE(title, 0);
  // A hidden Title column and ribbon tab 2 are the markers. Exit writes them into the two layout
  // files under the data folder.
  form->MainGridView->setColumnHidden(title, true);
  form->Ribbon->setCurrentIndex(2);
  Exit();
  const std::string gridFile = Data("Grid Layout/GridLayout-4.0.ini");
  const std::string barFile = Data("Bar Manager/BarManager-4.0.ini");
  // The contents are kept so that each case starts from identical files, because every Exit
  // rewrites them.
  const std::string grid = ReadFileToString(gridFile), bar = ReadFileToString(barFile);

  struct Case {
    const char* LastRun;
    bool Grid, Bar;
  };
  for (const Case& c : {Case{"4.0.81.528", true, true}, Case{"4.0.81.527", true, false}, Case{"4.0.59.503", true, false},
                        Case{"4.0.59.502", false, false}, Case{"", false, false}, Case{"4.1.0.0", true, true}}) {
    WriteStringToFile(gridFile, grid);
    WriteStringToFile(barFile, bar);
    // The empty case removes the value rather than storing an empty string.
    if (*c.LastRun) Set(GetAppRegKeyVersion(), "LastRun", c.LastRun);
    else Unset(GetAppRegKeyVersion(), "LastRun");
    Start();
    EXPECT_EQ(form->MainGridView->isColumnHidden(title), c.Grid) << c.LastRun;
    EXPECT_EQ(form->Ribbon->currentIndex(), c.Bar ? 2 : 0) << c.LastRun;
    Exit();
  }

  // Without the file the grid layout comes from the registry key "\Grid".
  std::remove(gridFile.c_str());
  Set(GetAppRegKeyVersion(), "LastRun", "4.0.81.528");
  Start();
  form->MainGridView->setColumnHidden(ColumnNamed("Company"), true);
  form->MainGridView->StoreToRegistry("\\" + GetAppRegKeyGrid());
  Setting("remember_grid_layout", false);
  dm->GetSettings().SetRememberGridLayout(false);
  Exit();
  Setting("remember_grid_layout", true);
  Set(GetAppRegKeyVersion(), "LastRun", "4.0.81.528");
  Start();
  EXPECT_TRUE(form->MainGridView->isColumnHidden(ColumnNamed("Company")));
  // With the setting off nothing is restored.
  Exit();
  // With the setting off, Company stays visible even though the registry still holds it hidden.
  Setting("remember_grid_layout", false);
  Set(GetAppRegKeyVersion(), "LastRun", "4.0.81.528");
  Start();
  EXPECT_FALSE(form->MainGridView->isColumnHidden(ColumnNamed("Company")));
}

TEST_F(WindowState, TheShutdownWithSaveKeepsTheContactsForTheNextStart) {
  Setting("auto_save", false);
  Start();
  // Loads the previous run's list, which the later saves depend on.
  form->LoadPreviousContacts();
  AddRow({{"FirstName", "Ann"}, {"Company", "Acme"}});
  AddRow({{"FirstName", "Bob"}});
  // One delete instruction. A script count of 1 at the next start shows the script was saved.
  TPreprocessorScript& script = dm->GetEngine()->Preprocessor().Script();
  script.Clear();
  TPreprocessorInstruction* instruction = script.AddInstruction();
  instruction->InstructionType = pitDelete;
  instruction->SetExpression("footer");
  // With auto_save off, a shutdown with SaveOnExit still writes the snapshot and the script, and
  // records the snapshot path under SuspendedSnapshotFile.
  form->SaveOnExit = true;
  form->Shutdown();
  Exit();
  EXPECT_TRUE(fileutils::FileExists(Data("autosave.cvxml")));
  EXPECT_TRUE(fileutils::FileExists(Data("preprocessor.pqf")));
  EXPECT_EQ(Get(GetAppRegKeySystem(), "SuspendedSnapshotFile"), Data("autosave.cvxml"));
  // The list is kept: the recovery snapshot has served.
  EXPECT_FALSE(fileutils::FileExists(Data(".recovery.cvxml")));

  Start();
  form->LoadPreviousContacts();
  EXPECT_EQ(dm->tblContacts.RecordCount(), 2);
  EXPECT_EQ(dm->GetEngine()->Preprocessor().Script().Count(), 1);
  // Loading consumes the marker, so the value is gone once the list is back.
  EXPECT_EQ(Get(GetAppRegKeySystem(), "SuspendedSnapshotFile"), "<none>");
  // Every way out keeps the list again, so the start after that has it too.
  form->Shutdown();
  Exit();
  EXPECT_EQ(Get(GetAppRegKeySystem(), "SuspendedSnapshotFile"), Data("autosave.cvxml"));

  Start();
  form->LoadPreviousContacts();
  EXPECT_EQ(dm->tblContacts.RecordCount(), 2);
  Exit();
}

// A start that ends before it has read the last run's list (the name library could not be
// had) writes nothing over that list or the script, whatever the exit's flags say.
TEST_F(WindowState, AnExitBeforeTheLastRunsListWasReadWritesNothing) {
  Setting("auto_save", true);
  Start();
  // This run loads the old list and adds Ann, so the kept snapshot contains her.
  form->LoadPreviousContacts();
  AddRow({{"FirstName", "Ann"}});
  form->Shutdown();
  Exit();
  const std::string kept = ReadFileToString(Data("autosave.cvxml"));
  ASSERT_NE(kept.find("Ann"), std::string::npos);
  const std::string script = ReadFileToString(Data("preprocessor.pqf"));
  // The runs never call LoadPreviousContacts. With SaveOnExit either way, the snapshot and the
  // script must stay byte-identical, and no recovery file may appear.
  for (bool saveOnExit : {false, true}) {
    Start();
    form->SaveOnExit = saveOnExit;
    Exit();
    EXPECT_EQ(ReadFileToString(Data("autosave.cvxml")), kept) << saveOnExit;
    EXPECT_EQ(ReadFileToString(Data("preprocessor.pqf")), script) << saveOnExit;
    EXPECT_FALSE(fileutils::FileExists(Data(".recovery.cvxml"))) << saveOnExit;
  }
  // The list from the earlier run is still there, with its single record.
  Start();
  form->LoadPreviousContacts();
  EXPECT_EQ(dm->tblContacts.RecordCount(), 1);
}

TEST_F(WindowState, AutoSaveReloadsEveryStartAndABrokenSnapshotIsPassedOver) {
  Setting("auto_save", true);
  Start();
  form->LoadPreviousContacts();
  AddRow({{"FirstName", "Cy"}});
  Exit();
  // With auto_save on, no marker is written, yet the list is reloaded at every start.
  EXPECT_EQ(Get(GetAppRegKeySystem(), "SuspendedSnapshotFile"), "<none>");
  Start();
  form->LoadPreviousContacts();
  EXPECT_EQ(dm->tblContacts.RecordCount(), 1);
  Exit();
  Start();
  form->LoadPreviousContacts();
  EXPECT_EQ(dm->tblContacts.RecordCount(), 1);
  // Exiting writes the snapshot again: a broken one is written after the window has gone.
  Exit();
  // The broken file is written after Exit, because an exit would overwrite the snapshot.
  WriteStringToFile(Data("autosave.cvxml"), "not a snapshot");
  Start();
  // A snapshot that cannot be read is skipped without an exception, leaving the table empty.
  EXPECT_NO_THROW(form->LoadPreviousContacts());
  EXPECT_EQ(dm->tblContacts.RecordCount(), 0);
}

// A run that ends without its exit (killed, crashed) keeps the contacts it had, whatever
// "auto_save" says: the recovery snapshot is written soon after contacts come or go, and the
// next start loads it in place of the list the run before kept.
TEST_F(WindowState, ContactsOfARunThatNeverExitedComeBackAtTheNextStart) {
  for (bool autoSave : {false, true}) {
    SCOPED_TRACE(autoSave ? "auto_save on" : "auto_save off");
    Setting("auto_save", autoSave);
    Start();
    form->LoadPreviousContacts();
    while (!dm->tblContacts.IsEmpty()) dm->tblContacts.Delete();
    AddRow({{"FirstName", "Old"}});
    form->Shutdown();
    Exit();
    const std::string recovery = Data(".recovery.cvxml");
    // A clean exit leaves no recovery file behind.
    ASSERT_FALSE(fileutils::FileExists(recovery));
    // The run that dies: it ends by SIGKILL once its recovery snapshot holds the changes, or by
    // status 1 when none comes within the deadline.
    const pid_t child = ostest::StartChild([&] {
      Start();
      form->LoadPreviousContacts();
      if (dm->tblContacts.RecordCount() != 1) return 2;
      AddRow({{"FirstName", "Ann"}});
      AddRow({{"FirstName", "Bob"}});
      AddRow({{"FirstName", "Cy"}});
      // Old is the first record, so First and then Delete removes it after the three adds.
      dm->tblContacts.First();
      dm->tblContacts.Delete();  // "Old"
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      // Every change is made before the loop first pumps events. A snapshot containing Cy, the
      // last row added, must therefore already show Old gone and Ann present.
      while (std::chrono::steady_clock::now() < deadline) {
        const std::string text = fileutils::FileExists(recovery) ? ReadFileToString(recovery) : std::string();
        if (text.find("Cy") != std::string::npos) {
          if (text.find("Old") != std::string::npos || text.find("Ann") == std::string::npos) return 3;
          // SIGKILL ends the child without destructors or exit handling, just as a crash would.
          raise(SIGKILL);
        }
        mainthread::ProcessPending();
        QApplication::processEvents();
        usleep(1000);
      }
      return 1;
    });
    ASSERT_GT(child, 0);
    int status = 0;
    pid_t ended = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polls with WNOHANG for up to 60 seconds. A child still running after that is killed and
    // reaped, so it cannot outlive the test.
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
      usleep(10000);
    if (ended == 0) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      FAIL() << "the child never ended";
    }
    // On failure, the message shows the exit code if the child exited, or -1 otherwise.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

    // This start loads the recovery snapshot instead of the kept list, giving Ann, Bob and Cy in
    // order and no Old.
    Start();
    form->LoadPreviousContacts();
    std::vector<std::string> names;
    for (dm->tblContacts.First(); !dm->tblContacts.Eof(); dm->tblContacts.Next())
      names.push_back(dm->tblContacts.FieldByName("FirstName").AsString());
    EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Bob", "Cy"}));
    // This run ends through its exit: the list is kept and the recovery snapshot goes.
    form->Shutdown();
    Exit();
    EXPECT_FALSE(fileutils::FileExists(recovery));
  }
}

// Nothing is written before the last run's list is loaded; from then on, whatever "auto_save"
// says, the recovery snapshot follows every change: rows that come or go, and the edit of a row
// in a grid cell, in a box of the single view or by a field command.
TEST_F(WindowState, TheRecoverySnapshotFollowsEveryChangeOnceTheListIsLoaded) {
  const std::string recovery = Data(".recovery.cvxml");
  // Polls for up to 30000 ms until the recovery file exists and contains Text. For the removed row
  // the text is empty and any existing file matches, so Bob's absence is checked separately at the
  // end.
  auto written = [&](const std::string& Text) {
    return testsupport::PumpEventsUntil(
        [&] {
          mainthread::ProcessPending();
          return fileutils::FileExists(recovery) && ReadFileToString(recovery).find(Text) != std::string::npos;
        },
        30000);
  };
  for (bool autoSave : {false, true}) {
    SCOPED_TRACE(autoSave ? "auto_save on" : "auto_save off");
    // Removed first, so each pass starts with no recovery file.
    std::remove(recovery.c_str());
    Setting("auto_save", autoSave);
    Start();
    // A row added before the list is loaded does not start the timer, so nothing is written before
    // loading.
    AddRow({{"FirstName", "Ann"}, {"Title", "Buyer"}});
    QTimer* timer = form->findChild<QTimer*>("tmAutoSave");
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isActive());
    form->LoadPreviousContacts();
    // Loading starts the timer, and the loaded list is written soon after.
    EXPECT_TRUE(timer->isActive()) << "the loaded list is not written at the start";
    ASSERT_TRUE(written("Ann"));

    struct Edit {
      const char* What;
      std::function<void()> Make;
      const char* Text;
    } edits[] = {
        {"a new row", [&] { AddRow({{"FirstName", "Bob"}}); }, "Bob"},
        {"a grid cell",
         [&] {
           form->ShowGridView();
           const QModelIndex cell = form->GridModel->index(0, ColumnNamed("Title"));
           // An edit through the model with EditRole stands for typing into a grid cell.
           ASSERT_TRUE(form->GridModel->setData(cell, "Chief Buyer", Qt::EditRole));
         },
         "Chief Buyer"},
        {"a box of the single view",
         [&] {
           form->ShowSingleView();
           dm->tblContacts.First();
           TkvcxDBEdit* box = form->SingleViewPanel()->ebCompany;
           box->setText("Acme Tiles");
           // setText alone does not finish an edit, so the signal is emitted by hand and the box's
           // text reaches its field.
           emit box->editingFinished();
         },
         "Acme Tiles"},
        {"a field command", [&] { CopyToField(*dm, "Quarry Road", dm->tblContacts.FieldByName("Address1")); },
         "Quarry Road"},
        {"a removed row",
         [&] {
           // Removes the last record. The final check expects Bob to be gone.
           dm->tblContacts.Last();
           dm->tblContacts.Delete();
         },
         ""},
    };
    for (const Edit& e : edits) {
      SCOPED_TRACE(e.What);
      e.Make();
      EXPECT_TRUE(timer->isActive());
      EXPECT_TRUE(written(e.Text));
    }
    // Waits until the timer has stopped, so the last pending write has happened before the file is
    // read.
    EXPECT_TRUE(testsupport::PumpEventsUntil([&] {
      mainthread::ProcessPending();
      return !timer->isActive();
    }));
    EXPECT_EQ(ReadFileToString(recovery).find("Bob"), std::string::npos) << "the removed row is still there";
    Exit();
  }
}

TEST_F(WindowState, ASavedGridLayoutComesBackFromTheGallery) {
  Start();
  AddRow({{"FirstName", "Ann"}, {"LastName", "Avery"}, {"Company", "Acme"}, {"Title", "Buyer"}});
  AddRow({{"FirstName", "Bob"}, {"LastName", "Brown"}, {"Company", "Corvid Ltd"}, {"City", "Chicago"}});
  form->resize(1000, 600);
  form->show();
  form->ShowGridView();
  Pump();
  TLVcxGridDBTableView* view = form->MainGridView;
  QHeaderView* header = view->horizontalHeader();
  // The designed layout, recorded before any change and compared after each reset.
  const std::vector<std::string> designed = Shown();
  view->setColumnHidden(ColumnNamed("Title"), true);
  view->setColumnHidden(ColumnNamed("Address2"), true);
  // Company is moved to the first visual position and widened to 300. Its width and the City width
  // are recorded for comparison after the restore, with a tolerance of 2 pixels.
  header->moveSection(header->visualIndex(ColumnNamed("Company")), 0);
  header->resizeSection(ColumnNamed("Company"), 300);
  Pump();
  const std::vector<std::string> arranged = Shown();
  const int companyWidth = header->sectionSize(ColumnNamed("Company"));
  const int cityWidth = header->sectionSize(ColumnNamed("City"));
  EXPECT_GT(companyWidth, cityWidth);

  // The callback receives the proposed name "My Layout 1" and renames it "Compact". Returning true
  // accepts the name.
  form->OnPromptGridLayoutName = [](std::string& Name) {
    EXPECT_EQ(Name, "My Layout 1");
    Name = "Compact";
    return true;
  };
  form->Dispatch(uaAddGridLayout);
  ASSERT_EQ(form->GridLayouts()->Count(), 1);
  EXPECT_TRUE(fileutils::FileExists(form->GridLayouts()->Items(0)->Filename));

  form->Dispatch(uaGridLayoutResetDefault);
  Pump();
  EXPECT_EQ(Shown(), designed);

  // The gallery lists Default first, followed by each saved layout.
  form->FillGridLayoutGallery();
  QList<QAction*> items = form->rgiGridLayouts->actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->text(), "Default");
  EXPECT_EQ(items[1]->text(), "Compact");
  items[1]->trigger();
  Pump();
  // The saved layout restores order, hidden columns and widths, and leaves the grid view active.
  EXPECT_EQ(Shown(), arranged);
  EXPECT_NEAR(header->sectionSize(ColumnNamed("Company")), companyWidth, 2);
  EXPECT_NEAR(header->sectionSize(ColumnNamed("City")), cityWidth, 2);
  EXPECT_EQ(form->GetActiveView(), 1);

  // The screenshot goes to a screenshots folder next to the test executable.
  const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
  QDir().mkpath(folder);
  EXPECT_TRUE(form->MainGrid->grab().save(folder + "/MainFrm_GridLayout.png"));

  // "Default" goes back to the designed layout; the list is kept for the next start.
  items[0]->trigger();
  EXPECT_EQ(Shown(), designed);
  // Best fit: widths follow the content, and the columns still fill the view; where their
  // captions need more than the view has, each keeps its caption's width and the view scrolls.
  form->Dispatch(uaGridLayoutOptimize);
  Pump();
  EXPECT_GT(header->sectionSize(ColumnNamed("Company")), header->sectionSize(ColumnNamed("Zip")));
  int total = 0;
  int captions = 0;
  const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  for (int c = 0; c < header->count(); ++c)
    if (!view->isColumnHidden(c)) {
      total += header->sectionSize(c);
      const int caption =
          header->fontMetrics().horizontalAdvance(view->model()->headerData(c, Qt::Horizontal).toString()) + 2 * margin;
      // As wide as Qt asks for the section (room for the sort arrow included).
      captions += std::max(caption, header->sectionSizeHint(c));
      EXPECT_GE(header->sectionSize(c), caption) << c;
    }
  // Equal to the max only when the total is at least the viewport width.
  EXPECT_EQ(total, std::max(view->viewport()->width(), total)) << "the columns leave the view partly empty";
  if (captions < view->viewport()->width()) {
    EXPECT_EQ(total, view->viewport()->width());
  }
  // The customization popup must open, and it is hidden again before Exit.
  form->Dispatch(uaGridLayoutCustomize);
  EXPECT_TRUE(view->CustomizationPopup()->isVisible());
  view->CustomizationPopup()->hide();
  Exit();
  Start();
  ASSERT_EQ(form->GridLayouts()->Count(), 1);
  EXPECT_EQ(form->GridLayouts()->Items(0)->Name, "Compact");
  // Returning false cancels the add, so the count stays at 1.
  form->OnPromptGridLayoutName = [](std::string& Name) {
    EXPECT_EQ(Name, "My Layout 1");
    return false;
  };
  form->Dispatch(uaAddGridLayout);
  EXPECT_EQ(form->GridLayouts()->Count(), 1);
  bool managed = false;
  // The manage hook must receive the form's own list, checked by comparing addresses.
  form->OnManageGridLayouts = [&](TGridLayoutList& List) { managed = &List == form->GridLayouts(); };
  form->Dispatch(uaManageGridLayouts);
  EXPECT_TRUE(managed);
}

TEST_F(WindowState, ChoosingASchemeStoresItAndTheNextCaptureUsesIt) {
  // The normalizer folder is created and custom.qvs is written with a rule that upper-cases
  // company names.
  fileutils::ForceDirectories(fileutils::ExcludeTrailingPathDelimiter(GetLumivoxNormalizerFolder()));
  const std::string custom = GetLumivoxNormalizerFolder() + "custom.qvs";
  WriteStringToFile(custom, "[Settings]\r\nCompanyName.Case=Uppercase\r\n");
  Start();
  QComboBox* combo = form->cbNormalizerScheme;
  ASSERT_NE(combo, nullptr);
  // With no stored scheme, the combo shows the disabled entry.
  EXPECT_EQ(combo->currentText(), "Normalizer disabled");
  const int index = combo->findText("--Custom--");
  ASSERT_GE(index, 0);
  combo->setCurrentIndex(index);
  // setCurrentIndex does not emit activated, so it is emitted by hand. The choice is stored as the
  // scheme file's path.
  emit combo->activated(index);
  EXPECT_EQ(ReadLumivoxNormalizerSchemeSetting(), custom);

  TzanContactList contacts;
  contacts.AddNew()->Company = "acme inc";
  // The parsed list is changed in place, so "acme inc" becomes "ACME INC".
  dm->ContactsParsed(contacts);
  EXPECT_EQ(contacts.Items(0)->Company, "ACME INC");

  // The next start shows the stored choice.
  Exit();
  // The normalizer settings are reset between runs, so this start must read the stored choice.
  DoneLumivoxNormalizerSettings();
  Start();
  EXPECT_EQ(form->cbNormalizerScheme->currentText(), "--Custom--");
  // Refilling the combo keeps the stored choice selected.
  form->FillNormalizerSchemes();
  EXPECT_EQ(form->cbNormalizerScheme->currentText(), "--Custom--");
}

TEST_F(WindowState, TheThemeComboAppliesAndRemembersTheSkin) {
  // Created before Start and kept across both runs.
  auto style = std::make_unique<TdmStyle>();
  Start();
  // One combo entry per skin name.
  ASSERT_EQ(form->cbSkin->count(), static_cast<int>(style->SkinNames.size()));
  EXPECT_EQ(form->cbSkin->currentText(), "Windows Theme");
  const int slate = form->cbSkin->findText("Slate");
  ASSERT_GE(slate, 0);
  form->cbSkin->setCurrentIndex(slate);
  emit form->cbSkin->activated(slate);
  EXPECT_EQ(style->GetActiveSkinName(), "Slate");
  Pump();
  // The ribbon's colour scheme follows the skin. "Office 2003" maps to "Blue".
  EXPECT_EQ(form->RibbonColorScheme, "Slate");
  form->ApplySkin("Office 2003");
  Pump();
  EXPECT_EQ(form->RibbonColorScheme, "Blue");
  EXPECT_EQ(form->cbSkin->currentText(), "Office 2003");
  form->ApplySkin("Slate");
  Exit();
  EXPECT_EQ(Get(GetAppRegKeyAppearance(), "ActiveSkin"), "Slate");
  // The active skin is changed before the next start, and the stored "Slate" replaces it when the
  // window is created.
  style->SelectSkin("Windows Theme");
  Start();
  EXPECT_EQ(style->GetActiveSkinName(), "Slate");
  Exit();
  style.reset();
  // Puts back Qt's native style, so later tests are not drawn in this skin.
  QApplication::setStyle(TdmStyle::NativeStyleName());
}

TEST_F(WindowState, SnapshotCommandsProposeADatedNameAndLoadOrAppend) {
  TdmDialogs* dialogs = GetDialogsModule();
  dialogs->SnapshotSaveFileName.clear();
  std::vector<std::string> proposals;
  const std::string file = Data("saved.cvxml");
  // Every dialog returns the same file. Only the save dialog's proposed name is recorded.
  dialogs->OnExecute = [&](const char* Name) {
    if (std::string(Name) == "dlgSnapshotSave") proposals.push_back(dialogs->SnapshotSaveFileName);
    return file;
  };
  Start();
  AddRow({{"FirstName", "Ann"}});
  AddRow({{"FirstName", "Bob"}});
  form->Dispatch(uaSnapshotSave);
  const QDate today = QDate::currentDate();
  ASSERT_EQ(proposals.size(), 1u);
  // The proposal zero-pads the month and day, so month 7 appears as "07".
  EXPECT_EQ(proposals[0], QString("LV-Snapshot-%1-%2-%3.cvxml")
                              .arg(today.year(), 4, 10, QChar('0'))
                              .arg(today.month(), 2, 10, QChar('0'))
                              .arg(today.day(), 2, 10, QChar('0'))
                              .toStdString());
  EXPECT_TRUE(fileutils::FileExists(file));
  form->Dispatch(uaSnapshotSave);
  // The second save proposes the file used last time instead of a new dated name.
  EXPECT_EQ(proposals.back(), file);

  // Load replaces the table (2 records), append adds to it (4), and loading again replaces it (2).
  dm->ClearRecords();
  form->Dispatch(uaSnapshotLoad);
  EXPECT_EQ(dm->tblContacts.RecordCount(), 2);
  form->Dispatch(uaSnapshotAppend);
  EXPECT_EQ(dm->tblContacts.RecordCount(), 4);
  form->Dispatch(uaSnapshotLoad);
  EXPECT_EQ(dm->tblContacts.RecordCount(), 2);
  // The dialogs module is not owned by the fixture, so its hook and file name are reset here.
  dialogs->OnExecute = nullptr;
  dialogs->SnapshotSaveFileName.clear();
}

}  // namespace
