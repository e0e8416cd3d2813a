// The capture program on a private X server: its units made by the program's own start-up
// steps, the desktop's clipboard held by another process, and the commands triggered the way a
// person does (a click on the ribbon, the application menu or the tray menu; the hot key typed
// through XTest). clipboard_holder is that other process.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QClipboard>
#include <QGuiApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMetaObject>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <exception>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "capture/app/MainDM.h"
#include "capture/app/ProgramSettings.h"
#include "capture/app/desktop/tests/CaptureDesktopProgram.h"
#include "capture/app/desktop/tests/ClipboardHolderClient.h"
#include "capture/app/automation/CLS_Capture.h"
#include "capture/app/kvrKeyHook.h"
#include "capture/app/forms/ActionDM.h"
#include "capture/app/forms/ImageDM.h"
#include "capture/app/forms/MainFrm.h"
#include "capture/app/forms/lvcxGrid.h"
#include "capture/app/program/LumivoxCreateSteps.h"
#include "capture/parser/engine/LVEClipboard.h"
#include "capture/parser/engine/LumivoxEngine.h"
#include "capture/parser/engine/tests/TableTexts.h"
#include "capture/parser/extractor/tests/ScratchNameLibrary.h"
#include "components/records/zanFileUtils.h"
#include "components/records/zanNameTableLookup.h"
#include "components/records/zanRegPaths.h"
#include "platform/mainthread.h"
#include "platform/registry.h"
#include "testing/qt/desktopTestSupport.h"
#include "testing/support/os_test_helpers.h"
#include "ui/QtClipboard.h"
#include "ui/kvrMemTableModel.h"
#include "ui/QtMainThreadPump.h"

// Last: Xlib's macros would clash with the names of the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

constexpr int kDeadlineMs = 30000;

// A made-up signature, as a mail program or a browser would copy it.
const char* const kSignatureText =
    "Helen Marsh\nOperations Director\nBrackenridge Tile Company\n4120 Larkspur Avenue\n"
    "Millbrook, OH 43017\nPhone: (614) 555-0147\nhelen.marsh@brackenridgetile.com\n";
const char* const kSignatureHTML =
    "<html><body><p><b>Helen Marsh</b><br>Operations Director<br>Brackenridge Tile Company<br>"
    "4120 Larkspur Avenue<br>Millbrook, OH 43017<br>Phone: (614) 555-0147<br>"
    "<a href=\"mailto:helen.marsh@brackenridgetile.com\">helen.marsh@brackenridgetile.com</a></p>"
    "</body></html>";

// A list captured earlier: made-up people of made-up firms.
struct TListed {
  const char* First;
  const char* Last;
  const char* Company;
  const char* Email;
};
const TListed kListed[] = {
    {"Helen", "Marsh", "Brackenridge Tile Company", "helen.marsh@brackenridgetile.com"},
    {"Tomas", "Reyes", "Kestrel Outdoor Supply", "t.reyes@kestreloutdoor.com"},
    {"Priya", "Natarajan", "Lumen Harbor Partners", "priya@lumenharbor.com"},
    {"Owen", "Castillo", "Fernbrook Dairy", "owen.castillo@fernbrookdairy.com"},
    {"Mei", "Lindqvist", "Northgate Surveying", "mei@northgatesurveying.com"},
};

// ---- the program ------------------------------------------------------------------------------

// The program's data modules and forms, made once for the run as its start-up makes them, with
// the real name and hot-key libraries trusted in the scratch machine hive.
class TDesktopProgram : public ::testing::Environment {
public:
  void SetUp() override {
    if (testsupport::DesktopDisplay().empty()) return;
    mainthread::InitMainThread();
    InstallQtMainThreadWakeUp();
    static char name[] = "capture_desktop_tests";
    static char* args[] = {name, nullptr};
    InitProgramUnits(1, args);
    Names = std::make_unique<TScratchNameLibrary>();
    const std::string hook = ostest::ReadFile(KEYHOOK_LIBRARY_PATH);
    ostest::WriteFile(Names->common / "libkvrkeyhook32.so", hook);
    TScratchNameLibrary::Trust("libkvrkeyhook32.so", HexSHA256(hook));
    capturedesktop::OpenDataFolder(Data.path());
    TStartupSwitches switches;
    switches.NoSplash = switches.NoTray = true;
    Objects = capturedesktop::CreateProgramObjects(switches);
    EnsureNameLookupLoaded();
    Objects->MainForm->SetUpHotKeyAndTray();
    // A failure would stand in a message box nobody answers; the test reads it instead.
    capturedesktop::KeepApplicationExceptions(*Objects->MainForm, Failure);
    // The whole window on the display's one screen, with no window manager to place it.
    Objects->MainForm->setGeometry(0, 0, 640, 480);
    Objects->MainForm->show();
    Objects->MainForm->ShowGridView();
    Exposed = QTest::qWaitForWindowExposed(Objects->MainForm.get(), kDeadlineMs);
  }
  void TearDown() override {
    Objects.reset();
    mainthread::ProcessPending();
    UnbindKeyHookLibrary();
    Names.reset();
    DoneFileUtils();
  }

