/*
 * Tests the object-list containers. These are an owning list of TPersistent items and its Assign
 * cloning, a compact copy-by-value vector wrapper, a name-value list with optional hooks and a
 * case rule, a list of raw object pointers that frees what it drops, a shared immutable empty
 * list, and two helpers for plain TList. TItem counts its live instances. The fixture zeroes that
 * count in SetUp and requires zero in TearDown, so each fixture test must end with every item it
 * made freed. Errors are compared as the class name, a colon and the message, as ErrorOf returns
 * them.
 */
#include "components/base/containers/kvrObjectLists.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "testing/support/raised.h"

namespace {

// An item that counts the live instances, so a test sees what was freed.
class TItem : public TPersistent {
public:
  // Live instance count, raised by each constructor and lowered by the destructor; tests read it
  // to see which items a list freed.
  static int Live;
  TItem() { ++Live; }
  explicit TItem(int value) : Value(value) { ++Live; }
  ~TItem() override { --Live; }
  VELMORA_NEW_INSTANCE(TItem)
  void Assign(const TPersistent* Source) override {
    if (auto* item = dynamic_cast<const TItem*>(Source)) {
      Value = item->Value;
      return;
    }
    TPersistent::Assign(Source);
  }
  int Value = 0;
};
int TItem::Live = 0;

// Adds no members, only its own class, which a clone made by the list's Assign keeps.
class TSpecialItem : public TItem {
public:
  VELMORA_NEW_INSTANCE(TSpecialItem)
};

// An item class that cannot be cloned.
class TFixedItem : public TPersistent {};

// A typed list as the system's own lists build on the base.
class TItemList : public TGenericObjectList {
public:
  // Appends straight to the base's FItems, so the list owns the item and the caller gets a
  // borrowed pointer.
  TItem* Add(int value) {
    FItems.push_back(std::make_unique<TItem>(value));
    return static_cast<TItem*>(FItems.back().get());
  }
  // The static_cast assumes the entry is a TItem or null; GetItem raises EListError for an index
  // outside the list.
  TItem* Item(int index) const { return static_cast<TItem*>(GetItem(index)); }
  std::vector<int> Values() const {
    std::vector<int> values;
    // Null entries show as -1 so tests can see where they sit.
    for (int i = 0; i < Count(); ++i) values.push_back(Item(i) ? Item(i)->Value : -1);
    return values;
  }
};

// Runs f and returns the text of what it raised, compared below as "Class: message".
std::string ErrorOf(const std::function<void()>& f) { return testsupport::Raised(f); }

class ObjectLists : public ::testing::Test {
protected:
  void SetUp() override { TItem::Live = 0; }
  // Fails a test whose items were not all freed by its end.
  void TearDown() override { EXPECT_EQ(TItem::Live, 0) << "items leaked"; }
};

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Reads each pair by index, which never asks the hooks.
Pairs PairsOf(const TNameValueList& list) {
  Pairs pairs;
  for (int i = 0; i < list.Count(); ++i)
    pairs.push_back({list.GetNameByIndex(i), list.GetValueByIndex(i)});
  return pairs;
}

}  // namespace

TEST_F(ObjectLists, GenericListOwnsItsItems) {
  TItemList list;
  for (int v : {1, 2, 3, 4}) list.Add(v);
  // Index 1 takes a null entry, and index 5 equals Count, which is accepted as an append.
  list.Insert(1, nullptr);
  list.Insert(5, std::make_unique<TItem>(5));
  EXPECT_EQ(list.Values(), (std::vector<int>{1, -1, 2, 3, 4, 5}));
  EXPECT_EQ(TItem::Live, 5);

  list.Delete(1);  // the null entry: nothing to free
  EXPECT_EQ(TItem::Live, 5);
  list.Delete(0);
  EXPECT_EQ(TItem::Live, 4);
  // Exchange(0, 3) turns {2, 3, 4, 5} into {5, 3, 4, 2}; Move(0, 2) then takes the 5 out and
  // reinserts it at index 2, giving {3, 4, 5, 2}.
  list.Exchange(0, 3);
  list.Move(0, 2);
  EXPECT_EQ(list.Values(), (std::vector<int>{3, 4, 5, 2}));
  // IndexOf matches by pointer, and an item not in the list gives -1.
  EXPECT_EQ(list.IndexOf(list.Item(2)), 2);
  TItem stranger;
  EXPECT_EQ(list.IndexOf(&stranger), -1);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  // Clear freed all four; the one still alive is the stack item stranger.
  EXPECT_EQ(TItem::Live, 1);
}

