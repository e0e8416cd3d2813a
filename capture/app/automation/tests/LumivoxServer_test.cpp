// The served classes of the capture program, through the bus against the built program running
// offscreen with a home, a registry and a private session bus of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtCore/QCoreApplication>
#include <QtDBus/QDBusPendingCall>
#include <QtDBus/QDBusPendingCallWatcher>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "capture/app/Lumivox_TLB.h"
#include "capture/app/automation/CLS_ContactRecord.h"
#include "capture/app/automation/QASupport.h"
#include "components/records/zanRegPaths.h"
#include "platform/automation/guid.h"
#include "platform/dbus/AutomationBus.h"
#include "platform/dbus/BusRegistration.h"
#include "platform/registry.h"
#include "testing/support/malformedbuscalls.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/privatebus.h"
#include "testing/support/missingpackage.h"

namespace {

QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "capture_automation_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

std::string Fixture(const std::string& Name) {
  return ostest::ReadFile(std::string(std::getenv("VELMORA_TEST_DATA")) + "/" + Name);
}

// A tool's test command object, served by the test on its own connection.
class TTestQACommand : public TAutoIntfObject, public virtual IQACommand {
 public:
  TTestQACommand() : TAutoIntfObject(DispIntf_IQACommand) {}
  std::string Get_CommandName() override { return Name; }
  void Set_CommandName(std::string_view Value) override { Name = Value; }
  std::string Get_Params() override { return Params; }
  void Set_Params(std::string_view Value) override { Params = Value; }
  std::string Get_ResultText() override { return Text; }
  void Set_ResultText(std::string_view Value) override { Text = Value; }
  int32_t Get_ResultCode() override { return Code; }
  void Set_ResultCode(int32_t Value) override { Code = Value; }
  std::string Name, Params, Text = "unchanged";
  int32_t Code = 99;
};

class LumivoxServerTest : public testing::Test {
 protected:
  void SetUp() override {
    App();
    HomeEnv.emplace(Home);
    Env.emplace_back(std::make_unique<ostest::ScopedEnv>("QT_QPA_PLATFORM", "offscreen"));
    {
      TRegistry reg;
      ASSERT_TRUE(reg.OpenKey(GetAppRegKeySettings(), true));
      reg.WriteString("disable_notify_updates", "1");
    }
    // The bus starts after the environment is set, so that a program it activates has it too.
    Bus = std::make_unique<TPrivateBus>();
    if (Bus->Address().empty())
      VELMORA_SKIP_WITHOUT_PACKAGE("dbus-daemon", "the program is tried on a private session bus");
    Env.emplace_back(std::make_unique<ostest::ScopedEnv>("DBUS_SESSION_BUS_ADDRESS", Bus->Address()));
    Client = std::make_unique<TAutomationBus>(Bus->Address());
    ASSERT_TRUE(Client->Connected());
    RegisterLumivoxWrappersOnce();
  }
  void TearDown() override {
    Client.reset();
    Programs.KillAll();
    Bus.reset();
  }
  static void RegisterLumivoxWrappersOnce() {
    static bool done = false;
    if (!done) RegisterContactRecordWrapper();
    done = true;
  }

  // The program with Args, started by the command Before when it has one.
  pid_t Start(std::vector<std::string> Args, const std::vector<std::string>& Before = {}) {
    Args.insert(Args.begin(), LUMIVOX_PROGRAM);
    Args.insert(Args.begin(), Before.begin(), Before.end());
    return Programs.Start(std::move(Args), true);
  }
  int Wait(pid_t Pid, int Seconds = 30) { return Programs.Wait(Pid, Seconds); }
  // Starts the program and waits until it serves its classes.
  void StartServer(const std::vector<std::string>& Before = {}) {
    Start({"-nosplash", "-notray", "-nohook"}, Before);
    for (int i = 0; i < 600; ++i) {
      try {
        if (Create("Lumivox.Main")) return;
      } catch (const Exception&) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    FAIL() << "the program did not serve its classes";
  }
  TInterfaceRef<IDispatch> Create(const std::string& ProgID, TAutomationBus* Via = nullptr) {
    return (Via ? Via : Client.get())->CreateObject("com.velmora.Lumivox", ProgID);
  }
  // A program setting, stored before the program starts.
  static void StoreSetting(const char* Name, const char* Value) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(GetAppRegKeySettings(), true));
    reg.WriteString(Name, Value);
  }
  static int Count(IDispatch* List) { return DispGet(List, "RecordCount").AsInteger(); }
  // The e-mail addresses of the table's records, in order; the table has two or more (on a lone
  // row the list stands at its begin or end, where LoadCurrent reads nothing).
  std::vector<std::string> Emails(IDispatch* List) {
    std::vector<std::string> emails;
    auto record = Create("Lumivox.ContactRecord");
    const int count = Count(List);
    for (int i = 1; i <= count; ++i) {
      DispPut(List, "RecordNumber", Variant(i));
      // LoadCurrent clears on the begin flag, which RecordNumber leaves set on row 1.
      if (i == 1) {
        DispCall(List, "MoveNext");
        DispCall(List, "MovePrev");
      }
      DispCall(List, "LoadCurrent", {Variant::Dispatch(record.Get())});
      emails.push_back(DispGet(record.Get(), "Email").AsString());
    }
    return emails;
  }
  static std::string Text(IDispatch* Object, const char* Name) { return DispGet(Object, Name).AsString(); }
  static Variant Obj(const TInterfaceRef<IDispatch>& Object) { return Variant::Dispatch(Object.Get()); }
  // A served record with these values.
  TInterfaceRef<IDispatch> Record(std::vector<std::pair<const char*, const char*>> Values) {
    TInterfaceRef<IDispatch> record = Create("Lumivox.ContactRecord");
    for (auto& [name, value] : Values) DispPut(record.Get(), name, Variant(value));
    return record;
  }
  // A capture of a long document sent with Method, its text made into the method's input by
  // Page, while another client calls: see the long capture tests below.
  void ExpectLongCaptureServed(DISPID Method, std::string (*Page)(const std::string& Text), std::size_t Size);