  static inline std::string Failure;
  bool Exposed = false;
  std::unique_ptr<TScratchNameLibrary> Names;
  ostest::TempDir Data;
  std::unique_ptr<TProgramObjects> Objects;
};

TDesktopProgram* const Program =
    static_cast<TDesktopProgram*>(::testing::AddGlobalTestEnvironment(new TDesktopProgram));

class ClipboardCaptureOnX : public ::testing::Test {
protected:
  void SetUp() override {
    VELMORA_NEED_DESKTOP_DISPLAY("the clipboard is tried on a private X server");
    ASSERT_TRUE(Program->Objects) << "the program's units were not made";
    ASSERT_TRUE(Program->Exposed) << "the main window never showed on the display";
    X = XOpenDisplay(testsupport::DesktopDisplay().c_str());
    ASSERT_NE(X, nullptr);
    if (!Form().isVisible()) {
      Form().show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form(), kDeadlineMs));
    }
    Form().ShowGridView();
    Module().ClearRecords();
    TDesktopProgram::Failure.clear();
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &Watch, [this] { ++ClipboardChanges; });
  }
  void TearDown() override {
    if (X) XCloseDisplay(X);
  }

  // Another program took the clipboard: waits until the program has heard of it (the desktop
  // tells it some time after the program may already have read the new owner's formats) and
  // reads the new content, and the command follows. A person clicks only after that.
  bool WaitForClipboardChange(bool Enabled) {
    const bool heard = QTest::qWaitFor(
        [&] { return ClipboardChanges > ChangesSeen && ClipboardHasCaptureContent() == Enabled; }, kDeadlineMs);
    ChangesSeen = ClipboardChanges;
    return heard && WaitForCommand(Enabled);
  }

  TMainForm& Form() { return *Program->Objects->MainForm; }
  TdmMain& Module() { return *Program->Objects->dmMain; }
  TdmActions& Actions() { return *Program->Objects->dmActions; }

  // Waits for the command's enabled state to become Enabled.
  bool WaitForCommand(bool Enabled) {
    return QTest::qWaitFor([&] { return Actions().actRibbonCaptureFromClipboard->isEnabled() == Enabled; },
                                        kDeadlineMs);
  }
  void Click(QWidget* Widget, QPoint At) {
    if (!User.ClickOn(Widget, &At, kDeadlineMs))
      TDesktopProgram::Failure = Widget->objectName().toStdString() + " is not on the screen";
  }
  // A click on the ribbon's "Capture from Clipboard".
  void ClickCaptureOnTheRibbon() {
    Form().Ribbon->setCurrentIndex(0);
    auto* home = Form().Ribbon->findChild<QToolBar*>("rtHome");
    ASSERT_NE(home, nullptr);
    QWidget* button = nullptr;
    for (QToolButton* candidate : home->findChildren<QToolButton*>())
      if (candidate->defaultAction() == Actions().actRibbonCaptureFromClipboard) button = candidate;
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->isVisible(); }, kDeadlineMs));
    Click(button, button->rect().center());
  }
  // Clicks the item once the menu shows. A menu may open in a loop of its own (the application
  // menu's button runs one until an item is chosen), so the click comes from a timer of the
  // event loop rather than from the test's own wait.
  void ClickWhenShown(QMenu* Menu, QAction* Item) {
    auto* timer = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [this, timer, clock, Menu, Item] {
      const bool shown = Menu->isVisible() && !Menu->actionGeometry(Item).isEmpty();
      if (!shown && clock->elapsed() < kDeadlineMs) return;
      timer->stop();
      timer->deleteLater();
      delete clock;
      if (!shown) {
        TDesktopProgram::Failure = "the menu " + Menu->objectName().toStdString() + " did not open";
        return;
      }
      Click(Menu, Menu->actionGeometry(Item).center());
    });
    timer->start();
  }
  // The list a person captured earlier.
  void AddFiveContacts() {
    memtable::TMemTable& table = Module().tblContacts;
    for (const TListed& c : kListed) {
      table.Append();
      table.FieldByName("FirstName").SetAsString(c.First);
      table.FieldByName("LastName").SetAsString(c.Last);
      table.FieldByName("Company").SetAsString(c.Company);
      table.FieldByName("Email").SetAsString(c.Email);
      table.Post();
    }
    table.First();
  }
  // The list's rows as "First Last <e-mail>", in its order.
  std::vector<std::string> ListedRows() {
    std::vector<std::string> rows;
    memtable::TMemTable reader;
    reader.SetAttachedTo(&Module().tblContacts);
    reader.Open();
    for (reader.First(); !reader.Eof(); reader.Next())
      rows.push_back(reader.FieldByName("FirstName").AsString() + " " + reader.FieldByName("LastName").AsString() + " <" +
                     reader.FieldByName("Email").AsString() + ">");
    return rows;
  }
  static std::vector<std::string> FiveRows() {
    std::vector<std::string> rows;
    for (const TListed& c : kListed) rows.push_back(std::string(c.First) + " " + c.Last + " <" + c.Email + ">");
    return rows;
  }
  // Waits for the capture to end with the contact in the grid, or to fail.
  ::testing::AssertionResult WaitForContact() {
    const bool ended = QTest::qWaitFor(
        [&] {
          mainthread::ProcessPending();
          return !TDesktopProgram::Failure.empty() ||
                 (Form().GridModel->rowCount() > 0 && !Module().GetEngine()->Busy());
        },
        kDeadlineMs);
    if (!TDesktopProgram::Failure.empty()) return ::testing::AssertionFailure() << "the capture failed: " << TDesktopProgram::Failure;
    if (!ended) return ::testing::AssertionFailure() << "no contact reached the grid";
    return ::testing::AssertionSuccess();
  }
  // The grid's row by column header.
  std::map<std::string, std::string> GridRow(int Row = 0) {
    std::map<std::string, std::string> cells;
    QAbstractItemModel* model = Form().GridModel;
    for (int c = 0; c < model->columnCount(); ++c)
      cells[model->headerData(c, Qt::Horizontal).toString().toStdString()] =
          model->data(model->index(Row, c)).toString().toStdString();
    return cells;
  }
  // Waits for the capture to end with Rows rows in the grid, or to fail.
  ::testing::AssertionResult WaitForRows(int Rows) {
    QAbstractItemModel* model = Form().GridModel;
    const bool ended = QTest::qWaitFor(
        [&] {
          mainthread::ProcessPending();
          return !TDesktopProgram::Failure.empty() || (model->rowCount() >= Rows && !Module().GetEngine()->Busy());
        },
        kDeadlineMs);
    if (!TDesktopProgram::Failure.empty()) return ::testing::AssertionFailure() << "the capture failed: " << TDesktopProgram::Failure;
    if (!ended) return ::testing::AssertionFailure() << model->rowCount() << " rows reached the grid";
    return ::testing::AssertionSuccess();
  }
  // A person answers the open-file dialog once it shows: a click in its name box, the file's
  // path typed, Enter. The dialog runs a loop of its own, so the answer comes from a timer of
  // the event loop, step by step as the dialog gets there.
  void AnswerFileDialog(const char* Name, const std::string& Path) {
    auto* timer = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    auto* step = new int(0);
    auto* enters = new int(0);
    auto* lastEnter = new qint64(0);
    clock->start();
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, timer, [this, timer, clock, step, enters, lastEnter, Name, Path] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog && dialog->objectName() != Name) dialog = nullptr;
      auto* edit = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
      auto finish = [&](const std::string& Failure) {
        if (!Failure.empty()) TDesktopProgram::Failure = Failure;
        timer->stop();
        timer->deleteLater();
        delete clock;
        delete step;
        delete enters;
        delete lastEnter;
      };
      if (clock->elapsed() > kDeadlineMs) {
        if (dialog) dialog->reject();
        std::string state = *step == 0 ? " did not open" : *step == 1 ? ": its name box never had the keyboard" : ": it did not take the file";
        if (edit) state += " (name box \"" + edit->text().toStdString() + "\")";
        finish(std::string("the dialog ") + Name + state);
        return;
      }
      if (*step == 0) {
        if (!edit || !edit->isVisible()) return;
        const QPoint at = edit->mapToGlobal(edit->rect().center());
        if (QApplication::widgetAt(at) != edit) return;
        User.Click(at.x(), at.y());
        *step = 1;
      } else if (*step == 1) {
        if (!edit || !edit->hasFocus()) return;
        User.Type(Path);
        *step = 2;
      } else if (dialog) {
        // Enter once the whole name is in the box. The completion list the dialog opens while
        // it reads the folder takes an Enter of its own, and the person who still sees the
        // dialog presses Enter again, a moment later.
        if (!edit || edit->text().toStdString() != Path) return;
        if (*enters > 0 && clock->elapsed() - *lastEnter < 400) return;
        if (*enters == 6) {
          dialog->reject();
          finish("the dialog stayed after Enter");
          return;
        }
        ++*enters;
        *lastEnter = clock->elapsed();
        User.Press(XK_Return);
      } else {
        finish("");
      }
    });
    timer->start();
  }
  void ExpectTheSignature() {
    ASSERT_EQ(Form().GridModel->rowCount(), 1);
    std::map<std::string, std::string> row = GridRow();
    EXPECT_EQ(row["FirstName"], "Helen");
    EXPECT_EQ(row["LastName"], "Marsh");
    EXPECT_EQ(row["Company"], "Brackenridge Tile Company");
    EXPECT_EQ(row["Email"], "helen.marsh@brackenridgetile.com");
    std::string digits;
    for (char c : row["Phone1"])
      if (c >= '0' && c <= '9') digits += c;
    EXPECT_NE(digits.find("6145550147"), std::string::npos) << row["Phone1"];
  }
  void SaveScreenshot(const std::string& Name) {
    Form().ShowGridView();
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(folder);
    const QString file = folder + "/" + QString::fromStdString(Name) + ".png";
    EXPECT_TRUE(Form().grab().save(file)) << file.toStdString();
  }

  testsupport::TDesktopUser User;
  Display* X = nullptr;
  QObject Watch;
  int ClipboardChanges = 0;
  int ChangesSeen = 0;
};

