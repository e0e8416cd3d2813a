#include "platform/dbus/AutomationBus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusError>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusPendingCall>
#include <QtDBus/QDBusVariant>
#include <QtDBus/QDBusVirtualObject>

#include "platform/automation/connpoint.h"
#include "platform/automation/deferredcall.h"
#include "platform/automation/dispwrapper.h"
#include "platform/automation/guid.h"
#include "platform/automation/classfactory.h"
#include "platform/dbus/BusRegistration.h"
#include "testing/support/malformedbuscalls.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/privatebus.h"

namespace {

QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "automationbus_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

constexpr TGUID IID_ITestThing = GUIDFromText("{0E4A0E33-3C55-4C1B-9E0C-1B0D6A3B7C11}");
constexpr TGUID CLSID_TestThing = GUIDFromText("{0E4A0E33-3C55-4C1B-9E0C-1B0D6A3B7C12}");

int Alive = 0;

class ITestThing : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_ITestThing;
  virtual std::string Get_Text() = 0;
  virtual void Set_Text(std::string_view Value) = 0;
  virtual Variant Echo(Variant Value) = 0;
  virtual void Fail(int32_t Index) = 0;
  virtual TInterfaceRef<IDispatch> Child() = 0;
  // Reads the property Text of Other through its dispatch face (a call back to the caller).
  virtual std::string TextOf(Variant Other) = 0;
  // Keeps Other and marks it: its Text before, "adopted" after (early-bound calls).
  virtual std::string Adopt(TInterfaceRef<ITestThing> Other) = 0;
  virtual TInterfaceRef<ITestThing> Kept() = 0;
  // The first word of Text in Head and the number of words in Count (out values).
  virtual bool Split(std::string_view Text, std::string& Head, int32_t& Count) = 0;
  // Other's Split of Text as "<head>/<count>".
  virtual std::string AskSplit(TInterfaceRef<ITestThing> Other, std::string_view Text) = 0;

protected:
  ~ITestThing() = default;
};

extern const TDispInterface DispIntf_ITestThing;

class TTestThing : public TAutoIntfObject, public virtual ITestThing {
public:
  TTestThing() : TAutoIntfObject(DispIntf_ITestThing) { ++Alive; }
  ~TTestThing() override { --Alive; }
  std::string Get_Text() override { return FText; }
  void Set_Text(std::string_view Value) override { FText = Value; }
  Variant Echo(Variant Value) override { return Value; }
  void Fail(int32_t Index) override {
    throw EOleException("Index out of bounds (" + std::to_string(Index) + ")", E_FAIL_HRESULT, "Test.Thing");
  }
  TInterfaceRef<IDispatch> Child() override {
    if (!FChild) FChild = TInterfaceRef<IDispatch>(new TTestThing());
    return FChild;
  }
  std::string TextOf(Variant Other) override { return DispGet(Other.AsDispatch(), "Text").AsString(); }
  std::string Adopt(TInterfaceRef<ITestThing> Other) override {
    std::string before = Other->Get_Text();
    Other->Set_Text("adopted");
    FKept = Other;
    return before;
  }
  TInterfaceRef<ITestThing> Kept() override { return FKept; }
  bool Split(std::string_view Text, std::string& Head, int32_t& Count) override {
    Count = 0;
    Head.clear();
    for (size_t at = 0; at < Text.size();) {
      while (at < Text.size() && Text[at] == ' ') ++at;
      if (at == Text.size()) break;
      const size_t end = std::min(Text.find(' ', at), Text.size());
      if (Count++ == 0) Head = Text.substr(at, end - at);
      at = end;
    }
    return Count > 0;
  }
  std::string AskSplit(TInterfaceRef<ITestThing> Other, std::string_view Text) override {
    std::string head = "unset";
    int32_t count = -1;
    Other->Split(Text, head, count);
    return head + "/" + std::to_string(count);
  }

  std::string FText;
  TInterfaceRef<IDispatch> FChild;
  TInterfaceRef<ITestThing> FKept;
};

constexpr TDispMember kThingMembers[] = {
    DispGet<&ITestThing::Get_Text>("Text", 1),
    DispPut<&ITestThing::Set_Text>("Text", 1),
    DispMethod<&ITestThing::Echo>("Echo", 2),
    DispMethod<&ITestThing::Fail>("Fail", 3),
    DispGet<&ITestThing::Child>("Child", 4),
    DispMethod<&ITestThing::TextOf>("TextOf", 5),
    DispMethod<&ITestThing::Adopt>("Adopt", 6),
    DispGet<&ITestThing::Kept>("Kept", 7),
    DispMethod<&ITestThing::Split>("Split", 8),
    DispMethod<&ITestThing::AskSplit>("AskSplit", 9),
};
constinit const TDispInterface DispIntf_ITestThing = {"ITestThing", IID_ITestThing, nullptr, kThingMembers,
                                                      &DispCast<ITestThing>};

