#include "platform/dbus/AutomationBus.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include "platform/automation/guid.h"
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

  std::string FText;
  TInterfaceRef<IDispatch> FChild;
};

constexpr TDispMember kThingMembers[] = {
    DispGet<&ITestThing::Get_Text>("Text", 1),
    DispPut<&ITestThing::Set_Text>("Text", 1),
    DispMethod<&ITestThing::Echo>("Echo", 2),
    DispMethod<&ITestThing::Fail>("Fail", 3),
    DispGet<&ITestThing::Child>("Child", 4),
    DispMethod<&ITestThing::TextOf>("TextOf", 5),
};
constinit const TDispInterface DispIntf_ITestThing = {"ITestThing", IID_ITestThing, nullptr, kThingMembers,
                                                      &DispCast<ITestThing>};

IDispatch* NewThing() { return new TTestThing(); }

class AutomationBusTest : public ::testing::Test {
protected:
  TPrivateBus bus;
  std::unique_ptr<TAutomationBus> server;
  std::unique_ptr<TAutomationBus> client;
  int lastReleases = 0;

  void SetUp() override {
    App();
    ASSERT_FALSE(bus.Address().empty());
    server = std::make_unique<TAutomationBus>(bus.Address());
    client = std::make_unique<TAutomationBus>(bus.Address());
    ASSERT_TRUE(server->Connected());
    server->RegisterClass("Test.Thing", CLSID_TestThing, &NewThing);
    ASSERT_TRUE(server->RequestName("com.velmora.Test"));
    server->SetOnLastRelease([this] { ++lastReleases; });
  }
  void TearDown() override {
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

}  // namespace
