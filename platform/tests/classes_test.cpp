/*
 * Tests the class library's core types. TPersistent::Assign falls back to the source's AssignTo,
 * and ClassName gives bare names. TList sends notifications, reorders and raises index errors.
 * TStringList searches, handles name=value lines, text, comma text, sorting and duplicates, and
 * TComponent frees what it owns. Failures are compared as the text testsupport::Raised gives,
 * which the expected values show as the exception class, a colon and the message.
 */
#include "platform/classes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/support/raised.h"

namespace {

// Copies only from another TAlpha. Any other source goes to the base Assign, which the AssignPairs
// cases show trying the source's AssignTo before raising.
class TAlpha : public TPersistent {
public:
  int Value = 0;
  void Assign(const TPersistent* Source) override {
    if (auto* a = dynamic_cast<const TAlpha*>(Source)) {
      Value = a->Value;
      return;
    }
    TPersistent::Assign(Source);
  }
};

// Knows how to copy itself into a TAlpha, but not from one.
class TBeta : public TPersistent {
public:
  int Value = 0;

protected:
  // Multiplies by 10 so the test can tell this path from a direct copy: a Value of 4 arrives as
  // 40.
  void AssignTo(TPersistent* Dest) const override {
    if (auto* a = dynamic_cast<TAlpha*>(Dest)) {
      a->Value = Value * 10;
      return;
    }
    // Any destination other than TAlpha raises through the base.
    TPersistent::AssignTo(Dest);
  }
};

namespace inner {
// Placed in a nested namespace so the test can check that ClassName drops the namespace.
class TGamma : public TPersistent {};
}  // namespace inner

// Records the notifications a list sends.
class TRecordingList : public TList {
public:
  std::vector<std::pair<TObject*, TListNotification>> Log;

protected:
  // Records each call instead of acting on it, so the test can compare the exact sequence.
  void Notify(TObject* Item, TListNotification Action) override { Log.push_back({Item, Action}); }
};

// Runs f and returns the text of what it raised.
std::string ErrorOf(const std::function<void()>& f) { return testsupport::Raised(f); }

}  // namespace

TEST(Persistent, ClassNameIsTheBareClassName) {
  TAlpha a;
  inner::TGamma g;
  TList list;
  EXPECT_EQ(a.ClassName(), "TAlpha");
  EXPECT_EQ(g.ClassName(), "TGamma");
  EXPECT_EQ(list.ClassName(), "TList");
}

TEST(Persistent, AssignPairs) {
  TAlpha a, a2;
  TBeta b;
  inner::TGamma g;
  a2.Value = 3;
  b.Value = 4;

  a.Assign(&a2);  // the destination knows the source
  EXPECT_EQ(a.Value, 3);
  a.Assign(&b);  // the source knows the destination
  EXPECT_EQ(a.Value, 40);

  // Each message names the source and then the destination, and a null source is called nil.
  struct Case {
    TPersistent* dest;
    const TPersistent* source;
    const char* error;
  } cases[] = {
      {&b, &a, "EConvertError: Cannot assign a TAlpha to a TBeta"},
      {&a, &g, "EConvertError: Cannot assign a TGamma to a TAlpha"},
      {&g, &b, "EConvertError: Cannot assign a TBeta to a TGamma"},
      {&a, nullptr, "EConvertError: Cannot assign a nil to a TAlpha"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ErrorOf([&] { c.dest->Assign(c.source); }), c.error);
  // The failed assigns left the value from the last successful one.
  EXPECT_EQ(a.Value, 40);
}

// Traced: adding null sends nothing, and replacing a with c sends a deleted then c added. Setting
// the same item again sends nothing, and Extract sends extracted instead of deleted. Deleting the
// null entry sends nothing, and Clear sends deleted for the c that remains.
TEST(List, NotifiesNonNullItemsAsTheOldLibraryDid) {
  TObject a, b, c;
  TRecordingList list;
  list.Add(&a);
  list.Add(nullptr);
  list.Insert(0, &b);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Items(0), &b);
  list.SetItem(1, &c);  // replaces a
  list.SetItem(1, &c);  // same item: nothing happens
  EXPECT_EQ(list.Extract(&b), &b);
  EXPECT_EQ(list.Extract(&b), nullptr);
  list.Delete(1);  // the null entry
  list.Clear();
  using L = std::vector<std::pair<TObject*, TListNotification>>;
  EXPECT_EQ(list.Log, (L{{&a, lnAdded}, {&b, lnAdded}, {&a, lnDeleted}, {&c, lnAdded},
                         {&b, lnExtracted}, {&c, lnDeleted}}));
  EXPECT_EQ(list.Count(), 0);
}

