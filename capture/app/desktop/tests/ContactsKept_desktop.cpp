// No contact is lost: the capture program itself (lumivox_desktop, the program with a probe that
// tells what its windows show) on the private X server, used as a person uses it. Five contacts
// are copied in another program (clipboard_holder) and captured with a click on the ribbon;
// then the program ends by one of the ways out a person has, or dies by SIGKILL once its
// recovery file holds the list, and a new start over the same data folder must show the list.
// Also the message a person sees after another program's capture failed, and closes.
// Every wait is for what the screen or the file shows, with a long deadline.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDBusReply>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest/QTest>

#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "capture/app/Lumivox_TLB.h"
#include "capture/app/desktop/tests/ClipboardHolderClient.h"
#include "capture/app/desktop/tests/MadeUpContacts.h"
#include "components/records/zanRegPaths.h"
#include "platform/automation/idispatch.h"
#include "platform/dbus/AutomationBus.h"
#include "platform/registry.h"
#include "testing/qt/desktopTestSupport.h"
#include "testing/support/malformedbuscalls.h"
#include "testing/support/missingpackage.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/privatebus.h"

// Last: Xlib's macros would clash with the names of the headers above.
#include <X11/keysym.h>

namespace {

// Long enough for a loaded machine; every wait ends as soon as its event has happened.
constexpr int kDeadlineMs = 60000;
const char* const kProbeService = "com.velmora.LumivoxDesktopProbe";

// The five made-up people, as a mail program would copy their signatures.
using TPerson = TMadeUpContact;
const auto& kFive = kMadeUpContacts;

std::string FiveSignatures() {
  std::string text;
  for (const TPerson& p : kFive)
    text += std::string(p.First) + " " + p.Last + "\n" + p.Title + "\n" + p.Company + "\n" + p.Street + "\n" + CityStateZip(p) +
            "\nPhone: " + p.Phone + "\n" + p.Email + "\n\n";
  return text;
}

std::vector<std::string> FiveEmails() {
  std::vector<std::string> emails;
  for (const TPerson& p : kFive) emails.push_back(p.Email);
  return emails;
}

std::string Str(const QJsonValue& V) { return V.toString().toStdString(); }

// The list as the probe shows it: "First Last <e-mail>" per row, in its order.
std::vector<std::string> Names(const QJsonObject& State) {
  std::vector<std::string> names;
  for (const QJsonValue& row : State["rows"].toArray()) {
    const QJsonObject r = row.toObject();
    names.push_back(Str(r["FirstName"]) + " " + Str(r["LastName"]) + " <" + Str(r["Email"]) + ">");
  }
  return names;
}

std::vector<std::string> FiveNames() {
  std::vector<std::string> names;
  for (const TPerson& p : kFive) names.push_back(std::string(p.First) + " " + p.Last + " <" + p.Email + ">");
  return names;
}

// The program over a home, a data folder and a session bus of the test's own; the test's user
// sees it through the probe and acts on it through the X server.
class ContactsKeptOnX : public ::testing::Test {
protected:
  void SetUp() override {
    VELMORA_NEED_DESKTOP_DISPLAY("the program is tried on a private X server");
    if (Bus.Address().empty())
      VELMORA_SKIP_WITHOUT_PACKAGE("dbus-daemon", "the program is tried on a private session bus");
    ASSERT_TRUE(User.Opened());
    for (const char* folder : {".config", ".local/share", ".cache", "runtime", "data"})
      QDir().mkpath(QString::fromStdString(Home / folder));
    chmod((Home / "runtime").c_str(), 0700);
    // The program reads the test's registry (VELMORA_REGISTRY_DIR) as one process reads
    // another's writes: the data folder and the default settings, the version check off.
    TRegistry reg;
    for (const std::string& key : {GetAppRegKeySettings(), GetAppRegKeySystem(), GetAppRegKeyLayout()})
      reg.DeleteKey("\\" + key);
    ASSERT_TRUE(reg.OpenKey("\\" + GetAppRegistryKey(), true));
    reg.WriteString("DataPath", DataFolder());
    ASSERT_TRUE(reg.OpenKey("\\" + GetAppRegKeySettings(), true));
    reg.WriteString("disable_notify_updates", "1");
    Connection = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QString::fromStdString(Bus.Address()), "contacts-kept"));
  }
  void TearDown() override {
    if (Program && Program->state() != QProcess::NotRunning) {
      Program->kill();
      Program->waitForFinished(kDeadlineMs);
    }
    Program.reset();
    Connection.reset();
    QDBusConnection::disconnectFromBus("contacts-kept");
  }

  std::string DataFolder() const { return Home / "data/"; }
  std::string RecoveryFile() const { return DataFolder() + ".recovery.cvxml"; }

  // A start of the program, as the desktop starts it, with the switches given.
  ::testing::AssertionResult Start(QStringList Switches) {
    Program = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", QString::fromStdString(Home.path()));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(Home / ".config"));
    env.insert("XDG_DATA_HOME", QString::fromStdString(Home / ".local/share"));
    env.insert("XDG_CACHE_HOME", QString::fromStdString(Home / ".cache"));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(Home / "runtime"));
    env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromStdString(Bus.Address()));
    Program->setProcessEnvironment(env);
    Program->setProcessChannelMode(QProcess::ForwardedChannels);
    Switches << "-nosplash"
             << "-nohook";
    Program->start(QString::fromLatin1(LUMIVOX_DESKTOP_PATH), Switches);
    if (!Program->waitForStarted(kDeadlineMs)) return ::testing::AssertionFailure() << "the program did not start";
    if (!WaitFor("the main window", [](const QJsonObject& S) { return S["visible"].toBool() && S.contains("rows"); }))
      return ::testing::AssertionFailure() << Failure;
    return ::testing::AssertionSuccess();
  }
  // The program ended by itself within the deadline, with status 0.
  ::testing::AssertionResult Ended() {
    if (!Program->waitForFinished(kDeadlineMs)) return ::testing::AssertionFailure() << "the program did not end";
    if (Program->exitStatus() != QProcess::NormalExit || Program->exitCode() != 0)
      return ::testing::AssertionFailure() << "the program ended with " << Program->exitCode();
    return ::testing::AssertionSuccess();
  }
  void Kill(int Signal) {
    ASSERT_EQ(kill(static_cast<pid_t>(Program->processId()), Signal), 0);
  }

  // What the program shows now; empty while its probe does not answer.
  QJsonObject State() {
    QDBusMessage call = QDBusMessage::createMethodCall(kProbeService, "/Probe", kProbeService, "State");
    const QDBusMessage reply = Connection->call(call, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return QJsonDocument::fromJson(reply.arguments().first().toString().toUtf8()).object();
  }
  // Waits for the screen to show what Cond looks for; the state is kept in Seen.
  bool WaitFor(const std::string& What, const std::function<bool(const QJsonObject&)>& Cond) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
    for (;;) {
      Seen = State();
      if (!Seen.isEmpty() && Cond(Seen)) return true;
      if (std::chrono::steady_clock::now() > deadline || (Program && Program->state() == QProcess::NotRunning)) {
        Failure = What + " did not come; the program showed " +
                  QJsonDocument(Seen).toJson(QJsonDocument::Compact).toStdString();
        return false;
      }
      Program->waitForFinished(50);
    }
  }
  // Waits for the file to hold every one of the texts.
  bool WaitForFile(const std::string& File, const std::vector<std::string>& Texts) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
    while (std::chrono::steady_clock::now() < deadline) {
      const std::string content = ostest::ReadFile(File);
      bool all = !content.empty();
      for (const std::string& text : Texts) all = all && content.find(text) != std::string::npos;
      if (all) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  static QJsonObject Item(const QJsonObject& State, const char* Group, const char* Name) {
    return State[Group].toObject()[QString::fromLatin1(Name)].toObject();
  }
  // A click where a person clicks a control ("controls") or a ribbon command ("actions"), once
  // it shows and can be used.
  bool Click(const char* Group, const char* Name) {
    if (!WaitFor(std::string(Name) + " to show, enabled", [&](const QJsonObject& S) {
          const QJsonObject c = Item(S, Group, Name);
          return !c.isEmpty() && c["enabled"].toBool();
        }))
      return false;
    const QJsonObject c = Item(Seen, Group, Name);
    User.Click(c["clickX"].toInt(), c["clickY"].toInt());
    return true;
  }
  // The item of the menu that is open, once it shows.
  bool ChooseMenuItem(const std::string& Text) {
    QJsonObject item;
    if (!WaitFor("the menu item " + Text, [&](const QJsonObject& S) {
          for (const QJsonValue& v : S["menu"].toArray())
            if (Str(v.toObject()["text"]) == Text && v.toObject()["enabled"].toBool()) {
              item = v.toObject();
              return true;
            }
          return false;
        }))
      return false;
    User.Click(item["clickX"].toInt(), item["clickY"].toInt());
    return true;
  }
  // The grid's cell of a row and column on the screen.
  bool Cell(int Row, const std::string& Column, QJsonObject& Found) {
    return WaitFor("the grid's cell " + Column + " of row " + std::to_string(Row), [&](const QJsonObject& S) {
      const QJsonArray rows = S["cells"].toArray();
      if (Row >= rows.size()) return false;
      for (const QJsonValue& v : rows[Row].toArray())
        if (Str(v.toObject()["column"]) == Column) {
          Found = v.toObject();
          return true;
        }
      return false;
    });
  }

  // Five signatures copied in another program, then "Capture from Clipboard" on the ribbon: the
  // five reach the list.
  ::testing::AssertionResult CaptureFive() {
    const std::string held = Holder.Hold({{"text/plain", FiveSignatures()}});
    if (!held.empty()) return ::testing::AssertionFailure() << held;
    if (!Click("actions", "actRibbonCaptureFromClipboard")) return ::testing::AssertionFailure() << Failure;
    if (!WaitFor("the five contacts", [](const QJsonObject& S) { return !S["busy"].toBool() && Names(S) == FiveNames(); }))
      return ::testing::AssertionFailure() << Failure;
    return ::testing::AssertionSuccess();
  }

  TPrivateBus Bus;
  ostest::TempDir Home;
  testsupport::TDesktopUser User;
  TClipboardHolder Holder;
  std::unique_ptr<QDBusConnection> Connection;
  std::unique_ptr<QProcess> Program;
  QJsonObject Seen;
  std::string Failure;
};