TEST_F(ObjectLists, GenericListAssignClonesEachItemOfItsOwnClass) {
  TItemList source, dest;
  source.Add(7);
  source.Insert(1, std::make_unique<TSpecialItem>());
  static_cast<TItem*>(source.Item(1))->Value = 8;
  // Source now holds 7, a TSpecialItem with 8, and a null entry.
  source.Insert(2, nullptr);
  dest.Add(99);
  dest.Assign(&source);
  // Assign freed dest's 99 and cloned each source entry, with null staying null; Live is 4, the
  // two originals plus the two clones.
  EXPECT_EQ(dest.Values(), (std::vector<int>{7, 8, -1}));
  EXPECT_NE(dest.Item(0), source.Item(0));
  // The clone keeps the source item's class, not the list's item type.
  EXPECT_EQ(dest.Item(1)->ClassName(), "TSpecialItem");
  EXPECT_EQ(TItem::Live, 4);

  // Replacing the contents again frees the earlier clones.
  dest.Assign(&source);
  // The second Assign freed the first two clones, so the count is unchanged.
  EXPECT_EQ(TItem::Live, 4);
}

TEST_F(ObjectLists, GenericListAssignedToItselfKeepsItsItems) {
  TItemList list;
  list.Add(1);
  list.Add(2);
  TItem* first = list.Item(0);
  // Assigning a list to itself leaves the very same item objects in place.
  list.Assign(&list);
  EXPECT_EQ(list.Values(), (std::vector<int>{1, 2}));
  EXPECT_EQ(list.Item(0), first);
}

TEST_F(ObjectLists, GenericListRefusesOtherSourcesAndChangesNothing) {
  TItemList list, odd;
  list.Add(1);
  odd.Insert(0, std::make_unique<TFixedItem>());
  TStringList strings;
  // The message names the source class first, then the target.
  EXPECT_EQ(ErrorOf([&] { list.Assign(&strings); }),
            "EConvertError: Cannot assign a TStringList to a TItemList");
  EXPECT_EQ(ErrorOf([&] { strings.Assign(&list); }),
            "EConvertError: Cannot assign a TItemList to a TStringList");
  // A source holding a TFixedItem fails at that item, and the message names the item's class
  // twice.
  EXPECT_EQ(ErrorOf([&] { list.Assign(&odd); }),
            "EConvertError: Cannot assign a TFixedItem to a TFixedItem");
  // Each refused Assign left the list as it was.
  EXPECT_EQ(list.Values(), (std::vector<int>{1}));
}

TEST_F(ObjectLists, GenericListBadIndexes) {
  TItemList list;
  list.Add(1);
  struct Case {
    std::function<void()> call;
    const char* error;
  } cases[] = {
      {[&] { list.Delete(1); }, "List index out of bounds (1)"},
      {[&] { list.Item(-1); }, "List index out of bounds (-1)"},
      {[&] { list.Insert(2, std::make_unique<TItem>()); }, "List index out of bounds (2)"},
      {[&] { list.Exchange(0, 3); }, "List index out of bounds (3)"},
      {[&] { list.Move(2, 0); }, "List index out of bounds (2)"},
  };
  // Each message carries the offending index: for Insert, 2 is past Count 1, and for Exchange and
  // Move it is the bad one of the two. The list stays unchanged, and TearDown's leak check shows
  // the item given to the refused Insert was freed.
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.call), std::string("EListError: ") + c.error);
  EXPECT_EQ(list.Values(), (std::vector<int>{1}));
}