// The early-bound face of a peer's ITestThing, as the program that knows the interface registers it.
class TTestThingDisp : public TDispWrapper<ITestThing> {
public:
  using TDispWrapper::TDispWrapper;
  std::string Get_Text() override { return Get(1).AsString(); }
  void Set_Text(std::string_view Value) override { Put(1, Variant(Value)); }
  Variant Echo(Variant Value) override { return Call(2, {Value}); }
  void Fail(int32_t Index) override { Call(3, {Variant(static_cast<int>(Index))}); }
  TInterfaceRef<IDispatch> Child() override { return As<IDispatch>(Get(4)); }
  std::string TextOf(Variant Other) override { return Call(5, {Other}).AsString(); }
  std::string Adopt(TInterfaceRef<ITestThing> Other) override {
    return Call(6, {Variant::Dispatch(Other.Get())}).AsString();
  }
  TInterfaceRef<ITestThing> Kept() override { return As<ITestThing>(Get(7)); }
  bool Split(std::string_view Text, std::string& Head, int32_t& Count) override {
    Variant head(Head), count(static_cast<int>(Count));
    const bool found = Call(8, {Variant(Text), Variant::Ref(head), Variant::Ref(count)}).AsBoolean();
    Head = head.AsString();
    Count = count.AsInteger();
    return found;
  }
  std::string AskSplit(TInterfaceRef<ITestThing> Other, std::string_view Text) override {
    return Call(9, {Variant::Dispatch(Other.Get()), Variant(Text)}).AsString();
  }
};

IDispatch* NewThing() { return new TTestThing(); }

// ---- an object with events, and a sink of the client's ----

constexpr TGUID IID_ITestEvents = GUIDFromText("{0E4A0E33-3C55-4C1B-9E0C-1B0D6A3B7C21}");
constexpr TGUID IID_ITestSource = GUIDFromText("{0E4A0E33-3C55-4C1B-9E0C-1B0D6A3B7C22}");
constexpr TGUID CLSID_TestSource = GUIDFromText("{0E4A0E33-3C55-4C1B-9E0C-1B0D6A3B7C23}");
constexpr DISPID kDispHappened = 201;

class ITestSource : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_ITestSource;
  virtual std::string Get_Text() = 0;
  virtual void Set_Text(std::string_view Value) = 0;
  // Calls the connected sink's Happened with What; the number of sinks called.
  virtual int32_t Fire(std::string_view What) = 0;

protected:
  ~ITestSource() = default;
};
extern const TDispInterface DispIntf_ITestSource;

class TTestSource : public TAutoIntfObject, public virtual ITestSource, public virtual IConnectionPointContainer {
public:
  TTestSource() : TAutoIntfObject(DispIntf_ITestSource) {}
  std::string Get_Text() override { return FText; }
  void Set_Text(std::string_view Value) override { FText = Value; }
  int32_t Fire(std::string_view What) override {
    if (!FEvents.Connected()) return 0;
    DispInvoke(FEvents.Sink(), kDispHappened, DISPATCH_METHOD, {Variant(std::string(What))});
    return 1;
  }
  TConnectionPoint* FindConnectionPoint(const TGUID& EventsIID) override {
    return EventsIID == IID_ITestEvents ? &FEvents : nullptr;
  }
  void* GetInterface(const TGUID& IID) override {
    return IID == IID_IConnectionPointContainer ? static_cast<IConnectionPointContainer*>(this) : nullptr;
  }

  std::string FText;
  TConnectionPoint FEvents{IID_ITestEvents};
};

constexpr TDispMember kSourceMembers[] = {
    DispGet<&ITestSource::Get_Text>("Text", 1),
    DispPut<&ITestSource::Set_Text>("Text", 1),
    DispMethod<&ITestSource::Fire>("Fire", 2),
};
constinit const TDispInterface DispIntf_ITestSource = {"ITestSource", IID_ITestSource, nullptr, kSourceMembers,
                                                       &DispCast<ITestSource>};

// The server's own hold on the last source made, so a test can look at its point after the
// client is gone.
TInterfaceRef<IDispatch> LastSource;
IDispatch* NewSource() {
  LastSource = TInterfaceRef<IDispatch>(new TTestSource());
  return LastSource.Get();
}
TTestSource& LastSourceObject() { return dynamic_cast<TTestSource&>(*LastSource); }

class ITestEvents : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_ITestEvents;
  virtual void Happened(std::string_view What) = 0;

protected:
  ~ITestEvents() = default;
};
extern const TDispInterface DispIntf_ITestEvents;

// Records each event, and reads the source's Text while the server waits for its answer.
class TTestSink : public TAutoIntfObject, public virtual ITestEvents {
public:
  TTestSink() : TAutoIntfObject(DispIntf_ITestEvents) {}
  void Happened(std::string_view What) override {
    std::string text = Source ? DispGet(Source, "Text").AsString() : std::string();
    Received.push_back(std::string(What) + "/" + text);
  }
  IDispatch* Source = nullptr;
  std::vector<std::string> Received;
};

constexpr TDispMember kEventsMembers[] = {DispMethod<&ITestEvents::Happened>("Happened", kDispHappened)};
constinit const TDispInterface DispIntf_ITestEvents = {"ITestEvents", IID_ITestEvents, nullptr, kEventsMembers,
                                                       &DispCast<ITestEvents>};

class AutomationBusTest : public ::testing::Test {
protected:
  TPrivateBus bus;
  std::unique_ptr<TAutomationBus> server;
  std::unique_ptr<TAutomationBus> client;
  int lastReleases = 0;

