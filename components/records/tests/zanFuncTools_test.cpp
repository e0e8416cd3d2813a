/*
 * Tests the list helpers that walk a TList through callbacks: a for-each walk, a match count and a
 * first-match search. Actions and predicates are built from lambdas or a member function, with or
 * without a data pointer passed through from the call. Each callback gets a TPointerElement whose
 * Item is the current object. The tests pin down visiting order, that a single element object is
 * reused for every item, that EAbort ends a walk silently while other exceptions escape, and that
 * the search stops at its first match.
 */
#include "components/records/zanFuncTools.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Gives each list item an int, so the tests can check which item a callback saw.
class TNumber : public TObject {
public:
  explicit TNumber(int value) : Value(value) {}
  int Value;
};

// Casts the element's Item back to TNumber, which only holds for lists built by Numbers.
int ValueOf(TPointerElement* e) { return static_cast<TNumber*>(e->Item)->Value; }

// Fills a plain list with numbers it owns itself.
class Numbers {
public:
  // FOwned keeps ownership through unique_ptr while List holds raw pointers, so the items live as
  // long as the Numbers object.
  explicit Numbers(std::vector<int> values) {
    for (int v : values) {
      FOwned.push_back(std::make_unique<TNumber>(v));
      List.Add(FOwned.back().get());
    }
  }
  TList List;

private:
  std::vector<std::unique_ptr<TNumber>> FOwned;
};

// Supplies a member function so the method-binding action can be tested.
class TCollector {
public:
  std::vector<int> Seen;
  void Visit(TPointerElement* e) { Seen.push_back(ValueOf(e)); }
};

}  // namespace

TEST(FuncTools, EmptyListCallsNothing) {
  TList empty;
  int calls = 0;
  auto action = MakePointerAction2([&](TPointerElement*, void*) { ++calls; });
  auto predicate = MakePointerPredicate([&](TPointerElement*) { return ++calls, true; });
  // ForEachListItem returns the list it was given. On an empty list no callback runs, and
  // FindFirstListMatch sets item to nullptr even though it started non-null.
  EXPECT_EQ(&ForEachListItem(empty, action, nullptr), &empty);
  EXPECT_EQ(CountListMatches(empty, predicate, nullptr), 0);
  TObject marker;
  TObject* item = &marker;
  EXPECT_FALSE(FindFirstListMatch(empty, predicate, item, nullptr));
  EXPECT_EQ(item, nullptr);
  EXPECT_EQ(calls, 0);
}

TEST(FuncTools, ForEachVisitsInOrderWithOneElementAndTheData) {
  Numbers n({1, 2, 3});
  std::vector<TPointerElement*> elements;
  std::vector<int> seen;
  int data = 0;
  ForEachListItem(n.List, MakePointerAction2([&](TPointerElement* e, void* d) {
                    elements.push_back(e);
                    seen.push_back(ValueOf(e));
                    EXPECT_EQ(d, &data);
                  }),
                  &data);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  // The first and third calls get the same element pointer, so a callback cannot keep it as a
  // handle to one item.
  EXPECT_EQ(elements[0], elements[2]);

  TCollector collector;
  ForEachListItem(n.List, MakePointerActionMethod(&TCollector::Visit, &collector), &data);
  EXPECT_EQ(collector.Seen, (std::vector<int>{1, 2, 3}));
}

TEST(FuncTools, AnAbortEndsTheWalkQuietlyOtherErrorsPass) {
  Numbers n({1, 2, 3, 4, 5});
  std::vector<int> seen;
  auto aborting = MakePointerAction2([&](TPointerElement* e, void*) {
    seen.push_back(ValueOf(e));
    if (ValueOf(e) == 3) throw EAbort();
  });
  // EAbort thrown on 3 stops the walk before 4 and 5, and ForEachListItem swallows it.
  EXPECT_NO_THROW(ForEachListItem(n.List, aborting, nullptr));
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));

  auto failing = MakePointerAction2([](TPointerElement*, void*) { throw EConvertError("bad"); });
  EXPECT_THROW(ForEachListItem(n.List, failing, nullptr), EConvertError);
  auto failingTest = MakePointerPredicate([](TPointerElement*) -> bool { throw EListError("x"); });
  EXPECT_THROW(CountListMatches(n.List, failingTest, nullptr), EListError);
}

TEST(FuncTools, CountAndFindWithAndWithoutData) {
  Numbers n({4, 7, 10, 13});
  int limit = 8;
  auto above = MakePointerPredicate2(
      [](TPointerElement* e, void* d) { return ValueOf(e) > *static_cast<int*>(d); });
  // From 4, 7, 10 and 13 with limit 8, only 10 and 13 pass, so the count is 2 and the first match
  // is 10.
  EXPECT_EQ(CountListMatches(n.List, above, &limit), 2);
  TObject* item = nullptr;
  ASSERT_TRUE(FindFirstListMatch(n.List, above, item, &limit));
  EXPECT_EQ(static_cast<TNumber*>(item)->Value, 10);

  // A one-argument predicate never sees the walk's data.
  int evaluated = 0;
  auto odd = MakePointerPredicate([&](TPointerElement* e) { return ++evaluated, ValueOf(e) % 2; });
  ASSERT_TRUE(FindFirstListMatch(n.List, odd, item, &limit));
  EXPECT_EQ(static_cast<TNumber*>(item)->Value, 7);
  // Only 4 and 7 were tested before the search stopped.
  EXPECT_EQ(evaluated, 2);  // the search stops at the first match
  EXPECT_EQ(CountListMatches(n.List, odd, nullptr), 2);
  limit = 100;
  // When nothing matches, item is reset to nullptr.
  EXPECT_FALSE(FindFirstListMatch(n.List, above, item, &limit));
  EXPECT_EQ(item, nullptr);
}