  ostest::TempDir Home;
  std::optional<ostest::ScopedProgramHome> HomeEnv;
  std::vector<std::unique_ptr<ostest::ScopedEnv>> Env;
  std::unique_ptr<TPrivateBus> Bus;
  std::unique_ptr<TAutomationBus> Client;
  ostest::RunningPrograms Programs;
};

TEST_F(LumivoxServerTest, CaptureFillsTheSharedTableAndAFailedCaptureFailsTheCall) {
  StartServer();
  auto capture = Create("Lumivox.Capture");
  auto list = Create("Lumivox.ContactList");
  DispCall(list.Get(), "Clear");
  DispCall(capture.Get(), "CaptureFromText", {Variant(Fixture("signature.txt"))});
  EXPECT_EQ(Count(list.Get()), 1);
  EXPECT_TRUE(DispGet(list.Get(), "CanRead").AsBoolean());

  // No contact: the call fails with the engine's message; it returns at all only because the
  // message box waits until after the call.
  try {
    DispCall(capture.Get(), "CaptureFromText", {Variant("nothing to see here")});
    ADD_FAILURE() << "a capture without contacts succeeded";
  } catch (const EOleException& e) {
    EXPECT_EQ(e.Message.rfind("No contacts found", 0), 0u) << e.Message;
    EXPECT_EQ(e.Source, "Lumivox.Capture");
    EXPECT_EQ(e.IID, Lumivox::IID_ICapture);
  }
  // The program serves on while the box is up; a second client's capture reaches the same table.
  TAutomationBus second(Bus->Address());
  auto capture2 = Create("Lumivox.Capture", &second);
  auto list2 = Create("Lumivox.ContactList", &second);
  DispCall(list2.Get(), "Clear");
  EXPECT_EQ(Count(list.Get()), 0);
  DispCall(capture2.Get(), "CaptureFromText", {Variant(Fixture("signature.txt"))});
  EXPECT_EQ(Count(list.Get()), 1);
}

// ---- long captures, failed copies and the size limit ----

// A raw connection of its own, as a client in another language has: it sends a call and goes on.
class TRawClient {
 public:
  TRawClient(const std::string& Address, const char* Name) : FName(QString::fromLatin1(Name)) {
    Connection = QDBusConnection::connectToBus(QString::fromStdString(Address), FName);
  }
  ~TRawClient() {
    Connection = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(FName);
  }
  // A new object of the program's, by its ProgID; its path.
  QString Create(const char* ProgID) {
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("com.velmora.Lumivox"),
                                                       QString::fromLatin1(automationbus::FactoryPath),
                                                       QString::fromLatin1(automationbus::FactoryInterface),
                                                       QStringLiteral("CreateObject"));
    call << QString::fromLatin1(ProgID);
    const QDBusMessage made = Connection.call(call, QDBus::Block, 60000);
    return qvariant_cast<QDBusObjectPath>(made.arguments().value(0)).path();
  }
  // Member (by DISPID) of the object at Path with a document, sent without waiting.
  QDBusPendingCall Start(const QString& Path, int DispId, const std::string& Document) {
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("com.velmora.Lumivox"), Path,
                                                       QString::fromLatin1(automationbus::ObjectInterface),
                                                       QStringLiteral("Invoke"));
    call.setArguments({QString(), DispId, malformedbus::Flags(DISPATCH_METHOD),
                       QVariantList{malformedbus::Boxed(QString::fromStdString(Document))}});
    return Connection.asyncCall(call, 20 * 60 * 1000);
  }
  QDBusConnection Connection{QString()};

 private:
  QString FName;
};

using Clock = std::chrono::steady_clock;