// The command is on exactly while another program offers a format the capture reads, and
// follows the clipboard as that program's content comes and goes.
TEST_F(ClipboardCaptureOnX, TheCommandFollowsWhatAnotherProgramOffers) {
  struct Case {
    const char* What;
    std::map<std::string, std::string> Formats;
    bool Enabled;
  } cases[] = {
      {"plain text", {{"text/plain", kSignatureText}}, true},
      {"a browser's HTML", {{"text/html", kSignatureHTML}}, true},
      {"the exporter's CSV", {{MimeVelmoraCSV, "Helen,Marsh\r\n"}}, true},
      {"CSV with its header row", {{MimeVelmoraCSV, "Helen,Marsh\r\n"}, {MimeVelmoraCSVHeader, "First,Last\r\n"}}, true},
      {"a header row alone", {{MimeVelmoraCSVHeader, "First,Last\r\n"}}, false},
      {"a picture", {{"image/png", "\x89PNG\r\n"}}, false},
  };
  ASSERT_TRUE(WaitForCommand(false)) << "on with nothing on the clipboard";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TClipboardHolder holder;
    ASSERT_EQ(holder.Hold(c.Formats), "");
    EXPECT_TRUE(WaitForClipboardChange(c.Enabled));
    EXPECT_EQ(Actions().actAppMenuCaptureFromClipboard->isEnabled(), c.Enabled);
    EXPECT_EQ(Actions().actTrayCaptureFromClipboard->isEnabled(), c.Enabled);
    ASSERT_TRUE(holder.Release());
    EXPECT_TRUE(WaitForCommand(false)) << "still on after the holder ended";
  }
}