// ---- a client's capture ----------------------------------------------------------------------

// Another program's capture finds no one: its call is answered with the engine's message before
// the message shows over the window, the program answers others while it is up, and the person
// closes it.
TEST_F(ContactsKeptOnX, AClientsFailedCaptureIsAnsweredBeforeItsMessageShows) {
  ASSERT_TRUE(Start({}));
  const QString factory = QString::fromLatin1(automationbus::FactoryPath);
  auto create = [&](const char* ProgID) {
    const QDBusMessage made = malformedbus::SendRaw(*Connection, "com.velmora.Lumivox", factory,
                                                    automationbus::FactoryInterface, "CreateObject",
                                                    {QString::fromLatin1(ProgID)});
    return qvariant_cast<QDBusObjectPath>(made.arguments().value(0)).path();
  };
  const QString capture = create("Lumivox.Capture");
  ASSERT_FALSE(capture.isEmpty());
  QDBusMessage call = QDBusMessage::createMethodCall("com.velmora.Lumivox", capture,
                                                     QString::fromLatin1(automationbus::ObjectInterface), "Invoke");
  call.setArguments({QString(), Lumivox::DispIdCapture::CaptureFromText, malformedbus::Flags(DISPATCH_METHOD),
                     QVariantList{malformedbus::Boxed(QStringLiteral("nothing to see here"))}});
  QDBusPendingCall pending = Connection->asyncCall(call, kDeadlineMs);
  ASSERT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, kDeadlineMs)) << "no answer";
  const QDBusMessage reply = pending.reply();
  ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage);
  EXPECT_EQ(reply.errorMessage(), QStringLiteral("No contacts found"));

  ASSERT_TRUE(WaitFor("the message", [](const QJsonObject& S) {
    return Str(S["box"].toObject()["text"]) == "No contacts found" && !S["box"].toObject()["buttons"].toArray().isEmpty();
  })) << Failure;
  const QJsonObject ok = Seen["box"].toObject()["buttons"].toArray().first().toObject();
  // With the message up, another client is answered.
  const QString list = create("Lumivox.ContactList");
  const QDBusMessage count = malformedbus::SendRaw(*Connection, "com.velmora.Lumivox", list,
                                                   automationbus::ObjectInterface, "Invoke",
                                                   {QStringLiteral("RecordCount"), 0, malformedbus::Flags(DISPATCH_PROPERTYGET),
                                                    QVariantList{}});
  ASSERT_EQ(count.type(), QDBusMessage::ReplyMessage) << count.errorMessage().toStdString();
  EXPECT_EQ(qvariant_cast<QDBusVariant>(count.arguments().value(0)).variant().toInt(), 0);

  User.Click(ok["clickX"].toInt(), ok["clickY"].toInt());
  EXPECT_TRUE(WaitFor("the message to go", [](const QJsonObject& S) { return !S.contains("box"); })) << Failure;
}