// Runs the event loop for Ms milliseconds.
void PumpFor(int Ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(Ms);
  while (Clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
}
// Runs the event loop until Done or, for a slow machine, long past what it should take.
template <class F>
bool PumpUntilLong(F Done, int Seconds = 15 * 60) {
  const auto end = Clock::now() + std::chrono::seconds(Seconds);
  while (!Done() && Clock::now() < end)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
  return Done();
}

// Lower-case prose between the signatures in short paragraphs: it names no one, makes the
// document long, and keeps each contact's context to the lines around it.
std::string Filler(std::size_t Bytes) {
  static const char* const kWords[] = {"the", "quiet", "river", "runs", "past", "old", "mills", "and", "green",
                                       "fields", "while", "rain", "falls", "on", "grey", "stones", "near", "town"};
  std::string text;
  for (std::size_t i = 0; text.size() < Bytes; ++i) {
    text += kWords[(i * 7 + i / 18) % 18];
    text += (i % 12 == 11) ? ".\n\n" : " ";
  }
  return text + "\n\n";
}

// The signature of the test's data with its address made the Index-th: one contact each.
std::string Signature(int Index) {
  std::string text = Fixture("signature.txt");
  const std::string address = "john.smith@acmewidgets.com";
  text.replace(text.find(address), address.size(), "john.smith" + std::to_string(Index) + "@acmewidgets.com");
  return text + "\n";
}

// The text as it is.
std::string PlainText(const std::string& Text) { return Text; }

// The text as a page: each paragraph a paragraph element, each line break a line break element.
std::string HtmlPage(const std::string& Text) {
  std::string page = "<html><head><title>Our people</title></head>\n<body>\n";
  for (std::size_t at = 0; at < Text.size();) {
    std::size_t end = Text.find("\n\n", at);
    if (end == std::string::npos) end = Text.size();
    std::string_view paragraph(Text.data() + at, end - at);
    if (!paragraph.empty()) {
      page += "<p>";
      for (char c : paragraph) {
        if (c == '\n') page += "<br>\n";
        else page += c;
      }
      page += "</p>\n";
    }
    at = end + 2;
  }
  return page + "</body></html>\n";
}

void LumivoxServerTest::ExpectLongCaptureServed(DISPID Method, std::string (*Page)(const std::string& Text),
                                                 std::size_t Size) {
  StoreSetting("auto_clear", "0");  // each capture adds to the table
  StartServer();
  auto list = Create("Lumivox.ContactList");
  DispCall(list.Get(), "Clear");
  // Size bytes or so: signatures with filler between them.
  constexpr int kPeople = 40;
  // The page's markup is counted in its size.
  const double markup = static_cast<double>(Page(Filler(1u << 16)).size()) / (1u << 16);
  const auto fillerSize = static_cast<std::size_t>(Size / kPeople / markup);
  std::string document;
  std::vector<std::string> expected;
  for (int i = 0; i < kPeople; ++i) {
    document += Signature(i);
    expected.push_back("john.smith" + std::to_string(i) + "@acmewidgets.com");
    document += Filler(fillerSize);
  }
  document = Page(document);

  TRawClient first(Bus->Address(), "long-capture");
  const QString longObject = first.Create("Lumivox.Capture");
  const QString laterObject = first.Create("Lumivox.Capture");
  const Clock::time_point start = Clock::now();
  QDBusPendingCall longCapture = first.Start(longObject, Method, document);
  // A capture asked for after it (sent behind it, so the program has them in this order) waits
  // for the long one and is answered after it.
  QDBusPendingCall queued = first.Start(laterObject, Method, Page(Signature(999)));
  bool queuedBeforeLong = false;
  QDBusPendingCallWatcher queuedWatch(queued);
  QObject::connect(&queuedWatch, &QDBusPendingCallWatcher::finished, [&] { queuedBeforeLong = !longCapture.isFinished(); });

  // A second client calls every 100 ms while the capture runs: each call is answered within a
  // second.
  TAutomationBus second(Bus->Address());
  auto secondList = Create("Lumivox.ContactList", &second);
  int calls = 0;
  double slowest = 0;
  while (!longCapture.isFinished() && Clock::now() - start < std::chrono::minutes(15)) {
    const Clock::time_point sent = Clock::now();
    DispGet(secondList.Get(), "RecordCount");
    const double took = std::chrono::duration<double>(Clock::now() - sent).count();
    slowest = std::max(slowest, took);
    EXPECT_LT(took, 1.0) << "call " << calls << " waited";
    ++calls;
    PumpFor(100);
  }
  ASSERT_TRUE(longCapture.isFinished()) << "no answer";
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  RecordProperty("capture_seconds", std::to_string(seconds));
  RecordProperty("other_calls", calls);
  RecordProperty("slowest_other_call_ms", std::to_string(slowest * 1000));
  std::printf("capture of %zu bytes: %.1f s; %d calls of another client, the slowest %.0f ms\n", document.size(), seconds,
              calls, slowest * 1000);
  const QDBusMessage reply = longCapture.reply();
  ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  EXPECT_GT(calls, 3) << "the capture was too quick to show anything";

  ASSERT_TRUE(PumpUntilLong([&] { return queued.isFinished(); }));
  EXPECT_EQ(queued.reply().type(), QDBusMessage::ReplyMessage) << queued.reply().errorMessage().toStdString();
  EXPECT_FALSE(queuedBeforeLong) << "the later capture was answered first";
  // The long capture's contacts, then the later one's.
  expected.push_back("john.smith999@acmewidgets.com");
  EXPECT_EQ(Emails(list.Get()), expected);
}

TEST_F(LumivoxServerTest, ALongCaptureIsAnsweredWhenDoneWhileOtherClientsAreServed) {
  ExpectLongCaptureServed(Lumivox::DispIdCapture::CaptureFromText, PlainText, 10u << 20);
}

TEST_F(LumivoxServerTest, ALongPageIsAnsweredWhenDoneWhileOtherClientsAreServed) {
  // A long listing page as users capture them: about 6 MB.
  ExpectLongCaptureServed(Lumivox::DispIdCapture::CaptureFromHTML, HtmlPage, 6u << 20);
}

// A capture whose copy for the recent captures cannot be written (a file-size limit stands in
// for a full disk, for root as well): the call is answered with the error, the contact stays,
// and the program serves on.
TEST_F(LumivoxServerTest, ACaptureWhoseCopyCannotBeWrittenIsAnsweredWithTheError) {
  // 1024 blocks are 512 KB or 1 MB, as the shell counts them; the program ignores the signal, as
  // a write to a full disk raises none.
  StoreSetting("auto_clear", "0");
  StartServer({"/bin/sh", "-c", "ulimit -f 1024 && trap '' XFSZ && exec \"$@\"", "sh"});
  auto list = Create("Lumivox.ContactList");
  DispCall(list.Get(), "Clear");
  const std::string document = Signature(1) + Filler(3u << 20);
  try {
    DispCall(Create("Lumivox.Capture").Get(), "CaptureFromText", {Variant(document)});
    ADD_FAILURE() << "the capture succeeded";
  } catch (const EOleException& e) {
    EXPECT_EQ(e.Message.rfind("The capture could not be kept among the recent captures.\r\n", 0), 0u) << e.Message;
    EXPECT_NE(e.Message.find("File too large"), std::string::npos) << e.Message;
    EXPECT_EQ(e.Source, "Lumivox.Capture");
    EXPECT_EQ(e.IID, Lumivox::IID_ICapture);
  }
  EXPECT_EQ(Count(list.Get()), 1);
  // With its message up, the program answers the next capture as well.
  try {
    DispCall(Create("Lumivox.Capture").Get(), "CaptureFromText", {Variant(Signature(2) + Filler(2u << 20))});
    ADD_FAILURE() << "the second capture succeeded";
  } catch (const EOleException& e) {
    EXPECT_EQ(e.Message.rfind("The capture could not be kept", 0), 0u) << e.Message;
  }
  EXPECT_EQ(Emails(list.Get()), (std::vector<std::string>{"john.smith1@acmewidgets.com", "john.smith2@acmewidgets.com"}));
}

TEST_F(LumivoxServerTest, ADocumentOverTheSizeLimitIsRefusedAtOnce) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(GetAppRegKeyAdvanced(), true));
    reg.WriteString("Capture.MaxDocumentSize", "4096");
  }
  StartServer();
  auto list = Create("Lumivox.ContactList");
  DispCall(list.Get(), "Clear");
  auto capture = Create("Lumivox.Capture");
  std::string document = Signature(1);
  document.resize(4097, ' ');
  for (const char* member : {"CaptureFromText", "CaptureFromHTML", "CaptureFromCSV"}) {
    try {
      DispCall(capture.Get(), member, {Variant(document)});
      ADD_FAILURE() << member << " took the document";
    } catch (const EOleException& e) {
      EXPECT_EQ(e.Message,
                "The document is too large to capture: it holds 4097 bytes, and the limit is 4096 bytes (advanced "
                "setting \"Capture.MaxDocumentSize\")")
          << member;
    }
  }
  EXPECT_EQ(Count(list.Get()), 0);
  document.resize(4096);
  DispCall(capture.Get(), "CaptureFromText", {Variant(document)});
  EXPECT_EQ(Count(list.Get()), 1);
}

