/*
 * Tests the class registries and the table of running objects. ProgIDs match in any case, and a
 * later registration replaces an earlier one. Class identifiers form a table of their own, and a
 * running object keeps a reference until it is revoked. Each failure is checked through
 * OleCallRaised's text, which holds the raised class, the code in hex and the message.
 */
#include "platform/automation/comobj.h"

#include <gtest/gtest.h>

#include "testing/support/olecalls.h"

namespace {

// A table with no members whose cast answers IDispatch. It is enough for an object that only needs
// an identity and a reference count.
const TDispInterface kEmptyIntf = {"IEmpty", {0x5E1A0001u, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}}, nullptr, {},
                                   &DispCast<IDispatch>};

// The object the factories below make. Each new TThing is a distinct object with its own count.
class TThing : public TAutoIntfObject {
public:
  TThing() : TAutoIntfObject(kEmptyIntf) {}
};

TEST(ComObj, ClassesByProgIDInAnyCaseAndReplaced) {
  EXPECT_EQ(OleCallRaised([] { CreateOleObject("Velmora.NoSuchThing"); }),
            "EOleSysError 800401F3: Invalid class string.");
  int made = 0;
  // The factory counts its calls, which lets the test see that each CreateOleObject runs it once
  // and makes a new object.
  RegisterOleClass("Velmora.Thing", [&made] {
    ++made;
    return TInterfaceRef<IDispatch>(new TThing());
  });
  TInterfaceRef<IDispatch> a = CreateOleObject("VELMORA.thing");
  TInterfaceRef<IDispatch> b = CreateOleObject("Velmora.Thing");
  EXPECT_TRUE(a && b);
  EXPECT_NE(a.Get(), b.Get());
  EXPECT_EQ(made, 2);
  // A test's fake takes the place of the registered class; null passes through as null.
  RegisterOleClass("velmora.thing", [] { return TInterfaceRef<IDispatch>(); });
  EXPECT_FALSE(CreateOleObject("Velmora.Thing"));
  // A factory's exception is not rewrapped: its class, code and message reach the caller
  // unchanged.
  RegisterOleClass("Velmora.Thing", []() -> TInterfaceRef<IDispatch> { throw EOleSysError("No way", E_FAIL_HRESULT); });
  EXPECT_EQ(OleCallRaised([] { CreateOleObject("Velmora.Thing"); }), "EOleSysError 80004005: No way");
  UnregisterOleClass("Velmora.Thing");
  // Once the name is unregistered, creation fails again. The test checks only that some error is
  // raised.
  EXPECT_NE(OleCallRaised([] { CreateOleObject("Velmora.Thing"); }), "");
}

TEST(ComObj, RunningObjectsAreHeldUntilRevoked) {
  EXPECT_EQ(OleCallRaised([] { GetActiveOleObject("Velmora.Running"); }),
            "EOleSysError 800401E3: Operation unavailable.");
  auto* thing = new TThing();
  TInterfaceRef<IDispatch> mine(thing);
  RegisterActiveObject("Velmora.Running", thing);
  // Registering takes a reference of its own, so the count goes from 1, held by mine, to 2.
  EXPECT_EQ(thing->RefCount(), 2);
  EXPECT_EQ(GetActiveOleObject("velmora.RUNNING").Get(), static_cast<IDispatch*>(thing));
  RevokeActiveObject("Velmora.Running");
  // Revoking gives back the reference that registration took.
  EXPECT_EQ(thing->RefCount(), 1);
  EXPECT_NE(OleCallRaised([] { GetActiveOleObject("Velmora.Running"); }), "");
}

TEST(ComObj, ClassesByClassIdentifier) {
  const TGUID first = GUIDFromText("{5E1A0002-0000-0000-0000-000000000001}");
  const TGUID second = GUIDFromText("{5E1A0002-0000-0000-0000-000000000002}");
  EXPECT_EQ(OleCallRaised([&] { CreateComObject(first); }), "EOleSysError 80040154: Class not registered.");
  int made = 0;
  RegisterComClass(first, [&made] {
    ++made;
    return TInterfaceRef<IDispatch>(new TThing());
  });
  EXPECT_TRUE(CreateComObject(first));
  EXPECT_EQ(made, 1);
  // Other identifiers and the ProgID table stay apart.
  EXPECT_EQ(OleCallRaised([&] { CreateComObject(second); }), "EOleSysError 80040154: Class not registered.");
  // The text of a registered class identifier is not found as a ProgID.
  EXPECT_NE(OleCallRaised([] { CreateOleObject("{5E1A0002-0000-0000-0000-000000000001}"); }), "");
  // A class that gives no object is not a usable class; what a class raises passes through.
  RegisterComClass(second, [] { return TInterfaceRef<IDispatch>(); });
  // A factory that answers null makes CreateComObject report the class as not registered.
  // CreateOleObject, in contrast, hands the null back.
  EXPECT_EQ(OleCallRaised([&] { CreateComObject(second); }), "EOleSysError 80040154: Class not registered.");
  RegisterComClass(second, []() -> TInterfaceRef<IDispatch> { throw EOleSysError("No way", E_FAIL_HRESULT); });
  EXPECT_EQ(OleCallRaised([&] { CreateComObject(second); }), "EOleSysError 80004005: No way");
  UnregisterComClass(first);
  UnregisterComClass(second);
  EXPECT_EQ(OleCallRaised([&] { CreateComObject(first); }), "EOleSysError 80040154: Class not registered.");
}

TEST(ComObj, AClassAskedForAnInterface) {
  const TGUID thing = GUIDFromText("{5E1A0002-0000-0000-0000-000000000003}");
  const TGUID other = GUIDFromText("{5E1A0002-0000-0000-0000-000000000004}");
  TThing* made = nullptr;
  RegisterComClass(thing, [&made] {
    made = new TThing();
    return TInterfaceRef<IDispatch>(made);
  });
  {
    TInterfaceRef<IDispatch> object = CreateComObjectWith(thing, kEmptyIntf.IID);
    EXPECT_EQ(object.Get(), static_cast<IDispatch*>(made));
    // The interface check releases what it queried, so only object's reference remains.
    EXPECT_EQ(made->RefCount(), 1);  // the question leaves no count behind
  }
  // A registered class without the asked interface fails with "No such interface supported".
  EXPECT_EQ(OleCallRaised([&] { CreateComObjectWith(thing, other); }),
            "EOleSysError 80004002: No such interface supported.");
  // An unknown class fails as unregistered, whatever interface is asked.
  EXPECT_EQ(OleCallRaised([&] { CreateComObjectWith(other, kEmptyIntf.IID); }),
            "EOleSysError 80040154: Class not registered.");
  UnregisterComClass(thing);
}

}  // namespace