TEST(List, ReordersAndSearches) {
  TObject o[4];
  TList list;
  for (TObject& x : o) list.Add(&x);
  list.Move(0, 3);  // 1 2 3 0
  list.Exchange(0, 1);  // 2 1 3 0
  list.Move(3, 1);  // 2 0 1 3
  std::vector<int> order;
  for (int i = 0; i < list.Count(); ++i) order.push_back(static_cast<int>(list.Items(i) - o));
  EXPECT_EQ(order, (std::vector<int>{2, 0, 1, 3}));
  EXPECT_EQ(list.IndexOf(&o[1]), 2);
  // Remove returns the index the item had, then -1 once it is gone.
  EXPECT_EQ(list.Remove(&o[1]), 2);
  EXPECT_EQ(list.IndexOf(&o[1]), -1);
  EXPECT_EQ(list.Remove(&o[1]), -1);
  list.Insert(1, nullptr);
  list.Add(nullptr);
  // Before Pack the list is 2, null, 0, 3, null; dropping the nulls leaves three items from o[2]
  // to o[3].
  list.Pack();
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.First(), &o[2]);
  EXPECT_EQ(list.Last(), &o[3]);
}

TEST(List, BadIndexesRaiseTheIndexError) {
  TObject a;
  TList list;
  list.Add(&a);
  struct Case {
    std::function<void()> call;
    const char* error;
  } cases[] = {
      {[&] { list.Items(1); }, "List index out of bounds (1)"},
      {[&] { list.Items(-1); }, "List index out of bounds (-1)"},
      {[&] { list.Delete(5); }, "List index out of bounds (5)"},
      {[&] { list.Insert(2, &a); }, "List index out of bounds (2)"},
      {[&] { list.SetItem(1, &a); }, "List index out of bounds (1)"},
      {[&] { list.Exchange(0, 1); }, "List index out of bounds (1)"},
      {[&] { list.Move(1, 0); }, "List index out of bounds (1)"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.call), std::string("EListError: ") + c.error);
  // None of the failed calls changed the list.
  EXPECT_EQ(list.Count(), 1);
  list.Insert(1, nullptr);  // inserting at Count appends
  EXPECT_EQ(list.Count(), 2);
}

TEST(StringList, FindsIgnoringAsciiCaseUnlessCaseSensitive) {
  TStringList list;
  list.Add("Alpha");
  list.Add("b\xC9ta");
  EXPECT_EQ(list.IndexOf("ALPHA"), 0);
  EXPECT_EQ(list.IndexOf("B\xC9TA"), 1);
  EXPECT_EQ(list.IndexOf("b\xE9ta"), -1);  // only ASCII letters change case
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf("ALPHA"), -1);
  EXPECT_EQ(list.IndexOf("Alpha"), 0);
}