// Calls no member can take, as a client of another language may send them to a Capture object:
// each fails as a type mismatch, and the program and its contacts stay.
TEST_F(LumivoxServerTest, CallsOfTheWrongShapeFailAndTheContactsStay) {
  StartServer();
  const pid_t program = Programs.Last();
  auto list = Create("Lumivox.ContactList");
  DispCall(list.Get(), "Clear");
  DispCall(Create("Lumivox.Capture").Get(), "CaptureFromText", {Variant(Fixture("signature.txt"))});
  ASSERT_EQ(Count(list.Get()), 1);

  QDBusConnection raw = QDBusConnection::connectToBus(QString::fromStdString(Bus->Address()), QStringLiteral("raw"));
  const QDBusMessage made = malformedbus::SendRaw(raw, "com.velmora.Lumivox", QString::fromLatin1(automationbus::FactoryPath),
                                                  automationbus::FactoryInterface, "CreateObject",
                                                  {QStringLiteral("Lumivox.Capture")});
  const QString capture = qvariant_cast<QDBusObjectPath>(made.arguments().value(0)).path();
  ASSERT_FALSE(capture.isEmpty()) << made.errorMessage().toStdString();
  for (const auto& c : malformedbus::MalformedObjectCalls(QStringLiteral("CaptureFromText"),
                                                          Lumivox::DispIdCapture::CaptureFromText)) {
    SCOPED_TRACE(c.What);
    const QDBusMessage reply =
        malformedbus::SendRaw(raw, "com.velmora.Lumivox", capture, automationbus::ObjectInterface, c.Member, c.Args);
    ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage) << "no answer: the program is gone";
    EXPECT_TRUE(reply.errorName().startsWith(QLatin1String(malformedbus::TypeMismatchError)))
        << reply.errorName().toStdString() << ": " << reply.errorMessage().toStdString();
  }
  EXPECT_EQ(waitpid(program, nullptr, WNOHANG), 0) << "the program ended";
  EXPECT_EQ(Count(list.Get()), 1);
  raw = QDBusConnection(QString());
  QDBusConnection::disconnectFromBus(QStringLiteral("raw"));
}