enum class TCapturePath { Ribbon, ApplicationMenu, TrayMenu, Automation };

struct TPathCase {
  const char* Name;
  TCapturePath Path;
  const char* Mime;
  const char* Content;
};

void PrintTo(const TPathCase& Case, std::ostream* Out) { *Out << Case.Name; }

class ClipboardCaptureByClick : public ClipboardCaptureOnX, public ::testing::WithParamInterface<TPathCase> {};

// A person copies a signature in another program and clicks "Capture from Clipboard"; or a
// program asks for the same capture.
TEST_P(ClipboardCaptureByClick, TheSignatureOnTheClipboardReachesTheGrid) {
  const TPathCase& c = GetParam();
  TClipboardHolder holder;
  ASSERT_EQ(holder.Hold({{c.Mime, c.Content}}), "");
  ASSERT_TRUE(WaitForClipboardChange(true)) << "the command stayed off";
  switch (c.Path) {
    case TCapturePath::Ribbon:
      ASSERT_NO_FATAL_FAILURE(ClickCaptureOnTheRibbon());
      break;
    case TCapturePath::ApplicationMenu:
      ClickWhenShown(Form().ApplicationMenu, Actions().actAppMenuCaptureFromClipboard);
      Click(Form().btnApplicationMenu, Form().btnApplicationMenu->rect().center());
      break;
    case TCapturePath::TrayMenu: {
      // The tray icon's right click, with the pointer where the icon would be.
      XTestFakeMotionEvent(X, -1, 100, 100, 0);
      XSync(X, False);
      ASSERT_TRUE(QTest::qWaitFor([] { return QCursor::pos() == QPoint(100, 100); }, kDeadlineMs));
      ClickWhenShown(Form().popTray, Actions().actTrayCaptureFromClipboard);
      mainthread::PostMainWindowMessage(WM_LV_TRAYICON, 0, 516);
      break;
    }
    case TCapturePath::Automation:
      // Another program's call through the served capture class, as the bus delivers it.
      CoCapture::Create()->CaptureFromClipboard();
      break;
  }
  ASSERT_TRUE(WaitForContact());
  ExpectTheSignature();
  SaveScreenshot(std::string("ClipboardCapture_") + c.Name);
}