  void SetUp() override {
    App();
    ASSERT_FALSE(bus.Address().empty());
    TDispWrapper<ITestThing>::Register<TTestThingDisp>();
    server = std::make_unique<TAutomationBus>(bus.Address());
    client = std::make_unique<TAutomationBus>(bus.Address());
    ASSERT_TRUE(server->Connected());
    server->RegisterClass("Test.Thing", CLSID_TestThing, &NewThing);
    server->RegisterClass("Test.Source", CLSID_TestSource, &NewSource);
    ASSERT_TRUE(server->RequestName("com.velmora.Test"));
    server->SetOnLastRelease([this] { ++lastReleases; });
  }
  void TearDown() override {
    LastSource.Reset();
    client.reset();
    server.reset();
  }
  // Runs the event loop until Done or a second has passed.
  template <class F>
  static bool PumpUntil(F Done) {
    for (int i = 0; i < 200 && !Done(); ++i) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      usleep(5000);
    }
    return Done();
  }
};

TEST_F(AutomationBusTest, CreatesByProgIDOrCLSIDAndCallsMembers) {
  auto a = client->CreateObject("com.velmora.Test", "test.THING");
  auto b = client->CreateObject("com.velmora.Test", GUIDToString(CLSID_TestThing));
  EXPECT_EQ(Alive, 2);  // a new object each time
  DispPut(a.Get(), "Text", "Caf\xE9");
  DispPut(b.Get(), "Text", "other");
  EXPECT_EQ(DispGet(a.Get(), "text").AsString(), "Caf\xE9");
  EXPECT_EQ(DispInvoke(b.Get(), 1, DISPATCH_PROPERTYGET).AsString(), "other");

  // Values of every kind come back as they went.
  const Variant values[] = {Variant(), Variant::Null(), Variant(42), Variant::Smallint(-3), Variant::Byte(200),
                            Variant(int64_t{1} << 40), Variant(2.5), Variant::Date(45000.5), Variant(true),
                            Variant("\x80 euro"), Variant::Bytes(std::string("a\0b", 3)),
                            Variant::Array({Variant(1), Variant("two"), Variant::Array({Variant(false)})}),
                            Variant::Dispatch(nullptr)};
  for (const Variant& v : values) {
    SCOPED_TRACE(VarTypeAsText(v.VarType()));
    EXPECT_TRUE(DispCall(a.Get(), "Echo", {v}) == v);
  }
}

TEST_F(AutomationBusTest, CreatesByClassIdThroughTheClassEntries) {
  ostest::TempDir dir;
  ostest::ScopedEnv registryDir("VELMORA_REGISTRY_DIR", dir.path());
  try {
    client->CreateObject(CLSID_TestThing);
    FAIL() << "a class without an entry was created";
  } catch (const EOleSysError& e) {
    EXPECT_EQ(e.ErrorCode, REGDB_E_CLASSNOTREG);
  }
  ASSERT_TRUE(RegisterBusClass({"Test.Thing", CLSID_TestThing, "Thing", "com.velmora.Test", "/opt/test/server", {}}));
  auto a = client->CreateObject(CLSID_TestThing);
  EXPECT_EQ(Alive, 1);
  DispPut(a.Get(), "Text", "made");
  EXPECT_EQ(DispGet(a.Get(), "Text").AsString(), "made");
}

TEST_F(AutomationBusTest, BroadcastsReachEveryListener) {
  std::vector<std::pair<uint64_t, int64_t>> heard;
  server->OnBroadcast("KVTestUpdated", [&](uint64_t W, int64_t L) { heard.emplace_back(W, L); });
  int other = 0;
  server->OnBroadcast("KVOtherMessage", [&](uint64_t, int64_t) { ++other; });
  ASSERT_TRUE(client->Broadcast("KVTestUpdated", 0, 0));
  ASSERT_TRUE(client->Broadcast("KVTestUpdated", 7, -1));
  EXPECT_TRUE(PumpUntil([&] { return heard.size() == 2; }));
  EXPECT_EQ(heard, (std::vector<std::pair<uint64_t, int64_t>>{{0, 0}, {7, -1}}));
  EXPECT_EQ(other, 0);
}

TEST_F(AutomationBusTest, FailuresArriveWithTheirDescription) {
  auto a = client->CreateObject("com.velmora.Test", "Test.Thing");
  try {
    DispCall(a.Get(), "Fail", {Variant(7)});
    FAIL();
  } catch (const EOleException& e) {
    EXPECT_EQ(e.Message, "Index out of bounds (7)");
    EXPECT_EQ(e.Source, "Test.Thing");
    EXPECT_EQ(e.IID, IID_ITestThing);
  }
  try {
    DispCall(a.Get(), "NoSuchMember");
    FAIL();
  } catch (const EOleSysError& e) {
    EXPECT_EQ(e.ErrorCode, DISP_E_UNKNOWNNAME);
  }
  EXPECT_THROW(DispCall(a.Get(), "Fail", {Variant("x")}), EOleException);  // not a number
  EXPECT_THROW(client->CreateObject("com.velmora.Test", "Test.Nothing"), EOleException);
  EXPECT_THROW(client->CreateObject("com.velmora.Absent", "Test.Thing"), EAutomationBusError);
}

TEST_F(AutomationBusTest, ObjectsTravelBothWays) {
  auto a = client->CreateObject("com.velmora.Test", "Test.Thing");
  Variant child = DispGet(a.Get(), "Child");
  ASSERT_EQ(child.VarType(), varDispatch);
  DispPut(child.AsDispatch(), "Text", "inner");
  // The server's own object handed back, and an object of the client that the server calls.
  EXPECT_EQ(DispCall(a.Get(), "TextOf", {child}).AsString(), "inner");
  TInterfaceRef<IDispatch> mine(new TTestThing());
  DispPut(mine.Get(), "Text", "client side");
  EXPECT_EQ(DispCall(a.Get(), "TextOf", {Variant::Dispatch(mine.Get())}).AsString(), "client side");
  // The server gave back the reference it was handed.
  EXPECT_TRUE(PumpUntil([&] { return client->LiveObjectCount() == 0; }));
}