TEST_F(LumivoxServerTest, ContactRecordsGoInAndOutOfTheTable) {
  StartServer();
  auto list = Create("Lumivox.ContactList");
  DispCall(list.Get(), "Clear");
  EXPECT_TRUE(DispGet(list.Get(), "IsEmpty").AsBoolean());

  // The full name fills the five name parts (the split drops their points) and reads back joined.
  auto first = Record({{"FullName", "Dr. John Q. Public Jr."}, {"Title", "Boss"}, {"Email", "jqp@example.com"}});
  EXPECT_EQ(Text(first.Get(), "NamePrefix"), "Dr");
  EXPECT_EQ(Text(first.Get(), "NameFirst"), "John");
  EXPECT_EQ(Text(first.Get(), "NameMiddle"), "Q");
  EXPECT_EQ(Text(first.Get(), "NameLast"), "Public");
  EXPECT_EQ(Text(first.Get(), "NameSuffix"), "Jr");
  EXPECT_EQ(Text(first.Get(), "FullName"), "Dr John Q Public Jr");
  DispCall(list.Get(), "Append", {Obj(first)});
  DispCall(list.Get(), "Append", {Obj(Record({{"NameFirst", "Ann"}, {"NameLast", "Lee"}}))});
  EXPECT_EQ(Count(list.Get()), 2);

  // Right after MoveFirst the begin flag is set: the record is cleared. After MoveNext it
  // reads the second row.
  auto loaded = Record({{"Title", "stale"}});
  DispCall(list.Get(), "MoveFirst");
  DispCall(list.Get(), "LoadCurrent", {Obj(loaded)});
  EXPECT_EQ(Text(loaded.Get(), "Title"), "");
  DispCall(list.Get(), "MoveNext");
  DispCall(list.Get(), "LoadCurrent", {Obj(loaded)});
  EXPECT_EQ(Text(loaded.Get(), "NameLast"), "Lee");
  EXPECT_EQ(DispGet(list.Get(), "RecordNumber").AsInteger(), 2);
  DispPut(list.Get(), "RecordNumber", Variant(1));
  DispCall(list.Get(), "MoveNext");
  DispCall(list.Get(), "MovePrev");
  DispCall(list.Get(), "LoadCurrent", {Obj(loaded)});
  EXPECT_EQ(Text(loaded.Get(), "Email"), "jqp@example.com");

  // A client's own record object serves as well as ours.
  TInterfaceRef<TContactRecord> own(new TContactRecord());
  DispCall(list.Get(), "LoadCurrent", {Variant::Dispatch(own.Get())});
  EXPECT_EQ(own->Get_Title(), "Boss");
  own->Set_Title("Chief");
  DispCall(list.Get(), "Insert", {Variant::Dispatch(own.Get())});
  EXPECT_EQ(Count(list.Get()), 3);
  DispCall(list.Get(), "MoveFirst");
  DispCall(list.Get(), "MoveNext");
  DispCall(list.Get(), "LoadCurrent", {Obj(loaded)});
  EXPECT_EQ(Text(loaded.Get(), "Title"), "Boss") << "the inserted row comes before the current one";

  // An argument that is no contact record fails the call; the table is left as it was.
  try {
    DispCall(list.Get(), "Append", {Obj(Create("Lumivox.Main"))});
    ADD_FAILURE() << "a Main object was taken as a record";
  } catch (const EOleSysError&) {
  }
  EXPECT_EQ(Count(list.Get()), 3);
  DispCall(list.Get(), "Append", {Obj(first)});
  EXPECT_EQ(Count(list.Get()), 4);
}