// ---- the ways out ---------------------------------------------------------------------------

enum class TWayOut { ApplicationMenu, TrayMenu, CloseWithNoTray, SessionEnd };

struct TWayOutCase {
  const char* Name;
  TWayOut Way;
};

void PrintTo(const TWayOutCase& Case, std::ostream* Out) { *Out << Case.Name; }

class ContactsKeptByEveryWayOut : public ContactsKeptOnX, public ::testing::WithParamInterface<TWayOutCase> {};

// Under the default settings ("auto_save" off) the program ends the way a person ends it; the
// next start over the same data folder shows the five contacts again.
TEST_P(ContactsKeptByEveryWayOut, TheNextStartShowsTheContacts) {
  const TWayOutCase& c = GetParam();
  std::unique_ptr<testsupport::TSystemTray> tray;
  if (c.Way == TWayOut::TrayMenu) {
    tray = std::make_unique<testsupport::TSystemTray>();
    ASSERT_TRUE(tray->Running()) << "the tray did not take its selection";
  }
  ASSERT_TRUE(Start(c.Way == TWayOut::CloseWithNoTray ? QStringList{"-notray"} : QStringList{}));
  ASSERT_TRUE(CaptureFive());
  switch (c.Way) {
    case TWayOut::ApplicationMenu:
      // Without a window manager there is no title bar: the menu is the way out.
      ASSERT_TRUE(Click("controls", "btnApplicationMenu")) << Failure;
      ASSERT_TRUE(ChooseMenuItem("Shut Down Lumivox")) << Failure;
      break;
    case TWayOut::TrayMenu: {
      // Closed to the tray first, then "Shut Down Lumivox" from the tray icon's menu.
      ASSERT_TRUE(WaitFor("the tray", [](const QJsonObject& S) { return S["tray"].toBool(); })) << Failure;
      int x = 0, y = 0;
      ASSERT_TRUE(tray->IconCentre(x, y, kDeadlineMs)) << "the program's icon never came to the tray";
      User.CloseWindow(Seen["window"].toString().toULong());
      ASSERT_TRUE(WaitFor("the window in the tray", [](const QJsonObject& S) { return !S["visible"].toBool(); }))
          << Failure;
      User.Click(x, y, 3);
      ASSERT_TRUE(ChooseMenuItem("Shut Down Lumivox")) << Failure;
      break;
    }
    case TWayOut::CloseWithNoTray:
      User.CloseWindow(Seen["window"].toString().toULong());
      break;
    case TWayOut::SessionEnd:
      // The desktop's logout ends the programs of the session with SIGTERM.
      Kill(SIGTERM);
      break;
  }
  ASSERT_TRUE(Ended());
  // Kept as the shutdown request keeps it: the auto-save snapshot, and no recovery file left.
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(DataFolder() + "autosave.cvxml"))) << "the list was not kept";
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(RecoveryFile()))) << "a clean end leaves no recovery file";

  ASSERT_TRUE(Start({}));
  EXPECT_TRUE(WaitFor("the five contacts again", [](const QJsonObject& S) { return Names(S) == FiveNames(); }))
      << Failure;
  Kill(SIGTERM);
  EXPECT_TRUE(Ended());
}

