// An export the way a person makes one, on a private X server with a window manager: three
// contacts in the capture program's grid, a click on "Export All", and the exporter's wizard
// (the real xelt program, started by the session bus) walked through by keys and clicks to the
// export-complete alert; then the file is read back with the outside readers (Python's csv,
// vobject, xlrd), and the main window must be back where it was.
//
// The person is a thread of its own with its own connection to the X server (XTest) and to the
// bus, where xelt_desktop's probe tells what the exporter's windows show; the program's main
// thread meanwhile runs the export as the click started it. Each step waits for what a person
// would wait for on the screen. A picture of every page goes under the test folder's
// screenshots/ExportWizard. With EXPORT_DESKTOP_TRACE set, the person's steps and the private
// bus are printed as they come.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QProcess>
#include <QToolButton>
#include <QtTest/QTest>

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/stat.h>

#include "capture/app/MainDM.h"
#include "capture/app/desktop/tests/CaptureDesktopProgram.h"
#include "capture/app/desktop/tests/MadeUpContacts.h"
#include "capture/app/ProgramSettings.h"
#include "capture/app/export/MainDMExport.h"
#include "capture/app/export/XELT_TLB.h"
#include "capture/app/forms/ActionDM.h"
#include "capture/app/forms/AlertFrm.h"
#include "capture/app/forms/ImageDM.h"
#include "capture/app/forms/MainFrm.h"
#include "capture/app/forms/kvrTrayAlerts.h"
#include "capture/app/program/LumivoxCreateSteps.h"
#include "capture/parser/extractor/tests/ScratchNameLibrary.h"
#include "components/records/zanFileUtils.h"
#include "components/records/zanRegPaths.h"
#include "platform/dbus/AutomationBus.h"
#include "platform/mainthread.h"
#include "platform/registry.h"
#include "testing/qt/desktopTestSupport.h"
#include "testing/support/missingpackage.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/privatebus.h"
#include "ui/QtMainThreadPump.h"

// Last: Xlib's macros would clash with the names of the headers above.
#include <X11/keysym.h>