TEST_F(LumivoxServerTest, DeleteReplaceAndMergeFollowTheCursor) {
  StartServer();
  auto list = Create("Lumivox.ContactList");
  auto named = [&](const char* Last) { return Record({{"NameLast", Last}, {"Title", "Owner"}}); };
  auto lastNames = [&] {
    std::string all;
    auto r = Record({});
    DispCall(list.Get(), "MoveFirst");
    for (int i = 0; i < Count(list.Get()); ++i) {
      DispPut(list.Get(), "RecordNumber", Variant(i + 1));
      DispCall(r.Get(), "Clear");
      // Read by number: LoadCurrent clears on the begin flag, which RecordNumber leaves set on row 1.
      if (i == 0) {
        DispCall(list.Get(), "MoveNext");
        DispCall(list.Get(), "MovePrev");
      }
      DispCall(list.Get(), "LoadCurrent", {Obj(r)});
      all += Text(r.Get(), "NameLast") + " ";
    }
    return all;
  };

  // On an empty table: nothing to delete; Replace and Merge add a row.
  DispCall(list.Get(), "Clear");
  DispCall(list.Get(), "DeleteCurrent");
  EXPECT_EQ(Count(list.Get()), 0);
  DispCall(list.Get(), "ReplaceCurrent", {Obj(named("Replaced"))});
  EXPECT_EQ(Count(list.Get()), 1);
  DispCall(list.Get(), "Clear");
  DispCall(list.Get(), "MergeCurrent", {Obj(named("Merged"))});
  EXPECT_EQ(Count(list.Get()), 1);

  // Three rows: right after MoveFirst nothing goes; after MoveFirst and MoveNext the second does.
  DispCall(list.Get(), "Clear");
  for (const char* last : {"One", "Two", "Three"}) DispCall(list.Get(), "Append", {Obj(named(last))});
  DispCall(list.Get(), "MoveFirst");
  DispCall(list.Get(), "DeleteCurrent");
  EXPECT_EQ(Count(list.Get()), 3);
  DispCall(list.Get(), "MoveLast");
  DispCall(list.Get(), "DeleteCurrent");
  EXPECT_EQ(Count(list.Get()), 3);
  DispCall(list.Get(), "MoveFirst");
  DispCall(list.Get(), "MoveNext");
  DispCall(list.Get(), "DeleteCurrent");
  EXPECT_EQ(lastNames(), "One Three ");

  // Merge keeps the row's title where the record has none; Replace empties it.
  auto untitled = Record({{"NameLast", "One"}});
  DispCall(list.Get(), "MoveFirst");
  DispCall(list.Get(), "MergeCurrent", {Obj(untitled)});
  auto r = Record({});
  DispCall(list.Get(), "MoveNext");
  DispCall(list.Get(), "MovePrev");
  DispCall(list.Get(), "LoadCurrent", {Obj(r)});
  EXPECT_EQ(Text(r.Get(), "Title"), "Owner");
  DispCall(list.Get(), "ReplaceCurrent", {Obj(untitled)});
  DispCall(list.Get(), "LoadCurrent", {Obj(r)});
  EXPECT_EQ(Text(r.Get(), "Title"), "");
  EXPECT_EQ(Count(list.Get()), 2);
}

TEST_F(LumivoxServerTest, BookmarksBelongToTheListThatHandedThemOut) {
  StartServer();
  auto list = Create("Lumivox.ContactList");
  auto other = Create("Lumivox.ContactList");
  DispCall(list.Get(), "Clear");
  for (const char* last : {"One", "Two", "Three"}) DispCall(list.Get(), "Append", {Obj(Record({{"NameLast", last}}))});
  DispPut(list.Get(), "RecordNumber", Variant(2));
  const int mark = DispCall(list.Get(), "GetBookmark").AsInteger();
  DispCall(list.Get(), "MoveLast");

  // Another list's id, or one never handed out, does nothing.
  EXPECT_FALSE(DispCall(other.Get(), "BookmarkValid", {Variant(mark)}).AsBoolean());
  DispCall(other.Get(), "GotoBookmark", {Variant(mark)});
  DispCall(other.Get(), "FreeBookmark", {Variant(mark)});
  DispCall(list.Get(), "GotoBookmark", {Variant(mark + 100)});
  EXPECT_EQ(DispGet(list.Get(), "RecordNumber").AsInteger(), 3);

  EXPECT_TRUE(DispCall(list.Get(), "BookmarkValid", {Variant(mark)}).AsBoolean());
  DispCall(list.Get(), "GotoBookmark", {Variant(mark)});
  EXPECT_EQ(DispGet(list.Get(), "RecordNumber").AsInteger(), 2);
  DispCall(list.Get(), "FreeBookmark", {Variant(mark)});
  EXPECT_FALSE(DispCall(list.Get(), "BookmarkValid", {Variant(mark)}).AsBoolean());

  // A mark whose row went is no longer valid.
  const int gone = DispCall(list.Get(), "GetBookmark").AsInteger();
  DispCall(list.Get(), "Clear");
  EXPECT_FALSE(DispCall(list.Get(), "BookmarkValid", {Variant(gone)}).AsBoolean());
}