TEST_F(AutomationBusTest, ReferencesAreCountedPerClient) {
  {
    auto a = client->CreateObject("com.velmora.Test", "Test.Thing");
    Variant child = DispGet(a.Get(), "Child");
    EXPECT_EQ(server->LiveObjectCount(), 2);
  }
  EXPECT_TRUE(PumpUntil([&] { return server->LiveObjectCount() == 0; }));
  EXPECT_EQ(lastReleases, 1);
  EXPECT_TRUE(PumpUntil([&] { return Alive == 0; }));

  // A client that leaves the bus without releasing loses its objects.
  auto held = client->CreateObject("com.velmora.Test", "Test.Thing");
  EXPECT_EQ(server->LiveObjectCount(), 1);
  client.reset();
  EXPECT_TRUE(PumpUntil([&] { return server->LiveObjectCount() == 0; }));
  EXPECT_EQ(lastReleases, 2);
}

// The code of the EOleException that Call raises, 0 when it raises none.
template <class F>
int32_t CodeOf(F Call) {
  try {
    Call();
  } catch (const EOleException& e) {
    return e.ErrorCode;
  }
  return 0;
}

TEST_F(AutomationBusTest, SinksOfTheClientReceiveEventsUntilUnadvised) {
  auto source = client->CreateObject("com.velmora.Test", "Test.Source");
  DispPut(source.Get(), "Text", "served");
  TInterfaceRef<TTestSink> sink(new TTestSink());
  sink->Source = source.Get();
  EXPECT_EQ(DispCall(source.Get(), "Fire", {Variant("early")}).AsInteger(), 0);

  const uint32_t cookie = client->Advise(source.Get(), IID_ITestEvents, sink.Get());
  EXPECT_NE(cookie, 0u);
  // The server calls the sink by its DISPID and, while it waits, serves the sink's own call.
  EXPECT_EQ(DispCall(source.Get(), "Fire", {Variant("one")}).AsInteger(), 1);
  EXPECT_EQ(sink->Received, std::vector<std::string>{"one/served"});

  // The point takes one sink; the refusal carries the point's code and text.
  TInterfaceRef<TTestSink> second(new TTestSink());
  try {
    client->Advise(source.Get(), IID_ITestEvents, second.Get());
    FAIL();
  } catch (const EOleException& e) {
    EXPECT_EQ(e.ErrorCode, CONNECT_E_ADVISELIMIT);
    EXPECT_EQ(e.Message, "Connection limit reached.");
  }
  // No point for another interface, and a sink without the events interface.
  EXPECT_EQ(CodeOf([&] { client->Advise(source.Get(), IID_ITestThing, second.Get()); }), CONNECT_E_NOCONNECTION);
  auto thing = client->CreateObject("com.velmora.Test", "Test.Thing");
  EXPECT_EQ(CodeOf([&] { client->Advise(thing.Get(), IID_ITestEvents, second.Get()); }), CONNECT_E_NOCONNECTION);
  client->Unadvise(source.Get(), IID_ITestEvents, cookie);
  TInterfaceRef<IDispatch> plain(new TTestThing());
  EXPECT_EQ(CodeOf([&] { client->Advise(source.Get(), IID_ITestEvents, plain.Get()); }), CONNECT_E_CANNOTCONNECT);

  // Unadvised: no more calls, the server gave the sink back, and the cookie is spent.
  EXPECT_EQ(DispCall(source.Get(), "Fire", {Variant("two")}).AsInteger(), 0);
  EXPECT_EQ(sink->Received.size(), 1u);
  EXPECT_TRUE(PumpUntil([&] { return client->LiveObjectCount() == 0; }));
  EXPECT_EQ(CodeOf([&] { client->Unadvise(source.Get(), IID_ITestEvents, cookie); }), CONNECT_E_NOCONNECTION);

  // The point is free again for the second sink.
  const uint32_t again = client->Advise(source.Get(), IID_ITestEvents, second.Get());
  EXPECT_NE(again, cookie);
  EXPECT_EQ(DispCall(source.Get(), "Fire", {Variant("three")}).AsInteger(), 1);
  EXPECT_EQ(second->Received, std::vector<std::string>{"three/"});
}

TEST_F(AutomationBusTest, AClientThatLeavesLosesItsSink) {
  auto source = client->CreateObject("com.velmora.Test", "Test.Source");
  client->Advise(source.Get(), IID_ITestEvents, new TTestSink());
  EXPECT_TRUE(LastSourceObject().FEvents.Connected());
  EXPECT_EQ(DispCall(source.Get(), "Fire", {Variant("x")}).AsInteger(), 1);
  source.Reset();
  client.reset();
  EXPECT_TRUE(PumpUntil([&] { return !LastSourceObject().FEvents.Connected(); }));
  EXPECT_EQ(LastSourceObject().Fire("after"), 0);
}

}  // namespace

