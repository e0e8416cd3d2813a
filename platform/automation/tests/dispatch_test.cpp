/*
 * Tests table-driven dispatch on TAutoIntfObject. Member tables list each member's name,
 * identifier and kind, and Invoke converts the variant arguments to the parameter types, calls the
 * member and turns its result back into a variant. IGreeter2's table names IGreeter's as its
 * parent, so one object answers both. Failures are checked as the exceptions the caller's side
 * raises and as the HRESULT and error information Invoke reports. The fixture's live count shows
 * that every object made was freed.
 */
#include "platform/automation/dispatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/automation/guid.h"
#include "testing/support/olecalls.h"

namespace {

// Three identifiers that differ only in their last digit, each naming one test interface.
constexpr TGUID IID_IGreeter = GUIDFromText("{6A1C3F0E-2B7D-4E55-9C1A-0F3E8D2B4A61}");
constexpr TGUID IID_IGreeter2 = GUIDFromText("{6A1C3F0E-2B7D-4E55-9C1A-0F3E8D2B4A62}");
constexpr TGUID IID_IOther = GUIDFromText("{6A1C3F0E-2B7D-4E55-9C1A-0F3E8D2B4A63}");

class IGreeter : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_IGreeter;
  virtual std::string Get_Name() = 0;
  virtual void Set_Name(std::string_view Value) = 0;
  virtual bool Get_Flag() = 0;
  virtual void Set_Flag(bool Value) = 0;
  virtual int32_t Get_Count() = 0;
  virtual std::string Greet(std::string_view Whom, int32_t Times) = 0;
  virtual void Fail(int32_t How) = 0;
  virtual TInterfaceRef<IGreeter> Child() = 0;
  virtual void Adopt(TInterfaceRef<IGreeter> Other) = 0;
};

// Extends IGreeter virtually, so a TGreeter2 has a single IGreeter and a single IDispatch part.
class IGreeter2 : public virtual IGreeter {
public:
  static constexpr const TGUID& InterfaceID = IID_IGreeter2;
  virtual int32_t Get_Level() = 0;
};

class IOther : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_IOther;
};

// A property's read and write share one name and identifier, and Invoke tells them apart by the
// flags. Count has only a read, so a write to it finds no member.
const TDispMember kGreeterMembers[] = {
    DispGet<&IGreeter::Get_Name>("Name", 1),
    DispPut<&IGreeter::Set_Name>("Name", 1),
    DispGet<&IGreeter::Get_Flag>("Flag", 2),
    DispPut<&IGreeter::Set_Flag>("Flag", 2),
    DispGet<&IGreeter::Get_Count>("Count", 3),
    DispMethod<&IGreeter::Greet>("Greet", 10),
    DispMethod<&IGreeter::Fail>("Fail", 11),
    DispMethod<&IGreeter::Child>("Child", 12),
    DispMethod<&IGreeter::Adopt>("Adopt", 13),
};
const TDispInterface kGreeterIntf = {"IGreeter", IID_IGreeter, nullptr, kGreeterMembers, &DispCast<IGreeter>};
const TDispMember kGreeter2Members[] = {DispGet<&IGreeter2::Get_Level>("Level", 20)};
// The parent field points at kGreeterIntf, which is how an IGreeter2 object also answers Name,
// Greet and the others.
const TDispInterface kGreeter2Intf = {"IGreeter2", IID_IGreeter2, &kGreeterIntf, kGreeter2Members,
                                      &DispCast<IGreeter2>};
// A table with no members, used to pass an object that lacks IGreeter.
const TDispInterface kOtherIntf = {"IOther", IID_IOther, nullptr, {}, &DispCast<IOther>};

// Counts the TGreeter and TOther objects alive. TearDown expects 0, so any leaked reference fails
// the test.
int gLiveObjects = 0;