// A compact list that never held an item reads as an empty vector; it copies and assigns by
// value, edits in place like a vector, and Clear leaves it as it was before its first item.
TEST(CompactList, ReadsEmptyUntilFilledAndCopiesByValue) {
  using Texts = std::vector<std::string>;
  TCompactList<std::string> list;
  // Reading through a const reference reaches the const overloads, which the empty list must also
  // answer.
  const TCompactList<std::string>& reader = list;
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.size(), 0u);
  EXPECT_EQ(reader.begin(), reader.end());
  EXPECT_EQ(reader.Items(), Texts{});
  EXPECT_EQ(list, Texts{});
  // at on an empty list throws std::out_of_range, as a vector would.
  EXPECT_THROW(reader.at(0), std::out_of_range);

  list.push_back("a");
  // emplace_back forwards its arguments to the string constructor, building "bb".
  list.emplace_back(2, 'b');
  list.insert(list.begin(), "first");
  EXPECT_EQ(list, (Texts{"first", "a", "bb"}));
  list[1] = "A";
  list.front() = "First";
  list.erase(list.begin() + 2);
  EXPECT_EQ(list, (Texts{"First", "A"}));
  std::string joined;
  for (const std::string& text : reader) joined += text + ";";
  EXPECT_EQ(joined, "First;A;");
  // The list converts to a const reference to its vector.
  const Texts& items = list;  // read as the vector itself
  EXPECT_EQ(items.size(), 2u);

  TCompactList<std::string> copy = list;
  // Edit gives the vector for changes; the original stays as it was, so the copy holds its own
  // items.
  copy.Edit().push_back("more");
  EXPECT_EQ(list, (Texts{"First", "A"}));
  EXPECT_EQ(copy, (Texts{"First", "A", "more"}));
  EXPECT_FALSE(copy == list);
  copy = list;
  EXPECT_TRUE(copy == list);
  // Assigning a new default list empties the copy.
  copy = TCompactList<std::string>();
  EXPECT_TRUE(copy.empty());
  copy = {"x", "y"};
  EXPECT_EQ(copy, (Texts{"x", "y"}));
  copy = Texts{};
  EXPECT_TRUE(copy.empty());

  TCompactList<std::string> moved = std::move(list);
  EXPECT_EQ(moved, (Texts{"First", "A"}));
  moved.clear();
  EXPECT_TRUE(moved.empty());
  // After clear the list reads as one that never held an item, with begin equal to end, and it
  // takes items again.
  EXPECT_EQ(moved.begin(), moved.end());
  moved.push_back("again");
  EXPECT_EQ(moved, Texts{"again"});
}

// A generic list emptied by Clear, or by deleting its last item, takes items again as before.
TEST_F(ObjectLists, GenericListTakesItemsAgainOnceEmptied) {
  TItemList list;
  EXPECT_EQ(list.Count(), 0);
  list.Add(1);
  list.Delete(0);
  EXPECT_EQ(list.Count(), 0);
  list.Add(2);
  list.Add(3);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  list.Add(4);
  list.Insert(0, std::make_unique<TItem>(5));
  EXPECT_EQ(list.Values(), (std::vector<int>{5, 4}));
  EXPECT_EQ(ErrorOf([&] { list.Delete(2); }), "EListError: List index out of bounds (2)");
}

TEST(NameValueList, SetGetAndExistsWithoutHooks) {
  TNameValueList list;
  list.SetValue("City", "Oslo");
  list.SetValue("Empty", "");
  list.SetValue("CITY", "Bergen");  // the same name, ignoring case
  // The second spelling replaced the value but kept the first name, City.
  EXPECT_EQ(PairsOf(list), (Pairs{{"City", "Bergen"}, {"Empty", ""}}));
  EXPECT_EQ(list.GetValue("city"), "Bergen");
  EXPECT_EQ(list.GetValue("Missing"), "");
  // An empty value still counts as present.
  EXPECT_TRUE(list.ValueExists("empty"));
  EXPECT_FALSE(list.ValueExists("Missing"));
  std::string value = "stale";
  EXPECT_FALSE(list.TryGetValue("Missing", value));
  // A failed TryGetValue clears the output value instead of leaving the stale one.
  EXPECT_EQ(value, "");
  EXPECT_EQ(list.IndexOfName("EMPTY"), 1);

  list.SetCaseSensitive(true);
  EXPECT_TRUE(list.GetCaseSensitive());
  // With the case rule on, CITY no longer matches City and is appended as a new pair.
  list.SetValue("CITY", "Tromso");  // now a second name
  EXPECT_EQ(PairsOf(list), (Pairs{{"City", "Bergen"}, {"Empty", ""}, {"CITY", "Tromso"}}));
  EXPECT_EQ(list.IndexOfName("city"), -1);
}