INSTANTIATE_TEST_SUITE_P(Paths, ClipboardCaptureByClick,
                         ::testing::Values(TPathCase{"Ribbon", TCapturePath::Ribbon, "text/plain", kSignatureText},
                                           TPathCase{"ApplicationMenu", TCapturePath::ApplicationMenu, "text/html",
                                                     kSignatureHTML},
                                           TPathCase{"TrayMenu", TCapturePath::TrayMenu, "text/plain", kSignatureText},
                                           TPathCase{"Automation", TCapturePath::Automation, "text/html",
                                                     kSignatureHTML}),
                         [](const ::testing::TestParamInfo<TPathCase>& Info) { return std::string(Info.param.Name); });

// ---- tables ------------------------------------------------------------------------------------

// A table with a header row, as a person copies it from a spreadsheet or a page, or saves it:
// one contact per row, every labelled column in its field, the header row no contact. The
// companies hold organisation words that are no names; one row has no name, one a name once
// held for a non-person.
const char* const kTableHeader[] = {"Name", "Title", "Company", "Email", "Phone", "City", "State"};
const char* const kTableRows[][7] = {
    {"John Smith", "Director of Engineering", "Riverbend Co", "john.smith@riverbend.com", "(614) 555-0101",
     "Springfield", "IL"},
    {"Helen Marsh", "Operations Director", "Cass Co. Democratic Central Committee", "helen@casscodems.org",
     "(816) 555-0102", "Harrisonville", "MO"},
    {"", "Treasurer", "Better Futures PAC", "treasurer@betterfutures.org", "(970) 555-0103", "Fort Collins", "CO"},
    {"Ann Lee", "Account Executive", "Harlow County Council", "ann.lee@harlowcounty.gov", "(606) 555-0104", "Harlow",
     "KY"},
};

enum class TTableForm { TabsOnTheClipboard, HTMLOnTheClipboard, CSVFile };

struct TTableCase {
  const char* Name;
  TTableForm Form;
};

void PrintTo(const TTableCase& Case, std::ostream* Out) { *Out << Case.Name; }

class TableCapture : public ClipboardCaptureOnX, public ::testing::WithParamInterface<TTableCase> {};