TEST_F(LumivoxServerTest, AvenorRunsOnlyTheCaptureVerbs) {
  StartServer();
  auto avenor = Create("Lumivox.Avenor");
  auto list = Create("Lumivox.ContactList");
  DispCall(list.Get(), "Clear");
  std::string html = "<html><body><p>";
  for (char c : Fixture("signature.txt")) html += c == '\n' ? std::string("<br>") : std::string(1, c);
  html += "</p></body></html>";
  EXPECT_EQ(DispCall(avenor.Get(), "AvenorExec", {Variant(" capturefromhtml "), Variant(html)}).AsString(), "");
  EXPECT_EQ(Count(list.Get()), 1);
  EXPECT_EQ(DispCall(avenor.Get(), "AvenorExec", {Variant("Capture"), Variant(html)}).AsString(), "");
  EXPECT_EQ(Count(list.Get()), 1);
  // A verb whose capture fails fails the call.
  EXPECT_THROW(DispCall(avenor.Get(), "AvenorExec", {Variant("CaptureFromText"), Variant("nothing")}), EOleException);
}

TEST_F(LumivoxServerTest, MainAnswersTheQACommand) {
  StartServer();
  auto main = Create("Lumivox.Main");
  EXPECT_EQ(DispCall(main.Get(), "SysCommand1", {Variant("any"), Variant("thing")}).AsString(), "");
  struct Case {
    const char* name;
    const char* text;
    int code;
  } cases[] = {{"ping", "Pong", 0}, {"PING", "Pong", 0}, {"other", "", -1}};
  for (const Case& c : cases) {
    TInterfaceRef<TTestQACommand> command(new TTestQACommand());
    command->Name = c.name;
    command->Text = "";
    command->Code = 0;
    DispCall(main.Get(), "SysCommand2", {Variant::Dispatch(command.Get())});
    EXPECT_EQ(command->Text, c.text) << c.name;
    EXPECT_EQ(command->Code, c.code) << c.name;
  }
  // An object without the command interface, or none: success, nothing changes.
  TInterfaceRef<TContactRecord> record(new TContactRecord());
  record->Set_Title("kept");
  DispCall(main.Get(), "SysCommand2", {Variant::Dispatch(record.Get())});
  EXPECT_EQ(record->Get_Title(), "kept");
  DispCall(main.Get(), "SysCommand2", {Variant::Dispatch(nullptr)});
}

// ---- registration ----

std::string ReadDefault(HKEY Root, const std::string& Key, const std::string& Name = "") {
  TRegistry reg(KEY_READ);
  reg.SetRootKey(Root);
  if (!reg.OpenKeyReadOnly(Key)) return "<none>";
  if (!reg.ValueExists(Name)) return "<no value>";
  return reg.ReadString(Name);
}
bool HasKey(HKEY Root, const std::string& Key) {
  TRegistry reg(KEY_READ);
  reg.SetRootKey(Root);
  return reg.KeyExists(Key);
}
void MakeKey(HKEY Root, const std::string& Key, const std::string& Name = "", const std::string& Value = "") {
  TRegistry reg;
  reg.SetRootKey(Root);
  ASSERT_TRUE(reg.OpenKey(Key, true)) << Key;
  if (!Name.empty()) reg.WriteString(Name, Value);
}

const std::string kHub = "\\Software\\Velmora Technologies\\Avenor";