class TGreeter : public TAutoIntfObject, public virtual IGreeter {
public:
  // The table is a parameter so that TGreeter2 can pass its derived table.
  explicit TGreeter(const TDispInterface& Intf = kGreeterIntf) : TAutoIntfObject(Intf) { gLiveObjects++; }
  ~TGreeter() override { gLiveObjects--; }

  std::string Get_Name() override { return FName; }
  void Set_Name(std::string_view Value) override { FName = Value; }
  bool Get_Flag() override { return FFlag; }
  void Set_Flag(bool Value) override { FFlag = Value; }
  int32_t Get_Count() override { return static_cast<int32_t>(FAdopted.size()); }
  std::string Greet(std::string_view Whom, int32_t Times) override {
    std::string s;
    // A Times of 0 or less gives empty text.
    for (int i = 0; i < Times; i++) s += "Hello " + std::string(Whom) + "!";
    return s;
  }
  // Each value of How picks one kind of failure. Any other value fails inside the member,
  // converting "x" to an integer.
  void Fail(int32_t How) override {
    if (How == 1) throw EListError("List index out of bounds (7)");
    if (How == 2) throw EOleSysError("Access denied", static_cast<int32_t>(0x80070005u));
    if (How == 3) throw EOleException("Server said no", static_cast<int32_t>(0x80040005u), "Test.Server");
    (void)Variant("x").AsInteger();  // a conversion inside the member is the member's failure
  }
  // The new object is held only by the returned reference, so it lives as long as the caller's
  // variant does.
  TInterfaceRef<IGreeter> Child() override { return new TGreeter(); }
  // Keeps every reference, a null one included, and Count counts them all.
  void Adopt(TInterfaceRef<IGreeter> Other) override { FAdopted.push_back(Other); }

private:
  std::string FName;
  bool FFlag = false;
  std::vector<TInterfaceRef<IGreeter>> FAdopted;
};

class TGreeter2 : public TGreeter, public virtual IGreeter2 {
public:
  TGreeter2() : TGreeter(kGreeter2Intf) {}
  int32_t Get_Level() override { return 2; }
};

class TOther : public TAutoIntfObject, public virtual IOther {
public:
  TOther() : TAutoIntfObject(kOtherIntf) { gLiveObjects++; }
  ~TOther() override { gLiveObjects--; }
};

class Dispatch : public ::testing::Test {
protected:
  // Runs after each test's references have gone out of scope, so a nonzero count means an object
  // leaked.
  void TearDown() override { EXPECT_EQ(gLiveObjects, 0) << "objects left alive"; }
};

TEST_F(Dispatch, ByNameAndByDispId) {
  TInterfaceRef<IGreeter> g = new TGreeter();
  // A read and a write of one property share its identifier; names ignore case.
  DISPID id = -1;
  ASSERT_EQ(g->GetIDsOfNames("nAmE", id), S_OK);
  EXPECT_EQ(id, 1);
  DispPut(g.Get(), "Name", Variant("Ann"));
  EXPECT_EQ(DispGet(g.Get(), "NAME").AsString(), "Ann");
  // The read flag on identifier 1 gives the same value as the read by name.
  EXPECT_EQ(DispInvoke(g.Get(), 1, DISPATCH_PROPERTYGET).AsString(), "Ann");
  DispInvoke(g.Get(), 1, DISPATCH_PROPERTYPUT, {Variant("Bo")});
  EXPECT_EQ(g->Get_Name(), "Bo");

  // Arguments convert to the parameter types; results come back as variants.
  EXPECT_EQ(DispCall(g.Get(), "greet", {Variant("you"), Variant("2")}).AsString(), "Hello you!Hello you!");
  // The method and read flags together are one valid call. Variant(7) converts to the text "7" and
  // Variant(1) to Times, giving a single greeting.
  EXPECT_EQ(DispInvoke(g.Get(), 10, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {Variant(7), Variant(1)}).AsString(),
            "Hello 7!");
  // Any non-zero value writes true; true reads -1.
  DispPut(g.Get(), "Flag", Variant(5));
  const Variant flag = DispGet(g.Get(), "Flag");
  // The result keeps its boolean type rather than becoming an integer.
  EXPECT_EQ(flag.VarType(), varBoolean);
  EXPECT_EQ(flag.AsInteger(), -1);
  DispPut(g.Get(), "Flag", Variant(0));
  EXPECT_EQ(DispGet(g.Get(), "Flag").AsInteger(), 0);

  // Objects cross as references to their IDispatch.
  const Variant child = DispCall(g.Get(), "Child");
  ASSERT_EQ(child.VarType(), varDispatch);
  ASSERT_NE(child.AsDispatch(), nullptr);
  DispCall(g.Get(), "Adopt", {child});
  // A null object argument is accepted and adopted as a null reference, so Count becomes 2.
  DispCall(g.Get(), "Adopt", {Variant::Dispatch(nullptr)});
  EXPECT_EQ(DispGet(g.Get(), "Count").AsInteger(), 2);
  EXPECT_EQ(g->Get_Count(), 2);
}