namespace {

TEST_F(AutomationBusTest, AClientsObjectServesAsTheInterfaceAMemberTakes) {
  auto a = client->CreateObject("com.velmora.Test", "Test.Thing");
  TInterfaceRef<TTestThing> mine(new TTestThing());
  mine->FText = "client side";
  // The server calls the client's object through the interface, early-bound, and keeps it.
  EXPECT_EQ(DispCall(a.Get(), "Adopt", {Variant::Dispatch(mine.Get())}).AsString(), "client side");
  EXPECT_EQ(mine->FText, "adopted");
  // Handed back, it is the client's own object again, not a proxy of a proxy.
  EXPECT_EQ(DispGet(a.Get(), "Kept").AsDispatch(), static_cast<IDispatch*>(mine.Get()));
  // The server's call to the client's object gets the out values of the client's member.
  EXPECT_EQ(DispCall(a.Get(), "AskSplit", {Variant::Dispatch(mine.Get()), Variant("x y z")}).AsString(), "x/3");
  // A server object handed in is the server's own: no wrapper, no call back.
  Variant child = DispGet(a.Get(), "Child");
  DispPut(child.AsDispatch(), "Text", "inner");
  EXPECT_EQ(DispCall(a.Get(), "Adopt", {child}).AsString(), "inner");

  // An object of the client without the interface is refused as a type mismatch.
  TInterfaceRef<TTestSink> sink(new TTestSink());
  EXPECT_EQ(CodeOf([&] { DispCall(a.Get(), "Adopt", {Variant::Dispatch(sink.Get())}); }), DISP_E_TYPEMISMATCH);

  // Kept again, then the server's object goes: the server gives the client's object back.
  DispCall(a.Get(), "Adopt", {Variant::Dispatch(mine.Get())});
  EXPECT_TRUE(PumpUntil([&] { return client->LiveObjectCount() == 1; }));
  child = Variant();
  a.Reset();
  EXPECT_TRUE(PumpUntil([&] { return client->LiveObjectCount() == 0; }));
  EXPECT_EQ(mine->RefCount(), 1);
}

TEST_F(AutomationBusTest, OutValuesComeBackToArgumentsByReference) {
  auto a = client->CreateObject("com.velmora.Test", "Test.Thing");
  Variant head("old"), count(0);
  EXPECT_TRUE(
      DispCall(a.Get(), "Split", {Variant("one two  three"), Variant::Ref(head), Variant::Ref(count)}).AsBoolean());
  EXPECT_TRUE(head == Variant("one"));
  EXPECT_TRUE(count == Variant(3));
  // By DISPID the same; arguments by value keep their values.
  Variant kept("old");
  EXPECT_FALSE(DispInvoke(a.Get(), 8, DISPATCH_METHOD, {Variant(""), kept, Variant::Ref(count)}).AsBoolean());
  EXPECT_TRUE(kept == Variant("old"));
  EXPECT_TRUE(count == Variant(0));

  // A member whose parameter is by value gives the argument back as it went, objects included.
  TInterfaceRef<IDispatch> mine(new TTestThing());
  Variant object = Variant::Dispatch(mine.Get());
  Variant echoed = DispCall(a.Get(), "Echo", {Variant::Ref(object)});
  EXPECT_EQ(object.AsDispatch(), mine.Get());
  EXPECT_EQ(echoed.AsDispatch(), mine.Get());

  // A failure is the same failure with arguments by reference.
  Variant index(7);
  try {
    DispCall(a.Get(), "Fail", {Variant::Ref(index)});
    FAIL();
  } catch (const EOleException& e) {
    EXPECT_EQ(e.Message, "Index out of bounds (7)");
  }
  object = Variant();
  echoed = Variant();
  mine.Reset();
  EXPECT_TRUE(PumpUntil([&] { return client->LiveObjectCount() == 0; }));
}

// A peer that answers Invoke but not InvokeByRef, as an object written in another language may.
class TInvokeOnlyPeer : public QDBusVirtualObject {
public:
  explicit TInvokeOnlyPeer(const std::string& Address)
      : Connection(QDBusConnection::connectToBus(QString::fromStdString(Address), QStringLiteral("invoke-only"))) {
    Connection.registerVirtualObject(QStringLiteral("/com/velmora/Automation"), this, QDBusConnection::SubPath);
  }
  // QtDBus unregisters the object as it goes, on the connection's own thread, as the bus's own
  // served object is unregistered.
  ~TInvokeOnlyPeer() override {
    Connection = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(QStringLiteral("invoke-only"));
  }
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& Message, const QDBusConnection&) override {
    const QString member = Message.member();
    if (member == QLatin1String("CreateObject")) {
      Connection.send(Message.createReply(QVariant::fromValue(QDBusObjectPath("/com/velmora/Automation/Object/1"))));
    } else if (member == QLatin1String("Invoke")) {
      ++Calls;
      Connection.send(Message.createReply(QVariant::fromValue(QDBusVariant(QVariant(5)))));
    } else if (member == QLatin1String("Release")) {
      Connection.send(Message.createReply());
    } else {
      Connection.send(Message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method")));
    }
    return true;
  }
  QDBusConnection Connection;
  int Calls = 0;
};

TEST_F(AutomationBusTest, APeerWithoutInvokeByRefIsCalledByValue) {
  TInvokeOnlyPeer peer(bus.Address());
  ASSERT_TRUE(peer.Connection.isConnected());
  auto object = client->CreateObject(peer.Connection.baseService().toStdString(), "Any.Thing");
  Variant out("kept");
  EXPECT_EQ(DispInvoke(object.Get(), 1, DISPATCH_METHOD, {Variant::Ref(out)}).AsInteger(), 5);
  EXPECT_EQ(out.AsString(), "kept");
  EXPECT_EQ(peer.Calls, 1);
}

}  // namespace