TEST(StringList, NamesAndValues) {
  TStringList list;
  // Lines break at CRLF, LF or a lone CR, giving five lines. A name runs to the first "=", so
  // "2=3" stays whole as a value, and a line without "=" has empty name and value.
  list.SetText("a=1\r\nB=2=3\nplain\r=x\rA=4");
  ASSERT_EQ(list.Count(), 5);
  struct Case {
    int index;
    const char* name;
    const char* value;
  } cases[] = {{0, "a", "1"}, {1, "B", "2=3"}, {2, "", ""}, {3, "", "x"}, {4, "A", "4"}};
  for (const Case& c : cases) {
    EXPECT_EQ(list.Names(c.index), c.name) << c.index;
    EXPECT_EQ(list.ValueFromIndex(c.index), c.value) << c.index;
  }
  EXPECT_EQ(list.Values("A"), "1");  // the first line of the name
  // Name lookup ignores case.
  EXPECT_EQ(list.Values("b"), "2=3");
  EXPECT_EQ(list.Values("plain"), "");
  EXPECT_EQ(list.IndexOfName("plain"), -1);

  list.SetValues("b", "9");  // replaces the line in its place, with the name as given
  list.SetValues("c", "5");  // appends
  list.SetValues("a", "");  // deletes the first "a" line
  list.SetValues("zz", "");  // nothing to delete
  // "b=9" took the place of "B=2=3", "a=1" was deleted, "c=5" was appended, and Text ends every
  // line with CRLF.
  EXPECT_EQ(list.Text(), "b=9\r\nplain\r\n=x\r\nA=4\r\nc=5\r\n");
}

TEST(StringList, TextRoundTripsAndKeepsEmptyLines) {
  TStringList list;
  // The final CRLF ends the last line instead of adding an empty one, while the empty line inside
  // survives.
  list.SetText("one\r\n\r\ntwo\r\n");
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Strings(1), "");
  EXPECT_EQ(list.Text(), "one\r\n\r\ntwo\r\n");
  list.SetText("");
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Text(), "");
}

TEST(StringList, CommaText) {
  struct Case {
    const char* text;
    std::vector<std::string> items;
    const char* rendered;
  } cases[] = {
      {"a,b,c", {"a", "b", "c"}, "a,b,c"},
      {"a b", {"a", "b"}, "a,b"},
      {"\"a b\",\"x,y\",\"q\"\"q\"", {"a b", "x,y", "q\"q"}, "\"a b\",\"x,y\",\"q\"\"q\""},
      {"  a ,  b  ", {"a", "b"}, "a,b"},
      {"a,", {"a", ""}, "a,"},
      {"a,,b", {"a", "", "b"}, "a,,b"},
      {"\"\"", {""}, "\"\""},
      {"\"open", {"open"}, "open"},
      {"", {}, ""},
  };
  for (const Case& c : cases) {
    TStringList list;
    list.SetCommaText(c.text);
    std::vector<std::string> items;
    for (int i = 0; i < list.Count(); ++i) items.push_back(list.Strings(i));
    EXPECT_EQ(items, c.items) << c.text;
    EXPECT_EQ(list.CommaText(), c.rendered) << c.text;
  }
}

TEST(StringList, SortedListKeepsOrderAndAppliesDuplicates) {
  TStringList list;
  list.SetSorted(true);
  for (const char* s : {"pear", "Apple", "fig", "apple"}) list.Add(s);
  // Sorting and duplicate tests ignore case, and the default drops a duplicate silently.
  EXPECT_EQ(list.CommaText(), "Apple,fig,pear");  // "apple" is a duplicate, ignored
  EXPECT_EQ(list.IndexOf("PEAR"), 2);
  int index = -1;
  EXPECT_FALSE(list.Find("grape", index));
  // Find fails but gives the insertion point: "grape" belongs between fig and pear, at 2.
  EXPECT_EQ(index, 2);

  list.SetDuplicates(dupError);
  EXPECT_EQ(ErrorOf([&] { list.Add("FIG"); }),
            "EListError: String list does not allow duplicates");
  list.SetDuplicates(dupAccept);
  list.Add("FIG");
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(ErrorOf([&] { list.Insert(0, "x"); }),
            "EListError: Operation not allowed on sorted list");

  TStringList unsorted, sorted;
  unsorted.SetCommaText("b,a,B,c");
  sorted.SetSorted(true);
  // Assigning into a sorted list sorts the strings and drops "B" as a duplicate of "b".
  sorted.Assign(&unsorted);
  EXPECT_EQ(sorted.CommaText(), "a,b,c");
}