TEST_F(Dispatch, DerivedInterfaceAnswersBothTables) {
  TInterfaceRef<IGreeter2> g = new TGreeter2();
  EXPECT_EQ(DispGet(g.Get(), "Level").AsInteger(), 2);
  DispPut(g.Get(), "Name", Variant("Cy"));
  EXPECT_EQ(DispInvoke(g.Get(), 1, DISPATCH_PROPERTYGET).AsString(), "Cy");
  ASSERT_NE(g->GetTypeInfo(), nullptr);
  EXPECT_TRUE(g->GetTypeInfo()->Includes(IID_IGreeter));
  EXPECT_FALSE(kGreeterIntf.Includes(IID_IGreeter2));
}

TEST_F(Dispatch, FailedCalls) {
  TInterfaceRef<IGreeter> g = new TGreeter();
  TInterfaceRef<IDispatch> other = new TOther();
  IDispatch* d = g.Get();
  struct Case {
    std::function<void()> call;
    const char* raised;
  };
  // Each case names the raised class, the code in hex and the message. Unknown names and calls the
  // object refuses come back as EOleSysError. Conversion and member failures come back described
  // in the error information, and so become EOleException.
  const std::vector<Case> cases = {
      {[&] { DispGet(d, "Nope"); }, "EOleSysError 80020006: Method 'Nope' not supported by automation object"},
      {[&] { DispInvoke(d, 99, DISPATCH_METHOD); }, "EOleSysError 80020003: Member not found."},
      // Count has no write, Greet is no property.
      {[&] { DispPut(d, "Count", Variant(1)); }, "EOleSysError 80020003: Member not found."},
      {[&] { DispInvoke(d, 10, DISPATCH_PROPERTYGET, {Variant("a"), Variant(1)}); },
       "EOleSysError 80020003: Member not found."},
      {[&] { DispCall(d, "Greet", {Variant("a")}); }, "EOleSysError 8002000E: Invalid number of parameters."},
      {[&] { DispGet(d, "Name", {Variant(1)}); }, "EOleSysError 8002000E: Invalid number of parameters."},
      {[&] { DispCall(d, "Greet", {Variant("a"), Variant("two")}); },
       "EOleException 80020005: Could not convert variant of type (OleStr) into type (Integer)"},
      {[&] { DispCall(d, "Greet", {Variant("a"), Variant(1e10)}); },
       "EOleException 8002000A: Overflow while converting variant of type (Double) into type (Integer)"},
      {[&] { DispCall(d, "Adopt", {Variant::Dispatch(other.Get())}); },
       "EOleException 80020005: Interface not supported"},
      // What a member raises comes back with its message; an automation error keeps its code.
      {[&] { DispCall(d, "Fail", {Variant(1)}); }, "EOleException 8000FFFF: List index out of bounds (7)"},
      {[&] { DispCall(d, "Fail", {Variant(2)}); }, "EOleException 80070005: Access denied"},
      {[&] { DispCall(d, "Fail", {Variant(3)}); }, "EOleException 80040005: Server said no"},
      {[&] { DispCall(d, "Fail", {Variant(4)}); },
       "EOleException 8000FFFF: Could not convert variant of type (OleStr) into type (Integer)"},
      {[&] { DispGet(nullptr, "Name"); }, "EOleError: Variant does not reference an automation object"},
  };
  for (const Case& c : cases) EXPECT_EQ(OleCallRaised(c.call), c.raised);

  // The failure as the object reports it: the call's code, and the member's in the information.
  TOleErrorInfo info;
  Variant result("untouched");
  // Invoke answers DISP_E_EXCEPTION itself, while the member's own code, text and source go into
  // the information, tagged with the table's interface. The result variant is left as it was.
  EXPECT_EQ(g->Invoke(11, DISPATCH_METHOD, {Variant(3)}, &result, &info), DISP_E_EXCEPTION);
  EXPECT_EQ(info.SCode, static_cast<int32_t>(0x80040005u));
  EXPECT_EQ(info.Description, "Server said no");
  EXPECT_EQ(info.Source, "Test.Server");
  EXPECT_EQ(info.IID, IID_IGreeter);
  EXPECT_EQ(result.AsString(), "untouched");
  // The interface identifier carries through into the exception raised on the caller's side.
  try {
    DispCall(d, "Fail", {Variant(1)});
  } catch (const EOleException& e) {
    EXPECT_EQ(e.IID, IID_IGreeter);
  }
  // Without error information the call still fails with its code.
  EXPECT_EQ(g->Invoke(11, DISPATCH_METHOD, {Variant(1)}, nullptr, nullptr), DISP_E_EXCEPTION);
  DISPID id = 5;
  // A failed lookup leaves DispId unchanged, so it is still 5.
  EXPECT_EQ(g->GetIDsOfNames("", id), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(id, 5);
}

// Flags that ask for no kind of call run nothing: before, any bit picked whatever member of the
// identifier came first.
TEST_F(Dispatch, FlagsThatAskForNoCallRunNothing) {
  TInterfaceRef<IGreeter> g = new TGreeter();
  g->Set_Name("Ann");
  // Flag 0 asks for nothing; 0xffff, 8 and 0x8001 carry unknown bits; and a write joined to a read
  // or a method is refused. Each case must leave the result and Name as they were.
  const struct {
    uint16_t flags;
    DISPID id;
    TDispArgs args;
  } cases[] = {
      {0, 1, {}},
      {0xffff, 1, {}},
      {0xffff, 1, {Variant("Bo")}},
      {0xffff, 10, {Variant("x"), Variant(1)}},
      {8, 1, {Variant("Bo")}},
      {DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT, 1, {Variant("Bo")}},
      {DISPATCH_METHOD | DISPATCH_PROPERTYPUT, 1, {Variant("Bo")}},
      {0x8001, 10, {Variant("x"), Variant(1)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    Variant result("untouched");
    EXPECT_EQ(g->Invoke(c.id, c.flags, c.args, &result, nullptr), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(result.AsString(), "untouched");
    EXPECT_EQ(g->Get_Name(), "Ann");
  }
  // Flag 0 fails the first test in ValidDispatchFlags. Flags 3 and 4 pass, because reads may
  // combine and a write stands alone.
  EXPECT_FALSE(ValidDispatchFlags(0));
  EXPECT_TRUE(ValidDispatchFlags(DISPATCH_METHOD | DISPATCH_PROPERTYGET));
  EXPECT_TRUE(ValidDispatchFlags(DISPATCH_PROPERTYPUT));
}

// A date no calendar holds, where a member takes text, is the argument's conversion error.
TEST_F(Dispatch, ADateOutsideTheCalendarIsTheArgumentsOverflow) {
  TInterfaceRef<IGreeter> g = new TGreeter();
  // Whom takes text, and a date of 1.5e155 days lies beyond any calendar, so the argument's
  // conversion overflows.
  EXPECT_EQ(OleCallRaised([&] { DispCall(g.Get(), "Greet", {Variant::Date(1.5e155), Variant(1)}); }),
            "EOleException 8002000A: Overflow while converting variant of type (Date) into type (OleStr)");
  // The date 2.0 converts to the text "1/1/1900".
  EXPECT_EQ(DispCall(g.Get(), "Greet", {Variant::Date(2.0), Variant(1)}).AsString(), "Hello 1/1/1900!");
}

TEST_F(Dispatch, QueryInterface) {
  TInterfaceRef<IGreeter> plain = new TGreeter();
  TInterfaceRef<IGreeter> derived = new TGreeter2();
  // Supports queries by the static InterfaceID. A derived object answers its parent's interface
  // too, and null gives a null reference.
  EXPECT_TRUE(Supports<IGreeter2>(derived.Get()));
  EXPECT_TRUE(Supports<IGreeter>(derived.Get()));
  EXPECT_FALSE(Supports<IGreeter2>(plain.Get()));
  EXPECT_FALSE(Supports<IOther>(plain.Get()));
  EXPECT_FALSE(Supports<IGreeter>(nullptr));

  // The interface answered is usable as itself, and the object's identity is one pointer.
  TInterfaceRef<IGreeter2> g2 = Supports<IGreeter2>(derived.Get());
  EXPECT_EQ(g2->Get_Level(), 2);
  // Querying IDispatch through either interface gives the same pointer, because IDispatch is a
  // virtual base.
  EXPECT_EQ(Supports<IDispatch>(g2.Get()).Get(), Supports<IDispatch>(derived.Get()).Get());
  void* a = nullptr;
  void* b = nullptr;
  // A raw QueryInterface adds a reference. The two _Release calls below give it back, or TearDown
  // would find objects alive.
  ASSERT_EQ(g2->QueryInterface(IID_IInterface, &a), S_OK);
  ASSERT_EQ(derived->QueryInterface(IID_IInterface, &b), S_OK);
  EXPECT_EQ(a, b);
  static_cast<IInterface*>(a)->_Release();
  static_cast<IInterface*>(b)->_Release();

  // none starts non-null so that the test can see a failed query write null into it.
  void* none = &a;
  EXPECT_EQ(plain->QueryInterface(IID_IGreeter2, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  // A null out pointer is refused with E_POINTER.
  EXPECT_EQ(plain->QueryInterface(IID_IDispatch, nullptr), E_POINTER_HRESULT);
}

TEST_F(Dispatch, LastReferenceFrees) {
  TGreeter* raw = new TGreeter();
  {
    TInterfaceRef<IGreeter> g = raw;
    EXPECT_EQ(raw->RefCount(), 1);
    Variant v = Variant::Dispatch(g.Get());
    Variant copy = v;
    const Variant array = Variant::Array({v, Variant(1), Variant::Array({copy})});
    // The count of 5 is g, v, copy, and the copies of v and copy held inside the arrays.
    EXPECT_EQ(raw->RefCount(), 5);
    EXPECT_EQ(array.AsArray()[2].AsArray()[0], v);
    // Clearing v drops only its own reference, from 5 to 4.
    v = Variant();
    EXPECT_EQ(raw->RefCount(), 4);
    {
      // A result object lives while its variant does.
      const Variant child = DispCall(g.Get(), "Child");
      // The object made by Child lives while its variant holds it, so 2 objects are alive.
      EXPECT_EQ(gLiveObjects, 2);
    }
    EXPECT_EQ(gLiveObjects, 1);
  }
  // Every holder of raw is out of scope, so its count reached 0 and it was freed.
  EXPECT_EQ(gLiveObjects, 0);
}

}  // namespace