TEST_P(TableCapture, EveryLabelledColumnReachesItsField) {
  std::vector<std::vector<std::string>> table = {{std::begin(kTableHeader), std::end(kTableHeader)}};
  for (const auto& row : kTableRows) table.emplace_back(std::begin(row), std::end(row));
  const enginetest::TTableTexts texts = enginetest::TableTexts(table, "\n");
  const std::string &tabs = texts.Tabs, &csv = texts.Csv, &html = texts.Html;

  TClipboardHolder holder;
  ostest::TempDir folder;
  switch (GetParam().Form) {
    case TTableForm::TabsOnTheClipboard:
    case TTableForm::HTMLOnTheClipboard: {
      const bool asHTML = GetParam().Form == TTableForm::HTMLOnTheClipboard;
      ASSERT_EQ(holder.Hold({{asHTML ? "text/html" : "text/plain", asHTML ? html : tabs}}), "");
      ASSERT_TRUE(WaitForClipboardChange(true)) << "the command stayed off";
      ASSERT_NO_FATAL_FAILURE(ClickCaptureOnTheRibbon());
      break;
    }
    case TTableForm::CSVFile: {
      const std::string file = folder / "contacts.csv";
      ostest::WriteFile(file, csv);
      AnswerFileDialog("dlgCaptureFromFile", file);
      ClickWhenShown(Form().ApplicationMenu, Actions().actAppMenuCaptureFromFile);
      Click(Form().btnApplicationMenu, Form().btnApplicationMenu->rect().center());
      break;
    }
  }
  const int rows = static_cast<int>(std::size(kTableRows));
  ASSERT_TRUE(WaitForRows(rows));
  // Nothing more arrives: the header row is no contact.
  QTest::qWait(200);
  mainthread::ProcessPending();
  ASSERT_EQ(Form().GridModel->rowCount(), rows);
  for (int i = 0; i < rows; ++i) {
    SCOPED_TRACE(kTableRows[i][0]);
    std::map<std::string, std::string> cell = GridRow(i);
    const std::string name = kTableRows[i][0];
    const size_t space = name.find(' ');
    EXPECT_EQ(cell["FirstName"], space == std::string::npos ? "" : name.substr(0, space));
    EXPECT_EQ(cell["LastName"], space == std::string::npos ? "" : name.substr(space + 1));
    EXPECT_EQ(cell["Title"], kTableRows[i][1]);
    EXPECT_EQ(cell["Company"], kTableRows[i][2]);
    EXPECT_EQ(cell["Email"], kTableRows[i][3]);
    std::string digits;
    for (char c : cell["Phone1"])
      if (c >= '0' && c <= '9') digits += c;
    std::string expected;
    for (const char* c = kTableRows[i][4]; *c; ++c)
      if (*c >= '0' && *c <= '9') expected += *c;
    EXPECT_EQ(digits, expected) << cell["Phone1"];
    EXPECT_EQ(cell["City"], kTableRows[i][5]);
    EXPECT_EQ(cell["State"], kTableRows[i][6]);
  }
  SaveScreenshot(std::string("TableCapture_") + GetParam().Name);
}

INSTANTIATE_TEST_SUITE_P(Forms, TableCapture,
                         ::testing::Values(TTableCase{"TabsOnTheClipboard", TTableForm::TabsOnTheClipboard},
                                           TTableCase{"HTMLOnTheClipboard", TTableForm::HTMLOnTheClipboard},
                                           TTableCase{"CSVFile", TTableForm::CSVFile}),
                         [](const ::testing::TestParamInfo<TTableCase>& Info) { return std::string(Info.param.Name); });

// The hot key: Ctrl held, C tapped twice, anywhere on the desktop.
TEST_F(ClipboardCaptureOnX, TheHotKeyCapturesTheRealClipboard) {
  ASSERT_NE(Form().HotKeyHook(), nullptr);
  ASSERT_TRUE(Form().HotKeyHook()->Active()) << "the hot key is not installed";
  TClipboardHolder holder;
  ASSERT_EQ(holder.Hold({{"text/plain", kSignatureText}}), "");
  ASSERT_TRUE(WaitForClipboardChange(true));
  // The person works in another program: the window is out of the way and no window of the
  // program has the keyboard, so Ctrl+C reaches only the hook.
  Form().hide();
  XSetInputFocus(X, PointerRoot, RevertToPointerRoot, CurrentTime);
  XSync(X, False);
  User.PressTwiceWithCtrl(XK_c);
  ASSERT_TRUE(WaitForContact());
  ExpectTheSignature();
  EXPECT_TRUE(Form().isVisible()) << "the capture did not bring the window back";
  SaveScreenshot("ClipboardCapture_HotKey");
}