namespace {

// A connection of its own that sends whatever it is given, as a raw client would.
class RawClientTest : public AutomationBusTest {
protected:
  void SetUp() override {
    AutomationBusTest::SetUp();
    raw = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QString::fromStdString(bus.Address()), QStringLiteral("raw-client")));
    ASSERT_TRUE(raw->isConnected());
    QDBusMessage made = Send(Factory(), "CreateObject", {QStringLiteral("Test.Thing")}, automationbus::FactoryInterface);
    ASSERT_EQ(made.type(), QDBusMessage::ReplyMessage) << made.errorMessage().toStdString();
    object = qvariant_cast<QDBusObjectPath>(made.arguments().value(0)).path();
    ASSERT_FALSE(object.isEmpty());
  }
  void TearDown() override {
    raw.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("raw-client"));
    AutomationBusTest::TearDown();
  }
  QDBusMessage Send(const QString& Path, const char* Member, const QVariantList& Args,
                    const char* Interface = automationbus::ObjectInterface) {
    return malformedbus::SendRaw(*raw, "com.velmora.Test", Path, Interface, Member, Args);
  }
  QDBusMessage SendToObject(const char* Member, const QVariantList& Args) { return Send(object, Member, Args); }
  static QString Factory() { return QString::fromLatin1(automationbus::FactoryPath); }

  std::unique_ptr<QDBusConnection> raw;
  QString object;
};

TEST_F(RawClientTest, ArgumentsOfTheWrongTypeAreATypeMismatchAndTheServerGoesOn) {
  using namespace malformedbus;
  const QString none;
  for (const TMalformedCall& c : MalformedObjectCalls(QStringLiteral("Echo"), 2)) {
    SCOPED_TRACE(c.What);
    const QDBusMessage reply = SendToObject(c.Member, c.Args);
    ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_TRUE(reply.errorName().startsWith(QLatin1String(TypeMismatchError)))
        << reply.errorName().toStdString() << ": " << reply.errorMessage().toStdString();
  }
  // A ProgID that is no text, at the factory.
  const QDBusMessage made = Send(Factory(), "CreateObject", {7}, automationbus::FactoryInterface);
  EXPECT_TRUE(made.errorName().startsWith(QLatin1String(TypeMismatchError))) << made.errorName().toStdString();

  // The server still serves the same object.
  const QDBusMessage put = SendToObject("Invoke", {none, 1, Flags(DISPATCH_PROPERTYPUT),
                                                  QVariantList{Boxed(QStringLiteral("still here"))}});
  ASSERT_EQ(put.type(), QDBusMessage::ReplyMessage) << put.errorMessage().toStdString();
  const QDBusMessage get = SendToObject("Invoke", {QStringLiteral("Text"), 0, Flags(DISPATCH_PROPERTYGET), QVariantList{}});
  ASSERT_EQ(get.type(), QDBusMessage::ReplyMessage) << get.errorMessage().toStdString();
  EXPECT_EQ(qvariant_cast<QDBusVariant>(get.arguments().value(0)).variant().toString(), QStringLiteral("still here"));
  EXPECT_EQ(Alive, 1);
}

}  // namespace

namespace {

// Servers that go while a client floods them with calls end cleanly, each time: QtDBus's thread
// is still reading the calls as the server stops serving, and another server on the same bus goes
// on answering.
TEST_F(RawClientTest, AServerThatGoesWhileAClientFloodsItEndsCleanly) {
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    auto going = std::make_unique<TAutomationBus>(bus.Address());
    ASSERT_TRUE(going->Connected());
    const QString name = QString::fromStdString(going->UniqueName());
    for (int i = 0; i < 1000; ++i) {
      QDBusMessage call = QDBusMessage::createMethodCall(name, Factory(), QLatin1String(automationbus::FactoryInterface),
                                                         QStringLiteral("CreateObject"));
      call << QStringLiteral("No.SuchClass");
      ASSERT_TRUE(raw->send(call));
    }
    going.reset();
  }
  // The server of the fixture still answers on the same bus.
  const QDBusMessage refused = Send(Factory(), "CreateObject", {QStringLiteral("No.SuchClass")}, automationbus::FactoryInterface);
  ASSERT_EQ(refused.type(), QDBusMessage::ErrorMessage);
  EXPECT_TRUE(refused.errorName().startsWith(QLatin1String(automationbus::ErrorName))) << refused.errorName().toStdString();
  EXPECT_EQ(refused.errorMessage(), QStringLiteral("Class not registered"));
}

