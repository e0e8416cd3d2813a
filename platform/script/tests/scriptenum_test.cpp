// A script walks an automation collection with `new Enumerator(collection)`, through the
// enumerator its _NewEnum member hands out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/automation/dispatch.h"
#include "platform/automation/enumvariant.h"
#include "platform/automation/guid.h"
#include "platform/script/scriptcontrol.h"

namespace {

// Checks that a JScript `Enumerator` can walk a native automation collection. `TBag` publishes
// Count, Remove and _NewEnum through a dispatch table. Each _NewEnum call creates a `TBagEnum`
// that keeps a counted reference to the bag and reads the bag's live `Items` vector at every
// `Next`. The single test runs a full walk, steps past the end, rewinds, removes items during a
// walk, walks an empty bag and tries a non-collection. It then checks that resetting the script
// control leaves the test holding the bag's only reference.
constexpr TGUID IID_IBag = GUIDFromText("{3E0B9A71-54C2-4F0D-8E61-7A2C9D1B0F21}");

// A list of texts whose enumerator asks the list at every step, so a removal shows at once.
class IBag : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_IBag;
  virtual int32_t Get_Count() = 0;
  virtual void Remove(int32_t Index) = 0;
  virtual Variant Get__NewEnum() = 0;
};
// _NewEnum sits at dispatch id -4, the id a script engine asks for when it needs an enumerator;
// Count and Remove take ids 1 and 2.
const TDispMember kBagMembers[] = {
    DispGet<&IBag::Get_Count>("Count", 1),
    DispMethod<&IBag::Remove>("Remove", 2),
    DispGet<&IBag::Get__NewEnum>("_NewEnum", -4),
};
const TDispInterface kBagIntf = {"IBag", IID_IBag, nullptr, kBagMembers, &DispCast<IBag>};

class TBag;

class TBagEnum : public TAutoIntfObject, public virtual IEnumVARIANT {
public:
  explicit TBagEnum(TBag* Bag);
  HRESULT Next(uint32_t Count, Variant* Items, uint32_t* Fetched) override;
  HRESULT Skip(uint32_t Count) override {
    FIndex += Count;
    return S_OK;
  }
  HRESULT Reset() override {
    FIndex = 0;
    return S_OK;
  }
  HRESULT Clone(TInterfaceRef<IEnumVARIANT>& Enum) override;

private:
  // Used to reach `Items`, which the IBag interface does not expose; `FBag` is what keeps the
  // object alive.
  TBag* FOwner;
  // A counted reference, so the bag lives as long as any enumerator or clone made from it, even
  // after the script drops the bag itself.
  TInterfaceRef<IBag> FBag;
  uint32_t FIndex = 0;
};

class TBag : public TAutoIntfObject, public virtual IBag {
public:
  TBag() : TAutoIntfObject(kBagIntf) {}
  int32_t Get_Count() override { return static_cast<int32_t>(Items.size()); }
  void Remove(int32_t Index) override { Items.erase(Items.begin() + Index); }
  Variant Get__NewEnum() override { return Variant::Dispatch(new TBagEnum(this)); }
  std::vector<std::string> Items;
};

TBagEnum::TBagEnum(TBag* Bag) : TAutoIntfObject(EnumVARIANTDispIntf), FOwner(Bag), FBag(Bag) {}
HRESULT TBagEnum::Clone(TInterfaceRef<IEnumVARIANT>& Enum) {
  auto* clone = new TBagEnum(FOwner);
  // The clone continues from the same position and shares the bag, so a removal shows in both.
  clone->FIndex = FIndex;
  Enum = clone;
  return S_OK;
}
HRESULT TBagEnum::Next(uint32_t Count, Variant* Items, uint32_t* Fetched) {
  auto& items = FOwner->Items;
  uint32_t n = 0;
  while (n < Count && FIndex < items.size()) Items[n++] = Variant(items[FIndex++]);
  if (Fetched) *Fetched = n;
  return n == Count ? S_OK : S_FALSE;
}

TEST(ScriptEnumerator, WalksACollectionThroughItsNewEnum) {
  TInterfaceRef<TBag> bag(new TBag);
  bag->Items = {"one", "tw\xF6", "three"};
  TScriptControl control;
  control.SetLanguage("JScript");
  control.AddCode(
      "function Walk(bag) {\n"
      "  var s = [];\n"
      "  for (var e = new Enumerator(bag); !e.atEnd(); e.moveNext()) s.push(e.item());\n"
      "  var again = new Enumerator(bag);\n"
      "  again.moveNext(); again.moveNext(); again.moveNext(); again.moveNext();\n"
      "  var end = again.atEnd() + ',' + (again.item() === undefined);\n"
      "  again.moveFirst();\n"
      "  return s.join('|') + ';' + end + ';' + again.item();\n"
      "}\n"
      "function RemoveWalking(bag) {\n"
      "  var s = '';\n"
      "  for (var e = new Enumerator(bag); !e.atEnd(); e.moveNext()) { s += e.item(); if (e.item() == 'a') bag.Remove(0); }\n"
      "  return s;\n"
      "}\n"
      "function NotACollection() { return new Enumerator({}); }\n");
  // Four moveNext calls on three items go past the end, so atEnd is true and item is undefined;
  // moveFirst resets the index and brings "one" back. The second item holds a byte outside ASCII,
  // which must come back unchanged.
  EXPECT_EQ(control.Run("Walk", {Variant::Dispatch(bag.Get())}).AsString(), "one|tw\xF6|three;true,true;one");
  bag->Items = {"a", "b", "c"};
  // The item fetched is removed: the next one moves into its place and is passed over.
  EXPECT_EQ(control.Run("RemoveWalking", {Variant::Dispatch(bag.Get())}).AsString(), "ac");
  bag->Items.clear();
  // With no items the first loop adds nothing, the second enumerator is at its end at once, and
  // even after moveFirst the item stays undefined.
  EXPECT_EQ(control.Run("Walk", {Variant::Dispatch(bag.Get())}).AsString(), ";true,true;undefined");
  // A plain script object has no _NewEnum, so constructing the Enumerator fails, and the failure
  // reaches the caller as EOleException.
  EXPECT_THROW(control.Run("NotACollection", {}), EOleException);
  control.Reset();
  // After Reset the control must hold no reference to the bag or any enumerator, so only `bag` is
  // left.
  EXPECT_EQ(bag->RefCount(), 1);
}

}  // namespace