TEST(NameValueList, IndexedAccessAndRemoval) {
  TNameValueList list;
  for (const char* n : {"a", "b", "c"}) list.SetValue(n, std::string(n) + "1");
  list.SetValueAt(1, "B2");
  list.DeleteAt(0);
  // Remove matches the name ignoring case, so C removes c; a missing name is ignored.
  list.Remove("C");
  list.Remove("zz");
  // SetValueAt(1) set b's value, DeleteAt(0) dropped a and Remove dropped c, leaving one pair, so
  // index 1 is out of bounds for each indexed call below.
  EXPECT_EQ(PairsOf(list), (Pairs{{"b", "B2"}}));
  for (auto call : std::vector<std::function<void()>>{
           [&] { list.GetNameByIndex(1); }, [&] { list.GetValueByIndex(1); },
           [&] { list.SetValueAt(1, "x"); }, [&] { list.DeleteAt(1); }})
    EXPECT_EQ(ErrorOf(call), "EListError: List index out of bounds (1)");
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

// A list that never held a pair, and one emptied again, answer as any empty list: the case
// rule set on them holds for the pairs that come later, and every index is out of bounds.
TEST(NameValueList, AnEmptyListKeepsItsCaseRuleAndRefusesEveryIndex) {
  // Runs the same checks on a fresh list and on one emptied by Clear.
  for (bool emptied : {false, true}) {
    TNameValueList list;
    if (emptied) {
      list.SetValue("seed", "1");
      list.Clear();
    }
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.IndexOfName("seed"), -1);
    EXPECT_FALSE(list.ValueExists("seed"));
    for (auto call : std::vector<std::function<void()>>{
             [&] { list.GetNameByIndex(0); }, [&] { list.GetValueByIndex(0); },
             [&] { list.SetValueAt(0, "x"); }, [&] { list.DeleteAt(0); }})
      EXPECT_EQ(ErrorOf(call), "EListError: List index out of bounds (0)") << emptied;
    EXPECT_EQ(list.Count(), 0);
    list.SetCaseSensitive(true);
    list.SetValue("City", "Oslo");
    list.SetValue("CITY", "Bergen");
    EXPECT_TRUE(list.GetCaseSensitive());
    EXPECT_EQ(PairsOf(list), (Pairs{{"City", "Oslo"}, {"CITY", "Bergen"}})) << emptied;
    list.Clear();
    list.SetValue("a", "1");
    list.SetValue("A", "2");
    EXPECT_EQ(PairsOf(list), (Pairs{{"a", "1"}, {"A", "2"}})) << "the rule outlives Clear";
  }
}

TEST(NameValueList, HooksAnswerFirst) {
  TNameValueList list;
  list.SetValue("Stored", "s");
  std::vector<std::string> asked;
  // The get hook runs before the stored pairs, with value empty and handled false. Setting handled
  // makes its value the answer, even when empty; otherwise its value is discarded.
  list.EditHooks().OnGetValue = [&](const TNameValueList* sender, const std::string& name, std::string& value,
                        bool& handled) {
    EXPECT_EQ(sender, &list);
    EXPECT_FALSE(handled);
    EXPECT_EQ(value, "");
    asked.push_back(name);
    if (name == "Computed") {
      value = "c";
      handled = true;
    } else if (name == "Blank") {
      handled = true;  // answers with an empty value
    } else {
      value = "ignored";  // not handled: the list's own pairs decide
    }
  };
  // The set hook can refuse a write by setting handled, or leave handled false and change the
  // value that gets stored.
  list.EditHooks().OnSetValue = [](const TNameValueList*, const std::string& name, std::string& value,
                       bool& handled) {
    if (name == "ReadOnly") handled = true;
    if (name == "Upper") value = "REWRITTEN";
  };
  list.EditHooks().OnValueExists = [](const TNameValueList*, const std::string& name, bool& exists,
                          bool& handled) {
    if (name == "Virtual") {
      exists = true;
      handled = true;
    }
  };

  std::string value;
  EXPECT_TRUE(list.TryGetValue("Computed", value));
  EXPECT_EQ(value, "c");
  EXPECT_TRUE(list.TryGetValue("Blank", value));
  EXPECT_EQ(value, "");
  EXPECT_TRUE(list.TryGetValue("Stored", value));
  EXPECT_EQ(value, "s");
  // Missing is asked of the hook too; its "ignored" value is discarded and the output is cleared.
  EXPECT_FALSE(list.TryGetValue("Missing", value));
  EXPECT_EQ(value, "");
  // The hook was asked once per TryGetValue, in call order.
  EXPECT_EQ(asked, (std::vector<std::string>{"Computed", "Blank", "Stored", "Missing"}));

  list.SetValue("ReadOnly", "x");
  list.SetValue("Upper", "lower");
  // ReadOnly was never stored, and Upper holds the value the hook rewrote.
  EXPECT_EQ(PairsOf(list), (Pairs{{"Stored", "s"}, {"Upper", "REWRITTEN"}}));

  EXPECT_TRUE(list.ValueExists("Virtual"));
  EXPECT_TRUE(list.ValueExists("Stored"));
  // ReadOnly is not stored and the exists hook does not claim it, so it reads false.
  EXPECT_FALSE(list.ValueExists("ReadOnly"));

  // Indexed access and Clear never ask the hooks, and the hooks survive Clear.
  EXPECT_EQ(list.GetValueByIndex(0), "s");
  list.Clear();
  // Clear removed the pairs, yet the exists hook still answers for Virtual.
  EXPECT_TRUE(list.ValueExists("Virtual"));
}