namespace {

constexpr int kDeadlineMs = 30000;
const char* const kProbeService = "com.velmora.XELTDesktopProbe";
const char* const kExporterService = "com.velmora.XELT";

// Three of the made-up people.
using TContact = TMadeUpContact;
const std::span<const TContact> kContacts(kMadeUpContacts, 3);

std::string Digits(const std::string& Text) {
  std::string out;
  for (char c : Text)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

std::string Str(const QJsonValue& V) { return V.toString().toStdString(); }

// ---- the program and the exporter ---------------------------------------------------------------

// A home of its own with the exporter registered in it, a private session bus that starts the
// exporter from that home, a window manager, and the capture program's units as its start-up
// makes them, with its window placed by the window manager.
class TExportDesktop : public ::testing::Environment {
public:
  void SetUp() override {
    if (testsupport::DesktopDisplay().empty()) return;
    WindowManager = std::make_unique<testsupport::TWindowManager>();
    for (const char* folder : {".config", ".local/share", ".cache", "Documents", "runtime"})
      QDir().mkpath(QString::fromStdString(Home / folder));
    chmod((Home / "runtime").c_str(), 0700);
    setenv("HOME", Home.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (Home / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (Home / ".local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (Home / ".cache").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (Home / "Documents").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (Home / "runtime").c_str(), 1);
    // The exporter's class entries and activation file, as "xelt -regserver" writes them.
    Registered = QProcess::execute(QString::fromLatin1(XELT_DESKTOP_PATH), {"-REGSERVER"}) == 0 &&
                 !QDir(QString::fromStdString(Home / ".local/share/dbus-1/services")).isEmpty();
    Bus = std::make_unique<TPrivateBus>();
    if (Bus->Address().empty()) return;
    if (std::getenv("EXPORT_DESKTOP_TRACE"))
      std::fprintf(stderr, "bus %s home %s\n", Bus->Address().c_str(), Home.path().c_str());
    Client = std::make_unique<TAutomationBus>(Bus->Address());
    SetXELTClientBus(Client.get());

    mainthread::InitMainThread();
    InstallQtMainThreadWakeUp();
    static char name[] = "capture_export_desktop_tests";
    static char* args[] = {name, nullptr};
    InitProgramUnits(1, args);
    Names = std::make_unique<TScratchNameLibrary>();
    capturedesktop::OpenDataFolder(Data.path());
    TStartupSwitches switches;
    switches.NoSplash = switches.NoTray = switches.NoHook = true;
    Objects = capturedesktop::CreateProgramObjects(switches);
    WireExportCommands(*Objects->MainForm, *Objects->dmMain);
    capturedesktop::KeepApplicationExceptions(*Objects->MainForm, Failure);
    Objects->dmMain->GetSettings().SetShowExportSuccess(true);
    Objects->dmMain->GetSettings().SetClearAfterExport(false);
    // Smaller than the screen, so that where it stands is a choice; the window manager places it.
    Objects->MainForm->resize(640, 400);
    Objects->MainForm->show();
    Objects->MainForm->ShowGridView();
    Exposed = QTest::qWaitForWindowExposed(Objects->MainForm.get(), kDeadlineMs);
  }
  void TearDown() override {
    EndExporter();
    SetXELTClientBus(nullptr);
    Objects.reset();
    mainthread::ProcessPending();
    Client.reset();
    Bus.reset();
    Names.reset();
    DoneFileUtils();
    WindowManager.reset();
  }
  // The exporter the bus started for the tests goes with them.
  void EndExporter() {
    if (!Bus || Bus->Address().empty()) return;
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(Bus->Address()), "teardown");
    const QDBusReply<uint> pid = bus.interface()->servicePid(kExporterService);
    if (pid.isValid() && pid.value() > 0) kill(static_cast<pid_t>(pid.value()), SIGTERM);
    QDBusConnection::disconnectFromBus("teardown");
  }

  static inline std::string Failure;
  bool Exposed = false;
  bool Registered = false;
  ostest::TempDir Home;
  ostest::TempDir Data;
  std::unique_ptr<testsupport::TWindowManager> WindowManager;
  std::unique_ptr<TPrivateBus> Bus;
  std::unique_ptr<TAutomationBus> Client;
  std::unique_ptr<TScratchNameLibrary> Names;
  std::unique_ptr<TProgramObjects> Objects;
};

TExportDesktop* const Desktop = static_cast<TExportDesktop*>(::testing::AddGlobalTestEnvironment(new TExportDesktop));

// ---- the person ---------------------------------------------------------------------------------

// A step that did not come about within the deadline; the script stops there.
struct TStepFailed {
  std::string What;
};

// At the exporter's windows: sees them through the probe, acts through the X server.
class TPerson {
public:
  TPerson(const std::string& BusAddress, std::string PictureFolder, std::string PicturePrefix)
      : FAddress(BusAddress), FPictures(std::move(PictureFolder)), FPrefix(std::move(PicturePrefix)) {}
  ~TPerson() {
    if (FThread.joinable()) FThread.join();
  }

  void Start(std::function<void(TPerson&)> Script) {
    FThread = std::thread([this, Script = std::move(Script)] {
      {
        QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(FAddress), "person");
        FBus = &bus;
        try {
          Script(*this);
        } catch (const TStepFailed& f) {
          std::lock_guard<std::mutex> lock(FMutex);
          FFailure = f.What;
        }
        if (!Failure().empty()) GiveUp();
        FBus = nullptr;
      }
      QDBusConnection::disconnectFromBus("person");
      FDone = true;
    });
  }
  bool Done() const { return FDone; }
  std::string Failure() {
    std::lock_guard<std::mutex> lock(FMutex);
    return FFailure;
  }
  std::vector<std::string> Steps() {
    std::lock_guard<std::mutex> lock(FMutex);
    return FSteps;
  }

  // What the exporter shows now; empty while it is not there.
  QJsonObject State() {
    QDBusMessage call = QDBusMessage::createMethodCall(kProbeService, "/Probe", kProbeService, "State");
    const QDBusMessage reply = FBus->call(call, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return QJsonDocument::fromJson(reply.arguments().first().toString().toUtf8()).object();
  }
  // Waits for the screen to show what Cond looks for; the state it saw. With GoneCounts, a
  // program that has ended (its probe answers no more) counts as showing it too.
  QJsonObject WaitFor(const std::string& What, const std::function<bool(const QJsonObject&)>& Cond,
                      bool GoneCounts = false) {
    Note("wait: " + What);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
    QJsonObject state;
    for (;;) {
      state = State();
      if (state.isEmpty() ? GoneCounts && !ProbeOnBus() : Cond(state)) return state;
      if (std::chrono::steady_clock::now() > deadline)
        throw TStepFailed{What + " did not come; the screen showed " +
                          QJsonDocument(state).toJson(QJsonDocument::Compact).toStdString()};
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
  }
  bool ProbeOnBus() {
    const QDBusReply<bool> owned = FBus->interface()->isServiceRegistered(kProbeService);
    return !owned.isValid() || owned.value();
  }
  static QJsonObject Control(const QJsonObject& State, const char* Name) {
    return State["controls"].toObject()[QString::fromLatin1(Name)].toObject();
  }
  // A click where a person clicks the control, once it shows and can be used.
  void Click(const char* Name) {
    const QJsonObject state = WaitFor(std::string(Name) + " to show, enabled", [Name](const QJsonObject& S) {
      const QJsonObject c = Control(S, Name);
      return !c.isEmpty() && c["enabled"].toBool();
    });
    const QJsonObject c = Control(state, Name);
    Note(std::string("click: ") + Name);
    User.Click(c["clickX"].toInt(), c["clickY"].toInt());
  }
  void Type(const std::string& Text) {
    Note("type: " + Text);
    User.Type(Text);
  }
  void Press(unsigned long KeySym, bool Ctrl = false) {
    Note("key: " + std::to_string(KeySym));
    User.Press(KeySym, Ctrl);
  }
  // The picture of the exporter's window in front.
  void Picture(const std::string& Name) {
    const QString file = QString::fromStdString(FPictures + "/" + FPrefix + "-" + Name + ".png");
    QDBusMessage call = QDBusMessage::createMethodCall(kProbeService, "/Probe", kProbeService, "Grab");
    call << file;
    const QDBusMessage reply = FBus->call(call, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || !reply.arguments().value(0).toBool())
      throw TStepFailed{"no picture " + file.toStdString()};
  }

private:
  void Note(const std::string& Step) {
    std::lock_guard<std::mutex> lock(FMutex);
    if (std::getenv("EXPORT_DESKTOP_TRACE")) std::fprintf(stderr, "person: %s\n", Step.c_str());
    FSteps.push_back(Step);
  }
  // A person who is stuck closes what is open, so that the export ends as cancelled.
  void GiveUp() {
    for (int i = 0; i < 5; ++i) {
      const QJsonObject state = State();
      if (state.isEmpty() || !state["wizard"].toBool()) return;
      User.Press(XK_Escape);
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
  }

  std::string FAddress;
  std::string FPictures;
  std::string FPrefix;
  QDBusConnection* FBus = nullptr;
  testsupport::TDesktopUser User;
  std::thread FThread;
  std::atomic<bool> FDone{false};
  std::mutex FMutex;
  std::string FFailure;
  std::vector<std::string> FSteps;
};

// ---- the three kinds of file ----------------------------------------------------------------

enum class TKind { TextCSV, vCard, XLS };

struct TExportCase {
  const char* Name;
  TKind Kind;
  const char* Search;  // typed on the target list
  const char* Label;   // the target it finds
  const char* Short;   // the target as the alert names it
  const char* File;    // in the documents folder
};

void PrintTo(const TExportCase& Case, std::ostream* Out) { *Out << Case.Name; }

// The grid-based pages' two column-layout steps, the header line switched on.
void WalkColumnSteps(TPerson& P) {
  P.WaitFor("the columns step", [](const QJsonObject& S) { return S["page"] == "tsGrid/tsGrid"; });
  P.Picture("2-columns");
  P.Click("btnNext");
  QJsonObject s = P.WaitFor("the options step", [](const QJsonObject& S) { return S["page"] == "tsGrid/tsOptions"; });
  if (!TPerson::Control(s, "chkOption1")["checked"].toBool()) {
    P.Click("chkOption1");
    P.WaitFor("the header line checked", [](const QJsonObject& S) {
      return TPerson::Control(S, "chkOption1")["checked"].toBool();
    });
  }
  P.Picture("3-options");
  P.Press(XK_Return);
}

void WalkPages(TPerson& P, const TExportCase& Case, const std::string& File) {
  P.WaitFor("the wizard on the target list, with the keyboard", [](const QJsonObject& S) {
    return S["wizard"].toBool() && S["tab"] == "tsMode" && S["active"] == "WizardForm" &&
           Str(S["focus"]).ends_with("gridModes");
  });
  P.Picture("1-targets");
  P.Type(Case.Search);
  P.WaitFor(std::string("the target ") + Case.Label, [&](const QJsonObject& S) { return S["target"] == Case.Label; });
  P.Press(XK_Return);
  P.WaitFor("the target's pages", [](const QJsonObject& S) { return S["tab"] == "tsSubwizard"; });
  switch (Case.Kind) {
    case TKind::TextCSV: {
      WalkColumnSteps(P);
      QJsonObject s = P.WaitFor("the file step with the keyboard in the file name", [](const QJsonObject& S) {
        return S["page"] == "tsDetails" && S["focus"] == "ebFilename/cbFilename";
      });
      // Comma separated: no fixed width, the other delimiter a comma alone.
      if (TPerson::Control(s, "chkFixedWidth")["checked"].toBool()) {
        P.Click("chkFixedWidth");
        P.WaitFor("no fixed width", [](const QJsonObject& S) {
          return !TPerson::Control(S, "chkFixedWidth")["checked"].toBool();
        });
      }
      P.Click("rbOther");
      P.WaitFor("the other delimiter chosen", [](const QJsonObject& S) {
        return TPerson::Control(S, "rbOther")["checked"].toBool();
      });
      P.Click("ebDelimiter");
      P.WaitFor("the delimiter with the keyboard", [](const QJsonObject& S) { return Str(S["focus"]).ends_with("ebDelimiter"); });
      P.Press(XK_a, true);
      P.Type(",");
      P.WaitFor("a comma as delimiter", [](const QJsonObject& S) {
        return TPerson::Control(S, "ebDelimiter")["text"] == "," && TPerson::Control(S, "rbOther")["checked"].toBool() &&
               !TPerson::Control(S, "chkFixedWidth")["checked"].toBool();
      });
      P.Click("ebFilename/cbFilename");
      P.WaitFor("the file name with the keyboard", [](const QJsonObject& S) { return S["focus"] == "ebFilename/cbFilename"; });
      P.Type(File);
      P.WaitFor("the typed name, and Next on", [&](const QJsonObject& S) {
        return Str(TPerson::Control(S, "ebFilename/cbFilename")["text"]) == File &&
               TPerson::Control(S, "btnNext")["enabled"].toBool();
      });
      P.Picture("4-file");
      P.Press(XK_Return);
      break;
    }
    case TKind::vCard: {
      P.WaitFor("the export method step", [](const QJsonObject& S) { return S["page"] == "tsGrouping"; });
      P.Click("rbSingle");
      P.WaitFor("one file chosen", [](const QJsonObject& S) { return TPerson::Control(S, "rbSingle")["checked"].toBool(); });
      P.Picture("2-method");
      P.Click("btnNext");
      P.WaitFor("the file step with the keyboard in the file name", [](const QJsonObject& S) {
        return S["page"] == "tsFile" && S["focus"] == "cbFilename/cbFilename";
      });
      P.Type(File);
      P.WaitFor("the typed name, and Next on", [&](const QJsonObject& S) {
        return Str(TPerson::Control(S, "cbFilename/cbFilename")["text"]) == File &&
               TPerson::Control(S, "btnNext")["enabled"].toBool();
      });
      P.Picture("3-file");
      P.Press(XK_Return);
      break;
    }
    case TKind::XLS: {
      WalkColumnSteps(P);
      P.WaitFor("the Excel file step", [](const QJsonObject& S) { return S["page"] == "tsExcelFile"; });
      P.Click("rbFile");
      QJsonObject s = P.WaitFor("the file chosen", [](const QJsonObject& S) {
        return TPerson::Control(S, "rbFile")["checked"].toBool() && TPerson::Control(S, "btnBrowse")["enabled"].toBool();
      });
      // No spreadsheet program opens the file on this desktop.
      if (TPerson::Control(s, "chkAutoOpen")["checked"].toBool()) {
        P.Click("chkAutoOpen");
        P.WaitFor("no opening afterwards", [](const QJsonObject& S) {
          return !TPerson::Control(S, "chkAutoOpen")["checked"].toBool();
        });
      }
      P.Picture("4-file");
      P.Click("btnBrowse");
      P.WaitFor("the save dialog with the keyboard in its name box", [](const QJsonObject& S) {
        return S["frontClass"] == "QFileDialog" && Str(S["focus"]).ends_with("fileNameEdit");
      });
      P.Picture("5-save-dialog");
      P.Type(File);
      // The dialog offers completions while it reads the folders of the name typed so far; an
      // Enter that reaches a list open at that moment only closes it, and a person who still
      // sees the dialog with the name presses Enter once more.
      auto nameShown = [&](const QJsonObject& S) {
        return S["frontClass"] != "QFileDialog" ||
               (Str(TPerson::Control(S, "fileNameEdit")["text"]) == File && Str(S["popup"]).empty());
      };
      s = P.WaitFor("the name in the dialog, no completion list open", nameShown);
      for (int tries = 0; s["frontClass"] == "QFileDialog"; ++tries) {
        if (tries == 3) throw TStepFailed{"the save dialog stayed after Enter"};
        const int keys = s["keys"].toInt();
        P.Press(XK_Return);
        P.WaitFor("Enter received", [&](const QJsonObject& S) { return S["keys"].toInt() > keys; });
        s = P.WaitFor("the dialog gone, or the name in it and no completion list open", nameShown);
      }
      P.WaitFor("the chosen file on the page, and Next on", [&](const QJsonObject& S) {
        return S["active"] == "WizardForm" && Str(TPerson::Control(S, "ebExcelFilename")["text"]) == File &&
               TPerson::Control(S, "btnNext")["enabled"].toBool();
      });
      P.Picture("6-file-chosen");
      P.Press(XK_Return);
      break;
    }
  }
  P.WaitFor("the done page", [](const QJsonObject& S) { return S["tab"] == "tsDone"; });
  P.Picture("9-done");
  P.Press(XK_Return);
  // The exporter may end as soon as its wizard has closed.
  P.WaitFor("the wizard gone", [](const QJsonObject& S) { return !S["wizard"].toBool(); }, true);
}

// ---- reading the files back ---------------------------------------------------------------------

// What an outside reader made of the file: stdout of /usr/bin/python3 with the script.
std::string RunReader(const QStringList& Args) {
  QProcess python;
  python.setProcessChannelMode(QProcess::MergedChannels);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("PYTHONIOENCODING", "utf-8");
  env.insert("PYTHONDONTWRITEBYTECODE", "1");
  python.setProcessEnvironment(env);
  python.start("/usr/bin/python3", Args);
  if (!python.waitForFinished(kDeadlineMs) || python.exitCode() != 0)
    return "reader failed: " + python.readAll().toStdString();
  return python.readAll().toStdString();
}

// Rows of cells, from the CSV module or the workbook reader.
using TRows = std::vector<std::vector<std::string>>;

TRows ReadCSV(const std::string& File) {
  const std::string out = RunReader(
      {"-c",
       "import csv, json, sys\n"
       "with open(sys.argv[1], newline='', encoding='cp1252') as f: print(json.dumps(list(csv.reader(f))))\n",
       QString::fromStdString(File)});
  TRows rows;
  for (const QJsonValue& row : QJsonDocument::fromJson(QByteArray::fromStdString(out)).array()) {
    rows.emplace_back();
    for (const QJsonValue& cell : row.toArray()) rows.back().push_back(Str(cell));
  }
  return rows;
}

// The workbook reader's lines "SHEET!ROW,COL=VALUE" as rows of the first sheet.
TRows ReadXLS(const std::string& File) {
  const std::string out = RunReader({QString::fromLatin1(XLS_READER), QString::fromStdString(File)});
  TRows rows;
  for (const QString& line : QString::fromStdString(out).split('\n')) {
    const int bang = line.indexOf('!'), comma = line.indexOf(',', bang), equals = line.indexOf('=', comma);
    if (line.startsWith('#') || bang < 0 || comma < 0 || equals < 0) continue;
    const size_t r = line.mid(bang + 1, comma - bang - 1).toUInt(), c = line.mid(comma + 1, equals - comma - 1).toUInt();
    if (rows.size() <= r) rows.resize(r + 1);
    if (rows[r].size() <= c) rows[r].resize(c + 1);
    rows[r][c] = line.mid(equals + 1).toStdString();
  }
  return rows;
}

// Every contact in a row of its own with every one of its values in some cell.
void ExpectEveryContactInTheRows(const TRows& Rows) {
  ASSERT_EQ(Rows.size(), std::size(kContacts) + 1) << "a header line and one row per contact";
  for (const TContact& c : kContacts) {
    SCOPED_TRACE(c.Email);
    const std::vector<std::string>* found = nullptr;
    for (const auto& row : Rows)
      for (const std::string& cell : row)
        if (cell == c.Email) found = &row;
    ASSERT_NE(found, nullptr) << "no row with the e-mail";
    auto has = [&](const std::string& Value, bool DigitsOnly = false) {
      for (const std::string& cell : *found)
        if (DigitsOnly ? Digits(cell) == Digits(Value) : cell.find(Value) != std::string::npos) return true;
      return false;
    };
    EXPECT_TRUE(has(std::string(c.First) + " " + c.Last));
    for (const char* value : {c.Title, c.Company, c.Street, c.City, c.State, c.Zip}) EXPECT_TRUE(has(value)) << value;
    EXPECT_TRUE(has(c.Phone, true)) << c.Phone;
  }
}

// The reader's cards: one "card" line each, then "  NAME[PARAMS] 'value'" lines.
void ExpectEveryContactInTheCards(const std::string& File) {
  const std::string out = RunReader({QString::fromLatin1(VCARD_READER), QString::fromStdString(File)});
  std::vector<std::string> cards;
  for (const QString& line : QString::fromStdString(out).split('\n')) {
    if (line == "card")
      cards.emplace_back();
    else if (!cards.empty())
      cards.back() += line.toStdString() + "\n";
  }
  ASSERT_EQ(cards.size(), std::size(kContacts)) << out;
  for (const TContact& c : kContacts) {
    SCOPED_TRACE(c.Email);
    const std::string* card = nullptr;
    for (const std::string& each : cards)
      if (each.find(c.Email) != std::string::npos) card = &each;
    ASSERT_NE(card, nullptr) << out;
    const std::string name = std::string("  N[] '") + c.Last + ";" + c.First + ";;;'";
    EXPECT_NE(card->find(name), std::string::npos) << *card;
    EXPECT_NE(card->find(std::string("  FN[] '") + c.First + " " + c.Last + "'"), std::string::npos) << *card;
    EXPECT_NE(card->find(std::string("  ORG[] '") + c.Company + "'"), std::string::npos) << *card;
    EXPECT_NE(card->find(std::string("  TITLE[] '") + c.Title + "'"), std::string::npos) << *card;
    EXPECT_NE(card->find(std::string("  EMAIL[INTERNET] '") + c.Email + "'"), std::string::npos) << *card;
    EXPECT_NE(card->find(std::string(";;") + c.Street + ";" + c.City + ";" + c.State + ";" + c.Zip + ";"),
              std::string::npos)
        << *card;
    // The exporter writes the number as the capture normalised it: the digits count.
    const size_t tel = card->find("  TEL[WORK] '");
    ASSERT_NE(tel, std::string::npos) << *card;
    EXPECT_EQ(Digits(card->substr(tel, card->find('\n', tel) - tel)), Digits(c.Phone)) << *card;
  }
}

// ---- the tests -----------------------------------------------------------------------------------

class ExportThroughTheWizard : public ::testing::TestWithParam<TExportCase> {
protected:
  void SetUp() override {
    VELMORA_NEED_DESKTOP_DISPLAY("the export is tried on a private X server");
    if (!Desktop->Bus || Desktop->Bus->Address().empty())
      VELMORA_SKIP_WITHOUT_PACKAGE("dbus-daemon", "the exporter is started on a private session bus");
    ASSERT_TRUE(Desktop->Objects) << "the program's units were not made";
    ASSERT_TRUE(Desktop->Registered) << "xelt_desktop -REGSERVER failed";
    ASSERT_TRUE(Desktop->Exposed) << "the main window never showed";
    ASSERT_TRUE(User.Opened());
    TExportDesktop::Failure.clear();
    CloseAllTrayAlerts();
    Module().ClearRecords();
    for (const TContact& c : kContacts) {
      memtable::TMemTable& t = Module().tblContacts;
      t.Append();
      for (const auto& [field, value] :
           std::map<const char*, const char*>{{"FirstName", c.First}, {"LastName", c.Last}, {"Title", c.Title},
                                              {"Company", c.Company}, {"Address1", c.Street}, {"City", c.City},
                                              {"State", c.State}, {"Zip", c.Zip}, {"Phone1", c.Phone},
                                              {"Email", c.Email}})
        t.FieldByName(field).SetAsString(value);
      t.Post();
    }
  }
  TMainForm& Form() { return *Desktop->Objects->MainForm; }
  TdmMain& Module() { return *Desktop->Objects->dmMain; }
  // The ribbon's "Export All" button where it shows on the screen.
  QWidget* ExportAllButton() {
    for (QObject* o : Desktop->Objects->dmActions->actRibbonExportAll->associatedObjects())
      if (auto* button = qobject_cast<QToolButton*>(o); button && button->isVisible()) return button;
    return nullptr;
  }
  std::string AlertText() {
    TAlertForm* alerts = Desktop->Objects->AlertForm.get();
    return alerts && alerts->ExportCompleteAlert && alerts->ExportCompleteAlert->isVisible()
               ? alerts->ExportCompleteAlert->MessageText().toStdString()
               : std::string();
  }

  testsupport::TDesktopUser User;
};

TEST_P(ExportThroughTheWizard, FromExportAllToTheAlertAndTheFileReadsBack) {
  const TExportCase& c = GetParam();
  const std::string file = Desktop->Home / ("Documents/" + std::string(c.File));
  const QString pictures = QCoreApplication::applicationDirPath() + "/screenshots/ExportWizard";
  ASSERT_TRUE(QDir().mkpath(pictures));

  // Where the person left the main window: moved there through the window manager, so that
  // only the manager knows the place, with another program's window beside it, partly under it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form().isActiveWindow() || (Form().activateWindow(), false); }, kDeadlineMs))
      << "the main window never became active";
  // The manager has framed the window once the frame reaches above the inside.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form().frameGeometry().top() < Form().geometry().top(); }, kDeadlineMs));
  const QRect placed = Form().frameGeometry();
  const QPoint target(placed.x() < 200 ? 260 : 40, placed.y() < 60 ? 20 : 0);
  User.MoveWindow(Form().winId(), target.x(), target.y());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form().frameGeometry().topLeft() == target; }, kDeadlineMs))
      << "the window manager did not move the window";
  QWidget another;
  another.setWindowTitle("Another program");
  const QRect place = Form().frameGeometry();
  another.setGeometry(place.x() + place.width() / 2, place.y() + place.height() / 2, 300, 200);
  another.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&another, kDeadlineMs));
  Form().raise();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form().isActiveWindow() || (Form().activateWindow(), false); }, kDeadlineMs))
      << "the main window never came back to the front";
  // The window's inside as the X server has it, which is what the person sees.
  auto seen = [&] {
    int x = 0, y = 0, width = 0, height = 0;
    return Form().isVisible() && User.WindowInside(Form().winId(), x, y, width, height) ? QRect(x, y, width, height)
                                                                                         : QRect();
  };
  const QRect placeBefore = Form().frameGeometry();
  const QRect inside = seen();
  ASSERT_FALSE(inside.isNull()) << "the X server knows no main window";
  const Qt::WindowStates stateBefore = Form().windowState();

  TPerson person(Desktop->Bus->Address(), pictures.toStdString(), c.Name);
  person.Start([&](TPerson& P) { WalkPages(P, c, file); });
  QWidget* button = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (button = ExportAllButton()) && button->isEnabled(); }, kDeadlineMs))
      << "Export All never showed enabled";
  const QPoint at = button->mapToGlobal(button->rect().center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::widgetAt(at) == button; }, kDeadlineMs));
  User.Click(at.x(), at.y());
  // The click runs the export, which returns only after the person is done with the wizard;
  // the alert follows it.
  const bool ended = QTest::qWaitFor(
      [&] {
        mainthread::ProcessPending();
        return person.Done() || !TExportDesktop::Failure.empty();
      },
      8 * kDeadlineMs);
  std::string steps;
  for (const std::string& step : person.Steps()) steps += "\n  " + step;
  ASSERT_EQ(TExportDesktop::Failure, "") << "steps:" << steps;
  ASSERT_TRUE(ended) << "the person never finished; the steps:" << steps;
  ASSERT_EQ(person.Failure(), "") << "steps:" << steps;
  EXPECT_TRUE(QTest::qWaitFor([&] { return !AlertText().empty(); }, kDeadlineMs)) << "no export-complete alert";
  EXPECT_EQ(AlertText(), "3 contacts exported to " + std::string(c.Short));

  // Back where it was, as it was: the window's inside at the same place of the screen, at the
  // same size, in the same state. The X server is asked, not Qt: Qt learns the frame around a
  // window shown anew from the window manager afterwards, and on a loaded machine it can go on
  // reporting the inside's place within the frame as its place on the screen.
  EXPECT_TRUE(QTest::qWaitFor([&] { return seen() == inside; }, kDeadlineMs));
  auto text = [](const QRect& R) {
    return std::to_string(R.width()) + "x" + std::to_string(R.height()) + " at " + std::to_string(R.x()) + "," +
           std::to_string(R.y());
  };
  EXPECT_EQ(text(seen()), text(inside)) << "the frame was " << text(placeBefore);
  EXPECT_EQ(Form().windowState(), stateBefore);

  ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(file))) << file;
  switch (c.Kind) {
    case TKind::TextCSV: {
      const std::string bytes = ostest::ReadFile(file);
      EXPECT_NE(bytes.find("\r\n"), std::string::npos) << "lines end in CR LF";
      ExpectEveryContactInTheRows(ReadCSV(file));
      break;
    }
    case TKind::vCard:
      ExpectEveryContactInTheCards(file);
      break;
    case TKind::XLS:
      ExpectEveryContactInTheRows(ReadXLS(file));
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ExportThroughTheWizard,
    ::testing::Values(TExportCase{"TextCSV", TKind::TextCSV, "Text", "Text/CSV File", "Text/CSV", "contacts.csv"},
                      TExportCase{"vCard", TKind::vCard, "vCard", "vCard File(s)", "vCard File(s)", "contacts.vcf"},
                      TExportCase{"XLS", TKind::XLS, "Microsoft E", "Microsoft Excel", "Excel", "contacts.xls"}),
    [](const ::testing::TestParamInfo<TExportCase>& Info) { return std::string(Info.param.Name); });

}  // namespace