TEST_F(LumivoxServerTest, RegServerWritesTheEntriesAndUnregServerRemovesOnlyLumivoxs) {
  // An older entry listed a verb under a class the new one no longer lists; another server
  // shares the class "Text".
  MakeKey(HKEY_LOCAL_MACHINE, kHub + "\\Classes\\OldClass\\Lumivox\\OldVerb");
  MakeKey(HKEY_LOCAL_MACHINE, kHub + "\\Verbs\\Lumivox\\OldVerb", "Caption", "Old");
  MakeKey(HKEY_LOCAL_MACHINE, kHub + "\\Servers\\Other", "ServerName", "Other");
  MakeKey(HKEY_LOCAL_MACHINE, kHub + "\\Classes\\Text\\Other\\Look");
  MakeKey(HKEY_LOCAL_MACHINE, kHub + "\\Verbs\\Other\\Look", "Caption", "Look");

  int broadcasts = 0;
  Client->OnBroadcast("KVAvenorRegistryUpdated", [&](uint64_t, int64_t) { ++broadcasts; });
  ASSERT_EQ(Wait(Start({"/RegServer"})), 0);
  EXPECT_EQ(ReadDefault(HKEY_LOCAL_MACHINE, kHub + "\\Servers\\Lumivox", "ServerName"), "Lumivox");
  EXPECT_EQ(ReadDefault(HKEY_LOCAL_MACHINE, kHub + "\\Servers\\Lumivox", "AvenorVersion"), "1.0");
  EXPECT_EQ(ReadDefault(HKEY_LOCAL_MACHINE, kHub + "\\Servers\\Lumivox\\CLSID", "Avenor"),
            "{F7D62657-5FAB-4682-8DD8-1ACFC15E9B69}");
  for (const char* verb : {"CaptureFromText", "CaptureFromHTML", "CaptureFromCSV"}) {
    const std::string key = kHub + "\\Verbs\\Lumivox\\" + verb;
    EXPECT_EQ(ReadDefault(HKEY_LOCAL_MACHINE, key, "Caption"), "Capture contacts") << verb;
    EXPECT_EQ(ReadDefault(HKEY_LOCAL_MACHINE, key, "Hint"), "Capture contacts with Lumivox") << verb;
    EXPECT_EQ(ReadDefault(HKEY_LOCAL_MACHINE, key, "Debug"), "<no value>") << verb;
  }
  EXPECT_TRUE(HasKey(HKEY_LOCAL_MACHINE, kHub + "\\Classes\\Text\\Lumivox\\CaptureFromText"));
  EXPECT_TRUE(HasKey(HKEY_LOCAL_MACHINE, kHub + "\\Classes\\HTML\\Lumivox\\CaptureFromHTML"));
  EXPECT_TRUE(HasKey(HKEY_LOCAL_MACHINE, kHub + "\\Classes\\CSV\\Lumivox\\CaptureFromCSV"));
  EXPECT_FALSE(HasKey(HKEY_LOCAL_MACHINE, kHub + "\\Classes\\OldClass\\Lumivox"));
  EXPECT_FALSE(HasKey(HKEY_LOCAL_MACHINE, kHub + "\\Verbs\\Lumivox\\OldVerb"));
  // The class entries lead from each ProgID to the program's bus name.
  for (const char* progID :
       {"Lumivox.Capture", "Lumivox.ContactRecord", "Lumivox.ContactList", "Lumivox.Avenor", "Lumivox.Main"}) {
    TGUID clsid{};
    ASSERT_TRUE(CLSIDFromProgID(progID, clsid)) << progID;
    std::string busName;
    EXPECT_TRUE(FindBusClass(clsid, busName)) << progID;
    EXPECT_EQ(busName, "com.velmora.Lumivox");
    EXPECT_EQ(ReadDefault(HKEY_CLASSES_ROOT, "CLSID\\" + GUIDToString(clsid) + "\\LocalServer32"), LUMIVOX_PROGRAM);
  }
  EXPECT_EQ(ReadDefault(HKEY_CLASSES_ROOT, "TypeLib\\{7B40F8B0-64FA-4EA0-9EE3-4480271E6339}\\1.0"), "Lumivox Library");
  const std::string service = Home / "home/.local/share/dbus-1/services/com.velmora.Lumivox.service";
  EXPECT_EQ(ostest::ReadFile(service),
            std::string("[D-BUS Service]\nName=com.velmora.Lumivox\nExec=") + LUMIVOX_PROGRAM + " -automation\n");
  for (int i = 0; i < 100 && broadcasts == 0; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(broadcasts, 1);

  // With none running, asking for a Capture by its class id starts the program.
  auto capture = Client->CreateObject(Lumivox::CLSID_Capture);
  ASSERT_TRUE(capture);
  auto list = Create("Lumivox.ContactList");
  DispCall(capture.Get(), "CaptureFromText", {Variant(Fixture("signature.txt"))});
  EXPECT_GE(Count(list.Get()), 1);
  capture = {};
  list = {};
  // The activated program ends on a shutdown request.
  EXPECT_EQ(Wait(Start({"-shutdown"})), 0);

  ASSERT_EQ(Wait(Start({"-unregserver"})), 0);
  EXPECT_FALSE(HasKey(HKEY_LOCAL_MACHINE, kHub + "\\Servers\\Lumivox"));
  EXPECT_FALSE(HasKey(HKEY_LOCAL_MACHINE, kHub + "\\Verbs\\Lumivox"));
  EXPECT_FALSE(HasKey(HKEY_LOCAL_MACHINE, kHub + "\\Classes\\Text\\Lumivox"));
  EXPECT_FALSE(HasKey(HKEY_LOCAL_MACHINE, kHub + "\\Classes\\CSV\\Lumivox"));
  EXPECT_TRUE(HasKey(HKEY_LOCAL_MACHINE, kHub + "\\Servers\\Other"));
  EXPECT_TRUE(HasKey(HKEY_LOCAL_MACHINE, kHub + "\\Verbs\\Other\\Look"));
  EXPECT_TRUE(HasKey(HKEY_LOCAL_MACHINE, kHub + "\\Classes\\Text\\Other\\Look"));
  TGUID clsid{};
  EXPECT_FALSE(CLSIDFromProgID("Lumivox.Capture", clsid));
  EXPECT_FALSE(HasKey(HKEY_CLASSES_ROOT, "CLSID\\{F41BA881-F94D-4331-99E8-78EE2FA40DC9}"));
  EXPECT_NE(access(service.c_str(), F_OK), 0);
}

TEST_F(LumivoxServerTest, RegistrationThatCannotWriteTheMachineHiveFails) {
  // A machine hive that cannot be opened stands for one the user may not write.
  const std::string registry = Home / "locked";
  mkdir(registry.c_str(), 0700);
  mkdir((registry + "/HKLM.db").c_str(), 0700);
  ostest::ScopedEnv locked("VELMORA_REGISTRY_DIR", registry);
  EXPECT_NE(Wait(Start({"-regserver"})), 0);
  EXPECT_NE(Wait(Start({"-unregserver"})), 0);
}

}  // namespace