// The hooks and the case rule are kept together but set apart: a list never hooked reads no
// hook, hooking it leaves its case rule alone, and switching the rule on and off again keeps
// the hooks.
TEST(NameValueList, HooksAndCaseRuleAreIndependent) {
  TNameValueList list;
  const TNameValueList& reader = list;
  // A list that was never hooked has all three hooks empty.
  EXPECT_FALSE(reader.Hooks().OnGetValue);
  EXPECT_FALSE(reader.Hooks().OnSetValue);
  EXPECT_FALSE(reader.Hooks().OnValueExists);
  list.SetCaseSensitive(false);
  EXPECT_FALSE(list.GetCaseSensitive());

  list.EditHooks().OnValueExists = [](const TNameValueList*, const std::string& name, bool& exists,
                                      bool& handled) {
    // One assignment sets exists and handled together to whether the name is Virtual.
    exists = handled = name == "Virtual";
  };
  EXPECT_FALSE(list.GetCaseSensitive());
  EXPECT_FALSE(reader.Hooks().OnGetValue);
  list.SetValue("City", "Oslo");
  list.SetValue("CITY", "Bergen");
  // Setting a hook kept the case rule off, so CITY replaced City's value.
  EXPECT_EQ(PairsOf(list), (Pairs{{"City", "Bergen"}}));

  list.SetCaseSensitive(true);
  list.SetCaseSensitive(false);
  EXPECT_FALSE(list.GetCaseSensitive());
  EXPECT_TRUE(list.ValueExists("Virtual"));
  // After the rule was turned on and off, the hook still answers for Virtual and city matches City
  // again.
  EXPECT_TRUE(list.ValueExists("city"));
}

TEST(NameValueList, AssignFromAnotherListCopiesPairsNotHooks) {
  TNameValueList source, dest;
  source.SetValue("a", "1");
  source.SetValue("b", "");
  source.EditHooks().OnGetValue = [](const TNameValueList*, const std::string&, std::string& value,
                         bool& handled) {
    value = "hooked";
    handled = true;
  };
  dest.SetValue("old", "x");
  // Assign replaced the old pair with copies of the source pairs, the empty value included. It
  // left dest without the source's hook, so GetValue reads the stored 1.
  dest.Assign(&source);
  EXPECT_EQ(PairsOf(dest), (Pairs{{"a", "1"}, {"b", ""}}));
  EXPECT_FALSE(dest.Hooks().OnGetValue);
  EXPECT_EQ(dest.GetValue("a"), "1");

  // Self-assignment keeps the pairs.
  dest.Assign(&dest);
  EXPECT_EQ(PairsOf(dest), (Pairs{{"a", "1"}, {"b", ""}}));
}

TEST(NameValueList, AssignFromStringListTakesTheFirstValueOfEachName) {
  TStringList lines;
  lines.SetText("a=1\na=2\nb\n=orphan\nc=3");
  TNameValueList list;
  list.Assign(&lines);
  // A line with no '=' (b) or with an empty name (=orphan) is dropped. The second a line becomes a
  // second pair holding 1, the first value found for a.
  EXPECT_EQ(PairsOf(list), (Pairs{{"a", "1"}, {"a", "1"}, {"c", "3"}}));
}