INSTANTIATE_TEST_SUITE_P(WaysOut, ContactsKeptByEveryWayOut,
                         ::testing::Values(TWayOutCase{"ApplicationMenu", TWayOut::ApplicationMenu},
                                           TWayOutCase{"TrayMenu", TWayOut::TrayMenu},
                                           TWayOutCase{"CloseWithNoTray", TWayOut::CloseWithNoTray},
                                           TWayOutCase{"SessionEnd", TWayOut::SessionEnd}),
                         [](const ::testing::TestParamInfo<TWayOutCase>& Info) { return std::string(Info.param.Name); });

// ---- a run that dies ----------------------------------------------------------------------------

// Under the default settings: the capture, then SIGKILL once the recovery file holds the five;
// the next start shows them.
TEST_F(ContactsKeptOnX, ContactsOfARunKilledAfterACaptureComeBack) {
  ASSERT_TRUE(Start({}));
  ASSERT_TRUE(CaptureFive());
  ASSERT_TRUE(WaitForFile(RecoveryFile(), FiveEmails())) << "the recovery file never held the five";
  Kill(SIGKILL);
  ASSERT_TRUE(Program->waitForFinished(kDeadlineMs));

  ASSERT_TRUE(Start({}));
  EXPECT_TRUE(WaitFor("the five contacts again", [](const QJsonObject& S) { return Names(S) == FiveNames(); }))
      << Failure;
}

