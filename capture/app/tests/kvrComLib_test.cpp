// The collection enumerator over a small collection of numbers, walked as a script engine's For
// Each loop walks it.
#include "capture/app/kvrComLib.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/automation/guid.h"

namespace {

// Counts the TNumbers objects alive. TearDown checks it is back to zero, so each test must release
// every reference it took, including the enumerator's.
int gLiveCollections = 0;

// Interface description handed to TAutoIntfObject; its last member is a function that returns
// nullptr for any IDispatch.
const TDispInterface kNumbersIntf = {"INumbers", GUIDFromText("{3C0D2E4A-8B61-4F7E-9A35-6D1B0C2E7F48}"), nullptr, {},
                                     [](IDispatch&) -> void* { return nullptr; }};

// Numbers as items; its owner object is itself, and it counts how often it was asked.
class TNumbers : public TAutoIntfObject, public virtual IVariantCollection {
public:
  explicit TNumbers(std::vector<int> Items) : TAutoIntfObject(kNumbersIntf), Items(std::move(Items)) {
    ++gLiveCollections;
  }
  ~TNumbers() override { --gLiveCollections; }

  // Returning itself makes the enumerator's hold on the owner object a second count on the same
  // object, which the keep-alive test sees as a reference count of 3.
  TInterfaceRef<IInterface> GetOwnerObject() override { return static_cast<IVariantCollection*>(this); }
  // Counts every call, so a test can see how often the enumerator rereads the size.
  int32_t GetItemCount() override {
    ++CountAsked;
    return static_cast<int32_t>(Items.size());
  }
  Variant GetItemAt(const Variant& Index) override { return Variant(Items.at(static_cast<size_t>(Index.AsInteger()))); }