TEST_F(RawClientTest, NamesBeyondTheBoundAreRefusedWithoutBeingEchoed) {
  using malformedbus::Flags;
  const auto name = [](int Length) { return QString(Length, QLatin1Char('q')); };
  const QString factory = Factory();
  const struct {
    const char* what;
    QString path;
    const char* member;
    QVariantList args;
    const char* code;  // of the error, in its name
  } cases[] = {
      {"a member name to call", object, "Invoke", {name(1 << 20), 0, Flags(1), QVariantList{}}, "C80020006"},
      {"the same by reference", object, "InvokeByRef", {name(1 << 20), 0, Flags(1), QVariantList{}}, "C80020006"},
      {"a member name to look up", object, "GetIDsOfNames", {name(1 << 20)}, "C80020006"},
      {"a class name", factory, "CreateObject", {name(1 << 20)}, "C80040154"},
      {"one character beyond the bound", object, "GetIDsOfNames", {name(automationbus::MaxNameLength + 1)},
       "C80020006"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QDBusMessage reply =
        Send(c.path, c.member, c.args, c.path == factory ? automationbus::FactoryInterface : automationbus::ObjectInterface);
    ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_TRUE(reply.errorName().contains(QLatin1String(c.code))) << reply.errorName().toStdString();
    EXPECT_LT(reply.errorMessage().size(), 200);
    EXPECT_FALSE(reply.errorMessage().contains(QStringLiteral("qqqq"))) << reply.errorMessage().left(200).toStdString();
    EXPECT_TRUE(reply.errorMessage().contains(QString::number(automationbus::MaxNameLength)))
        << reply.errorMessage().left(200).toStdString();
  }
  // A name at the bound is looked up as any other.
  const QDBusMessage atBound = SendToObject("GetIDsOfNames", {name(automationbus::MaxNameLength)});
  ASSERT_EQ(atBound.type(), QDBusMessage::ReplyMessage) << atBound.errorMessage().left(200).toStdString();
  EXPECT_EQ(atBound.arguments().value(0).toInt(), DISP_E_UNKNOWNNAME);
  const QDBusMessage text = SendToObject("GetIDsOfNames", {QStringLiteral("text")});
  EXPECT_EQ(text.arguments().value(0).toInt(), S_OK);
  EXPECT_EQ(text.arguments().value(1).toInt(), 1);
}

}  // namespace

namespace {

// ---- calls answered later ----

constexpr TGUID IID_ITestLater = GUIDFromText("{0E4A0E33-3C55-4C1B-9E0C-1B0D6A3B7C31}");
constexpr TGUID CLSID_TestLater = GUIDFromText("{0E4A0E33-3C55-4C1B-9E0C-1B0D6A3B7C32}");

class ITestLater : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_ITestLater;
  // Takes its call when it can and keeps it for the test; answers Text at once otherwise.
  virtual std::string Hold(Variant Text) = 0;

protected:
  ~ITestLater() = default;
};
extern const TDispInterface DispIntf_ITestLater;

// The calls the objects took, in order, and what is done with each as it is taken.
std::vector<std::shared_ptr<TDeferredCall>> Held;
std::function<void(const std::shared_ptr<TDeferredCall>&)> OnHeld;

class TTestLater : public TAutoIntfObject, public virtual ITestLater {
public:
  TTestLater() : TAutoIntfObject(DispIntf_ITestLater) {}
  std::string Hold(Variant Text) override {
    if (auto call = TakeDeferredCall(this)) {
      Held.push_back(call);
      if (OnHeld) OnHeld(call);
    }
    return Text.AsString();
  }
};

constexpr TDispMember kLaterMembers[] = {DispMethod<&ITestLater::Hold>("Hold", 1)};
constinit const TDispInterface DispIntf_ITestLater = {"ITestLater", IID_ITestLater, nullptr, kLaterMembers,
                                                      &DispCast<ITestLater>};
IDispatch* NewLater() { return new TTestLater(); }

// Runs the event loop until Done, for as long as a slow machine may need.
template <class F>
bool WaitLong(F Done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!Done() && std::chrono::steady_clock::now() < deadline)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
  return Done();
}

class LaterAnswerTest : public RawClientTest {
protected:
  void SetUp() override {
    RawClientTest::SetUp();
    Held.clear();
    server->RegisterClass("Test.Later", CLSID_TestLater, &NewLater);
    QDBusMessage made = Send(Factory(), "CreateObject", {QStringLiteral("Test.Later")}, automationbus::FactoryInterface);
    ASSERT_EQ(made.type(), QDBusMessage::ReplyMessage) << made.errorMessage().toStdString();
    later = qvariant_cast<QDBusObjectPath>(made.arguments().value(0)).path();
  }
  void TearDown() override {
    OnHeld = nullptr;
    Held.clear();
    RawClientTest::TearDown();
  }
  // Hold(Text), sent without waiting for the answer.
  QDBusPendingCall Start(const QString& Text) {
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("com.velmora.Test"), later,
                                                       QString::fromLatin1(automationbus::ObjectInterface),
                                                       QStringLiteral("Invoke"));
    call.setArguments({QStringLiteral("Hold"), 0, malformedbus::Flags(DISPATCH_METHOD),
                       QVariantList{malformedbus::Boxed(Text)}});
    return raw->asyncCall(call, 10 * 60 * 1000);
  }
  QString later;
};