// An edit typed into a cell of the grid and one typed into a box of the single view, then
// SIGKILL once the recovery file holds both: the next start shows both edits.
TEST_F(ContactsKeptOnX, EditsOfARunKilledAfterThemComeBack) {
  ASSERT_TRUE(Start({}));
  ASSERT_TRUE(CaptureFive());
  // Each edit is to be written on its own, after the capture's list.
  ASSERT_TRUE(WaitForFile(RecoveryFile(), FiveEmails())) << "the recovery file never held the five";
  // More than one contact: the capture shows them in the grid.
  ASSERT_TRUE(WaitFor("the grid", [](const QJsonObject& S) { return S["view"].toInt() == 1; })) << Failure;

  // The first row's title: a double click opens the cell's editor, the text goes on at its end.
  QJsonObject cell;
  ASSERT_TRUE(Cell(0, "Title", cell)) << Failure;
  User.DoubleClick(cell["clickX"].toInt(), cell["clickY"].toInt());
  ASSERT_TRUE(WaitFor("the cell's editor", [](const QJsonObject& S) { return S["editing"].toBool(); })) << Failure;
  User.Press(XK_End);
  User.Type(" Emeritus");
  User.Press(XK_Return);
  const std::string title = std::string(kFive[0].Title) + " Emeritus";
  ASSERT_TRUE(WaitFor("the title in the list", [&](const QJsonObject& S) {
    return Str(S["rows"].toArray()[0].toObject()["Title"]) == title;
  })) << Failure;
  ASSERT_TRUE(WaitForFile(RecoveryFile(), {title})) << "the recovery file never held the cell's edit";

  // The third row, in the single view: its company gets a word more, and the box is left.
  ASSERT_TRUE(Cell(2, "FirstName", cell)) << Failure;
  User.Click(cell["clickX"].toInt(), cell["clickY"].toInt());
  User.Press(XK_F5);
  ASSERT_TRUE(WaitFor("the single view of the third row", [](const QJsonObject& S) {
    return S["view"].toInt() == 0 && Str(Item(S, "controls", "ebFirstName")["text"]) == kFive[2].First;
  })) << Failure;
  ASSERT_TRUE(Click("controls", "ebCompany")) << Failure;
  ASSERT_TRUE(WaitFor("the company box's keyboard", [](const QJsonObject& S) { return S["focus"] == "ebCompany"; }))
      << Failure;
  User.Press(XK_End);
  User.Type(" West");
  User.Press(XK_Tab);
  const std::string company = std::string(kFive[2].Company) + " West";

  ASSERT_TRUE(WaitForFile(RecoveryFile(), {title, company})) << "the recovery file never held the box's edit";
  Kill(SIGKILL);
  ASSERT_TRUE(Program->waitForFinished(kDeadlineMs));

  ASSERT_TRUE(Start({}));
  ASSERT_TRUE(WaitFor("the five contacts again", [](const QJsonObject& S) { return Names(S) == FiveNames(); }))
      << Failure;
  const QJsonArray rows = Seen["rows"].toArray();
  EXPECT_EQ(Str(rows[0].toObject()["Title"]), title);
  EXPECT_EQ(Str(rows[2].toObject()["Company"]), company);
}

}  // namespace