TEST(StringList, AssignCopiesStringsAndObjects) {
  TObject a;
  TStringList source, dest;
  source.AddObject("x", &a);
  source.Add("y");
  dest.Add("old");
  // The old line is replaced, and the object pointers come along with the strings.
  dest.Assign(&source);
  ASSERT_EQ(dest.Count(), 2);
  EXPECT_EQ(dest.Objects(0), &a);
  EXPECT_EQ(dest.Strings(1), "y");
  // Assigning a list to itself keeps its items instead of clearing them first.
  dest.Assign(&dest);
  EXPECT_EQ(dest.Count(), 2);
  TAlpha alpha;
  // Neither class can convert the other, so both directions raise.
  EXPECT_EQ(ErrorOf([&] { dest.Assign(&alpha); }),
            "EConvertError: Cannot assign a TAlpha to a TStringList");
  EXPECT_EQ(ErrorOf([&] { alpha.Assign(&dest); }),
            "EConvertError: Cannot assign a TStringList to a TAlpha");
}

// A component that writes its name into a shared log when it is freed.
class TLoggedComponent : public TComponent {
public:
  TLoggedComponent(TComponent* owner, std::string name, std::vector<std::string>& log)
      : TComponent(owner), Log(log) {
    SetName(name);
  }
  // Logs in its own body, which runs before the base destructor frees the owned components.
  ~TLoggedComponent() override { Log.push_back(Name()); }
  std::vector<std::string>& Log;
};

TEST(Component, OwnerFreesItsComponentsLastMadeFirst) {
  std::vector<std::string> log;
  auto* owner = new TLoggedComponent(nullptr, "owner", log);
  auto* a = new TLoggedComponent(owner, "a", log);
  new TLoggedComponent(owner, "b", log);
  new TLoggedComponent(a, "a1", log);
  EXPECT_EQ(owner->Owner(), nullptr);
  EXPECT_EQ(a->Owner(), owner);
  ASSERT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(owner->Components(0), a);
  EXPECT_EQ(owner->Components(1)->Name(), "b");
  EXPECT_EQ(a->ComponentCount(), 1);
  delete owner;
  // Each destructor's own body runs before the components it owns go.
  EXPECT_EQ(log, (std::vector<std::string>{"owner", "b", "a", "a1"}));
}

TEST(Component, ComponentFreedFirstLeavesItsOwner) {
  std::vector<std::string> log;
  {
    TLoggedComponent owner(nullptr, "owner", log);
    auto* a = new TLoggedComponent(&owner, "a", log);
    auto* b = new TLoggedComponent(&owner, "b", log);
    new TLoggedComponent(&owner, "c", log);
    // Freeing b removes it from its owner's list, so the owner will not free it again.
    delete b;
    ASSERT_EQ(owner.ComponentCount(), 2);
    EXPECT_EQ(owner.Components(0), a);
    EXPECT_EQ(owner.Components(1)->Name(), "c");
    // One owned by nobody stays with its maker when the other component goes.
    TLoggedComponent alone(nullptr, "alone", log);
    EXPECT_EQ(owner.ComponentCount(), 2);
  }
  // At scope end, alone goes first as the later local, then owner logs and frees c before a.
  EXPECT_EQ(log, (std::vector<std::string>{"b", "alone", "owner", "c", "a"}));
}

TEST(Component, BadIndexRaisesTheIndexError) {
  TComponent owner;
  new TComponent(&owner);
  EXPECT_EQ(ErrorOf([&] { owner.Components(1); }), "EListError: List index out of bounds (1)");
  EXPECT_EQ(ErrorOf([&] { owner.Components(-1); }), "EListError: List index out of bounds (-1)");
  // The index error and ClassName come from the same machinery as for TList.
  EXPECT_EQ(owner.ClassName(), "TComponent");
}