TEST_F(LaterAnswerTest, ACallTakenByItsMemberIsAnsweredWhenTheWorkEndsAndOthersAreServedMeanwhile) {
  QDBusPendingCall first = Start(QStringLiteral("first"));
  ASSERT_TRUE(WaitLong([] { return Held.size() == 1; }));
  // Another client's calls are served while the first waits.
  auto thing = client->CreateObject("com.velmora.Test", "Test.Thing");
  for (const char* text : {"one", "two", "three"}) {
    DispPut(thing.Get(), "Text", Variant(text));
    EXPECT_EQ(DispGet(thing.Get(), "Text").AsString(), text);
  }
  QCoreApplication::processEvents();
  EXPECT_FALSE(first.isFinished()) << "answered before the work ended";

  // The answer may come from another thread; it goes out from the bus's.
  std::thread([call = Held[0]] { call->Complete(Variant("answered")); }).join();
  ASSERT_TRUE(WaitLong([&] { return first.isFinished(); }));
  const QDBusMessage reply = first.reply();
  ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  EXPECT_EQ(qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant().toString(), QStringLiteral("answered"));

  // A failure, and a call let go unanswered, reach the caller as failures with their texts.
  QDBusPendingCall failed = Start(QStringLiteral("second"));
  QDBusPendingCall dropped = Start(QStringLiteral("third"));
  ASSERT_TRUE(WaitLong([] { return Held.size() == 3; }));
  Held[1]->Fail(std::make_exception_ptr(Exception("Disk full")), "Test.Later");
  Held[2].reset();
  ASSERT_TRUE(WaitLong([&] { return failed.isFinished() && dropped.isFinished(); }));
  ASSERT_EQ(failed.reply().type(), QDBusMessage::ErrorMessage);
  EXPECT_EQ(failed.reply().errorMessage(), QStringLiteral("Disk full"));
  EXPECT_TRUE(failed.reply().errorName().startsWith(QLatin1String(automationbus::ErrorName)));
  ASSERT_EQ(dropped.reply().type(), QDBusMessage::ErrorMessage);
  EXPECT_EQ(dropped.reply().errorMessage(), QStringLiteral("The call ended before it was answered"));

  // Through the client class: the failure raises with its description and source.
  auto object = client->CreateObject("com.velmora.Test", "Test.Later");
  bool raised = false;
  // Failed once the member has returned, while the client waits.
  OnHeld = [](const std::shared_ptr<TDeferredCall>& Call) {
    QTimer::singleShot(0, [Call] { Call->Fail(std::make_exception_ptr(Exception("Later failure")), "Test.Later"); });
  };
  try {
    DispCall(object.Get(), "Hold", {Variant("fourth")});
  } catch (const EOleException& e) {
    raised = true;
    EXPECT_EQ(e.Message, "Later failure");
    EXPECT_EQ(e.Source, "Test.Later");
    EXPECT_EQ(e.IID, IID_ITestLater);
  }
  EXPECT_TRUE(raised);
}

// A worker answers while the bus's thread goes on serving: what the worker made for its answers
// reaches the callers whole, an object it filled among them, which the caller can then use. The
// worker is joined only once the answers have been read, so nothing but the bus hands them over.
TEST_F(LaterAnswerTest, AWorkersAnswersReachTheCallersWhileTheBusServesOthers) {
  QDBusPendingCall text = Start(QStringLiteral("text"));
  QDBusPendingCall made = Start(QStringLiteral("object"));
  ASSERT_TRUE(WaitLong([] { return Held.size() == 2; }));
  // Made here, where the objects are counted; filled and handed out by the worker.
  TInterfaceRef<TTestThing> blank(new TTestThing());
  std::thread worker([calls = Held, thing = std::move(blank)]() mutable {
    std::string answer = "made";
    answer += " on the worker";
    calls[0]->Complete(Variant(answer));
    thing->FText = "filled by the worker";
    calls[1]->Complete(Variant::Dispatch(thing.Get()));
    thing.Reset();
  });
  struct TJoinAtEnd {
    std::thread& Worker;
    ~TJoinAtEnd() { Worker.join(); }
  } joinAtEnd{worker};
  // Another client is served meanwhile.
  auto other = client->CreateObject("com.velmora.Test", "Test.Thing");
  for (const char* value : {"one", "two", "three"}) {
    DispPut(other.Get(), "Text", Variant(value));
    EXPECT_EQ(DispGet(other.Get(), "Text").AsString(), value);
  }
  const bool answered = WaitLong([&] { return text.isFinished() && made.isFinished(); });
  const QDBusMessage textReply = text.reply(), madeReply = made.reply();
  EXPECT_TRUE(answered);
  ASSERT_EQ(textReply.type(), QDBusMessage::ReplyMessage) << textReply.errorMessage().toStdString();
  EXPECT_EQ(qvariant_cast<QDBusVariant>(textReply.arguments().value(0)).variant().toString(),
            QStringLiteral("made on the worker"));
  ASSERT_EQ(madeReply.type(), QDBusMessage::ReplyMessage) << madeReply.errorMessage().toStdString();
  // The object goes as the server's name and the object's path.
  const QVariant value = qvariant_cast<QDBusVariant>(madeReply.arguments().value(0)).variant();
  ASSERT_EQ(value.metaType().id(), qMetaTypeId<QDBusArgument>());
  const QDBusArgument arg = qvariant_cast<QDBusArgument>(value);
  ASSERT_EQ(arg.currentSignature(), QStringLiteral("(so)"));
  QString service;
  QDBusObjectPath path;
  arg.beginStructure();
  arg >> service >> path;
  arg.endStructure();
  EXPECT_EQ(service.toStdString(), server->UniqueName());
  const QDBusMessage got = Send(path.path(), "Invoke", {QStringLiteral("Text"), 0,
                                                        malformedbus::Flags(DISPATCH_PROPERTYGET), QVariantList{}});
  ASSERT_EQ(got.type(), QDBusMessage::ReplyMessage) << got.errorMessage().toStdString();
  EXPECT_EQ(qvariant_cast<QDBusVariant>(got.arguments().value(0)).variant().toString(),
            QStringLiteral("filled by the worker"));
}

// Out values go back with the answer, so a call by reference is never taken.
TEST_F(LaterAnswerTest, ACallByReferenceIsAnsweredAtOnce) {
  auto object = client->CreateObject("com.velmora.Test", "Test.Later");
  Variant text("by reference");
  EXPECT_EQ(DispCall(object.Get(), "Hold", {Variant::Ref(text)}).AsString(), "by reference");
  EXPECT_TRUE(Held.empty());
}

}  // namespace