// A person copies a text without a contact in another program and captures it: the list and
// its count stay as they were, though the capture replaces the list, and the status area says
// why nothing came.
TEST_F(ClipboardCaptureOnX, ACaptureThatFindsNoContactLeavesTheListAndSaysSo) {
  AddFiveContacts();
  ASSERT_TRUE(Module().GetSettings().AutoClear()) << "the capture is to replace the list";
  TClipboardHolder holder;
  ASSERT_EQ(holder.Hold({{"text/plain", "Hello world, see you at lunch."}}), "");
  ASSERT_TRUE(WaitForClipboardChange(true));
  ASSERT_NO_FATAL_FAILURE(ClickCaptureOnTheRibbon());
  const bool told = QTest::qWaitFor(
      [&] {
        mainthread::ProcessPending();
        return !TDesktopProgram::Failure.empty() ||
               (!Module().GetEngine()->Busy() && !Form().statusBar()->currentMessage().isEmpty());
      },
      kDeadlineMs);
  EXPECT_EQ(TDesktopProgram::Failure, "");
  ASSERT_TRUE(told) << "the status area never spoke";
  EXPECT_EQ(Form().statusBar()->currentMessage().toStdString(), "No contacts found. The list was left as it was.");
  EXPECT_EQ(ListedRows(), FiveRows());
  EXPECT_EQ(Form().GridModel->rowCount(), 5);
  EXPECT_TRUE(Form().StatusPanelText(0).endsWith("/ 5")) << Form().StatusPanelText(0).toStdString();
  SaveScreenshot("ClipboardCapture_NoContact");
}

// Ctrl+C tapped twice on a cell of the grid copies the cell, and the hot key sees the same keys:
// the copy is the program's own, so nothing is captured and the list stays.
TEST_F(ClipboardCaptureOnX, CtrlCTwiceInTheGridLeavesTheList) {
  ASSERT_NE(Form().HotKeyHook(), nullptr);
  ASSERT_TRUE(Form().HotKeyHook()->Active()) << "the hot key is not installed";
  AddFiveContacts();
  ASSERT_TRUE(Module().GetSettings().AutoClear()) << "a capture is to replace the list";
  Form().ShowAndActivate();
  Form().ShowGridView();
  int email = -1;
  for (int c = 0; c < Form().GridModel->columnCount(); ++c)
    if (Form().GridModel->headerData(c, Qt::Horizontal).toString() == "Email") email = c;
  ASSERT_GE(email, 0);
  // The cell holds an address that a capture would turn into a contact of its own.
  const QModelIndex cell = Form().GridModel->index(0, email);
  // Columns keep the width of their captions, so the grid may have to scroll to show it.
  Form().MainGridView->scrollTo(cell);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QRect r = Form().MainGridView->visualRect(cell);
        return !r.isEmpty() && Form().MainGridView->viewport()->rect().contains(r.center());
      },
      kDeadlineMs));
  Click(Form().MainGridView->viewport(), Form().MainGridView->visualRect(cell).center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form().MainGridView->hasFocus() && Form().MainGridView->currentIndex() == cell; },
                              kDeadlineMs))
      << "the cell never took the keyboard";

  int hotKeys = 0;
  bool handled = false;
  const int recorder = mainthread::HookMainWindow([&](unsigned Message, std::uintptr_t, std::intptr_t) {
    if (Message == WM_LV_HOTKEY) {
      ++hotKeys;
      // Runs once the window has handled the hot key.
      mainthread::Post([&] { handled = true; });
    }
    return false;
  });
  User.PressTwiceWithCtrl(XK_c);
  const bool seen = QTest::qWaitFor(
      [&] {
        mainthread::ProcessPending();
        return handled && !Module().GetEngine()->Busy();
      },
      kDeadlineMs);
  mainthread::UnhookMainWindow(recorder);
  ASSERT_TRUE(seen) << "the hot key never reached the window";
  EXPECT_EQ(hotKeys, 1);
  EXPECT_TRUE(QGuiApplication::clipboard()->ownsClipboard()) << "the grid did not copy the cell";
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), kListed[0].Email);
  EXPECT_EQ(TDesktopProgram::Failure, "");
  EXPECT_EQ(ListedRows(), FiveRows());
  EXPECT_EQ(Form().GridModel->rowCount(), 5);
}

}  // namespace