TEST(NameValueList, AssignToStringListDropsEmptyValues) {
  TNameValueList list;
  list.SetValue("x", "");
  list.SetValue("y", "2");
  TStringList lines;
  lines.Add("stale");
  lines.Assign(&list);
  // The stale line was replaced, and x, whose value is empty, left no line; Text ends each line
  // with CRLF.
  EXPECT_EQ(lines.Text(), "y=2\r\n");
}

TEST(NameValueList, OtherPairsAreConversionErrors) {
  TNameValueList list;
  list.SetValue("keep", "1");
  TItemList objects;
  EXPECT_EQ(ErrorOf([&] { list.Assign(&objects); }),
            "EConvertError: Cannot assign a TItemList to a TNameValueList");
  EXPECT_EQ(ErrorOf([&] { objects.Assign(&list); }),
            "EConvertError: Cannot assign a TNameValueList to a TItemList");
  EXPECT_EQ(ErrorOf([&] { list.Assign(nullptr); }),
            "EConvertError: Cannot assign a nil to a TNameValueList");
  // None of the failed Assigns changed the pairs.
  EXPECT_EQ(PairsOf(list), (Pairs{{"keep", "1"}}));
}

TEST_F(ObjectLists, KvrObjectListFreesWhatItDeletes) {
  {
    TkvrObjectList list;
    auto* a = new TItem(1);
    auto* b = new TItem(2);
    auto* c = new TItem(3);
    list.Add(a);
    list.Add(b);
    list.Add(c);
    list.Add(nullptr);
    list.Delete(0);  // frees a
    EXPECT_EQ(TItem::Live, 2);
    list.SetItem(0, b);  // the same item: kept
    EXPECT_EQ(TItem::Live, 2);
    list.SetItem(0, new TItem(4));  // frees b
    // The new item took b's place and b was freed, so the count stays 2: c and the new one.
    EXPECT_EQ(TItem::Live, 2);
    EXPECT_EQ(list.Extract(c), c);  // handed out alive
    list.Clear();
    // Clear freed the item at index 0 and passed over the null entry; only the extracted c
    // remains.
    EXPECT_EQ(TItem::Live, 1);
    EXPECT_EQ(c->Value, 3);
    delete c;
    list.Add(new TItem(5));
    // Remove frees the item it takes out, like Delete.
    list.Remove(list.Items(0));
    EXPECT_EQ(TItem::Live, 0);
    list.Add(new TItem(6));
  }
  // Destruction freed the last one; TearDown checks.
}

TEST_F(ObjectLists, ImmutableEmptyListRefusesEveryChange) {
  // Each call returns the same shared instance.
  TImmutableEmptyList* shared = SharedEmptyList();
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(SharedEmptyList(), shared);
  TItem item;
  const char* refused = "EListError: Attempted to change an immutable empty list";
  for (auto call : std::vector<std::function<void()>>{
           [&] { shared->Add(&item); }, [&] { shared->Add(nullptr); },
           [&] { shared->Insert(0, &item); }, [&] { shared->Insert(0, nullptr); }}) {
    // Every Add or Insert raises, null or not, and the count stays zero.
    EXPECT_EQ(ErrorOf(call), refused);
    EXPECT_EQ(shared->Count(), 0);
  }
  // SetItem fails on the index check instead, since an empty list has no index 0.
  EXPECT_EQ(ErrorOf([&] { shared->SetItem(0, &item); }),
            "EListError: List index out of bounds (0)");
  // Extract finds nothing and returns null; Clear and Pack do nothing and raise nothing.
  EXPECT_EQ(shared->Extract(&item), nullptr);
  shared->Clear();
  shared->Pack();
  EXPECT_EQ(shared->Count(), 0);
}

TEST_F(ObjectLists, PlainListRoutines) {
  TList list;
  auto* a = new TItem(1);
  auto* b = new TItem(2);
  for (TObject* p : std::vector<TObject*>{nullptr, a, nullptr, b}) list.Add(p);
  // PackList removes null entries and keeps the others in order.
  PackList(list);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0), a);
  EXPECT_EQ(list.Items(1), b);
  list.Add(nullptr);
  // ClearAndFreeObjects frees a and b, passes over the null and empties the list.
  ClearAndFreeObjects(list);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(TItem::Live, 0);
}