  std::vector<int> Items;
  int CountAsked = 0;
};

// What one Next call gave: its result, the count it reported and the items.
struct TFetch {
  HRESULT Result;
  uint32_t Fetched;
  std::vector<int> Items;
};

// Calls Next once and copies out only the items Next reports, never more than were asked for.
TFetch Next(IEnumVARIANT& Enum, uint32_t Count) {
  std::vector<Variant> items(Count);
  TFetch fetch{};
  // Preset to a value no test expects, so a Next that leaves the count unwritten shows up as a
  // mismatch.
  fetch.Fetched = 99;
  fetch.Result = Enum.Next(Count, items.data(), &fetch.Fetched);
  for (uint32_t i = 0; i < fetch.Fetched && i < Count; ++i) fetch.Items.push_back(items[i].AsInteger());
  return fetch;
}

class EnumVariantCollection : public ::testing::Test {
protected:
  void TearDown() override { EXPECT_EQ(gLiveCollections, 0) << "collections left alive"; }
};

TEST_F(EnumVariantCollection, AnEmptyCollectionEndsAtOnce) {
  TInterfaceRef<TNumbers> numbers = new TNumbers({});
  TInterfaceRef<IEnumVARIANT> e = NewCollectionEnumerator(numbers.Get());
  TFetch first = Next(*e, 1);
  EXPECT_EQ(first.Result, S_FALSE);
  EXPECT_EQ(first.Fetched, 0u);
}

TEST_F(EnumVariantCollection, NextFillsWhatIsLeftAndSaysSo) {
  TInterfaceRef<TNumbers> numbers = new TNumbers({10, 20, 30});
  TInterfaceRef<IEnumVARIANT> e = NewCollectionEnumerator(numbers.Get());
  TFetch one = Next(*e, 1);
  EXPECT_EQ(one.Result, S_OK);
  EXPECT_EQ(one.Items, std::vector<int>{10});
  TFetch rest = Next(*e, 3);
  EXPECT_EQ(rest.Result, S_FALSE);
  EXPECT_EQ(rest.Fetched, 2u);
  EXPECT_EQ(rest.Items, (std::vector<int>{20, 30}));
  TFetch after = Next(*e, 3);
  EXPECT_EQ(after.Result, S_FALSE);
  EXPECT_EQ(after.Fetched, 0u);
  // Asking for nothing is no shortfall.
  EXPECT_EQ(e->Next(0, nullptr, nullptr), S_OK);
  EXPECT_EQ(e->Reset(), S_OK);
  EXPECT_EQ(Next(*e, 3).Items, (std::vector<int>{10, 20, 30}));
}

TEST_F(EnumVariantCollection, TheCountIsAskedBeforeEveryItem) {
  TInterfaceRef<TNumbers> numbers = new TNumbers({1, 2, 3, 4});
  TInterfaceRef<IEnumVARIANT> e = NewCollectionEnumerator(numbers.Get());
  EXPECT_EQ(Next(*e, 1).Items, std::vector<int>{1});
  // The item just fetched goes: the one behind it moves into its place and is passed over.
  numbers->Items.erase(numbers->Items.begin());
  // After one fetch the position is 1, and index 1 of the remaining {2, 3, 4} holds 3.
  EXPECT_EQ(Next(*e, 1).Items, std::vector<int>{3});
  // After the pop the items are {2, 3} and the position is 2, the end. A Next for 5 reads the
  // count once, finds nothing and gives S_FALSE.
  numbers->Items.pop_back();
  numbers->CountAsked = 0;
  TFetch rest = Next(*e, 5);
  EXPECT_EQ(rest.Result, S_FALSE);
  EXPECT_TRUE(rest.Items.empty());
  EXPECT_EQ(numbers->CountAsked, 1);
}

TEST_F(EnumVariantCollection, SkipStopsAtTheEnd) {
  TInterfaceRef<TNumbers> numbers = new TNumbers({1, 2, 3});
  TInterfaceRef<IEnumVARIANT> e = NewCollectionEnumerator(numbers.Get());
  // Skip(2) over three items lands on index 2 and gives S_OK. Skip(4) runs past the end, gives
  // S_FALSE and leaves the position at the end, so the next fetch is empty.
  EXPECT_EQ(e->Skip(2), S_OK);
  EXPECT_EQ(Next(*e, 1).Items, std::vector<int>{3});
  e->Reset();
  EXPECT_EQ(e->Skip(4), S_FALSE);
  EXPECT_EQ(Next(*e, 1).Fetched, 0u);
  e->Reset();
  // A count beyond any index does not wrap around.
  EXPECT_EQ(e->Skip(0xFFFFFFFFu), S_FALSE);
  EXPECT_EQ(Next(*e, 1).Fetched, 0u);
}

TEST_F(EnumVariantCollection, ACloneGoesOnFromTheSamePlaceOnItsOwn) {
  TInterfaceRef<TNumbers> numbers = new TNumbers({1, 2, 3, 4});
  TInterfaceRef<IEnumVARIANT> e = NewCollectionEnumerator(numbers.Get());
  // Two items are taken, so the enumerator and its clone both stand at index 2. The clone's two
  // fetches do not move the original, which still gives 3.
  Next(*e, 2);
  TInterfaceRef<IEnumVARIANT> clone;
  ASSERT_EQ(e->Clone(clone), S_OK);
  EXPECT_EQ(Next(*clone, 1).Items, std::vector<int>{3});
  EXPECT_EQ(Next(*clone, 1).Items, std::vector<int>{4});
  EXPECT_EQ(Next(*e, 1).Items, std::vector<int>{3});
}

TEST_F(EnumVariantCollection, TheEnumeratorKeepsItsCollectionAlive) {
  TInterfaceRef<IEnumVARIANT> e;
  {
    TInterfaceRef<TNumbers> numbers = new TNumbers({7});
    e = NewCollectionEnumerator(numbers.Get());
    // The collection and its owner object: one count each.
    EXPECT_EQ(numbers->RefCount(), 3);
  }
  EXPECT_EQ(gLiveCollections, 1);
  EXPECT_EQ(Next(*e, 1).Items, std::vector<int>{7});
  // This is the reference holder's Reset, not the enumerator's. Releasing the last enumerator
  // reference frees the collection too.
  e.Reset();
  EXPECT_EQ(gLiveCollections, 0);
}

TEST_F(EnumVariantCollection, ItTravelsAsAnObjectVariant) {
  TInterfaceRef<TNumbers> numbers = new TNumbers({5});
  Variant v = Variant::Dispatch(NewCollectionEnumerator(numbers.Get()).Get());
  TInterfaceRef<IEnumVARIANT> e = EnumVariantOf(v);
  ASSERT_TRUE(e);
  EXPECT_EQ(Next(*e, 1).Items, std::vector<int>{5});
  // An integer variant and a null dispatch both give an empty reference, not an enumerator.
  EXPECT_FALSE(EnumVariantOf(Variant(5)));
  EXPECT_FALSE(EnumVariantOf(Variant::Dispatch(nullptr)));
}

}  // namespace
