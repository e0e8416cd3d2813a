/*
 * Tests a connection point that holds at most one sink of its events interface. Advise refuses a
 * sink that does not answer that interface and takes a reference on one that does. It then hands
 * out a nonzero cookie, and only that cookie disconnects the sink through Unadvise. The server
 * fires events through the held sink's dispatch, and destroying the point releases the sink.
 */
#include "platform/automation/connpoint.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/automation/guid.h"

namespace {

constexpr TGUID DIID_TestEvents = GUIDFromText("{0D9F6B2A-7C44-4A3E-8E21-5B6C7D8E9F01}");

// A sink of the events interface, which has only its dispatch face.
class TSink : public TAutoIntfObject {
public:
  TSink();
  void Notify(std::string_view Text) { Log += std::string(Text) + ";"; }
  std::string Log;
};

// Notify has dispatch identifier 1, so the point's sink can be called by name or by that number.
const TDispMember kEventMembers[] = {DispMethod<&TSink::Notify>("Notify", 1)};
const TDispInterface kEventsIntf = {"TestEvents", DIID_TestEvents, nullptr, kEventMembers, &DispCast<IDispatch>};
const TDispInterface kNoEventsIntf = {"Plain", GUIDFromText("{0D9F6B2A-7C44-4A3E-8E21-5B6C7D8E9F02}"), nullptr, {},
                                      &DispCast<IDispatch>};

TSink::TSink() : TAutoIntfObject(kEventsIntf) {}

class TPlain : public TAutoIntfObject {
public:
  // Answers only an unrelated interface, so Advise refuses it.
  TPlain() : TAutoIntfObject(kNoEventsIntf) {}
};

TEST(ConnectionPoint, OneSinkAtATime) {
  TConnectionPoint point(DIID_TestEvents);
  EXPECT_EQ(point.ConnectionInterface(), DIID_TestEvents);
  TSink* first = new TSink();
  TInterfaceRef<IDispatch> firstRef = first;
  TInterfaceRef<IDispatch> second = new TSink();
  TInterfaceRef<IDispatch> plain = new TPlain();

  uint32_t cookie = 99;
  // A refused advise writes 0 over the cookie, replacing the 99 set beforehand.
  EXPECT_EQ(point.Advise(plain.Get(), cookie), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(cookie, 0u);
  EXPECT_EQ(point.Advise(nullptr, cookie), E_POINTER_HRESULT);
  EXPECT_FALSE(point.Connected());

  ASSERT_EQ(point.Advise(firstRef.Get(), cookie), S_OK);
  EXPECT_NE(cookie, 0u);
  // While connected, the point holds its own reference beside firstRef.
  EXPECT_EQ(first->RefCount(), 2);
  uint32_t other = 0;
  // A second sink is refused while one is held.
  EXPECT_EQ(point.Advise(second.Get(), other), CONNECT_E_ADVISELIMIT);

  // The server fires through the sink's dispatch.
  DispCall(point.Sink(), "Notify", {Variant("one")});
  DispInvoke(point.Sink(), 1, DISPATCH_METHOD, {Variant("two")});
  EXPECT_EQ(first->Log, "one;two;");

  EXPECT_EQ(point.Unadvise(cookie + 1), CONNECT_E_NOCONNECTION);
  // Cookie 0 names no connection, nor does any value other than the one handed out.
  EXPECT_EQ(point.Unadvise(0), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(point.Unadvise(cookie), S_OK);
  // Unadvise gave back the point's reference and cleared its sink.
  EXPECT_EQ(first->RefCount(), 1);
  EXPECT_EQ(point.Sink(), nullptr);
  EXPECT_EQ(point.Unadvise(cookie), CONNECT_E_NOCONNECTION);

  // A later sink gets a new cookie; the old one cannot disconnect it.
  ASSERT_EQ(point.Advise(second.Get(), other), S_OK);
  EXPECT_NE(other, cookie);
  EXPECT_EQ(point.Unadvise(cookie), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(point.Sink(), second.Get());
}

TEST(ConnectionPoint, ReleasesItsSinkWhenGone) {
  TSink* sink = new TSink();
  TInterfaceRef<IDispatch> ref = sink;
  {
    TConnectionPoint point(DIID_TestEvents);
    uint32_t cookie = 0;
    ASSERT_EQ(point.Advise(ref.Get(), cookie), S_OK);
    // The point's reference is the second one; leaving the scope must release it.
    EXPECT_EQ(sink->RefCount(), 2);
  }
  EXPECT_EQ(sink->RefCount(), 1);
}

}  // namespace
