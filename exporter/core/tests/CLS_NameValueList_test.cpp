/*
 * Tests TNameValueList, an ordered list of names in which each name may carry a value node or
 * none, along with the helper MoveNameValueEntry. Dump and NewList turn lists to and from a
 * compact text form, so each case can state its before and after on one line. The tests cover
 * lookup with and without case sensitivity, how SetValue keeps an entry's place and spelling, and
 * lookups on names that became equal once case folding was switched on. They also cover index
 * errors and moving an entry between lists.
 */
#include "exporter/core/CLS_NameValueList.h"

#include <gtest/gtest.h>

#include <string>

namespace XELT {
namespace {

// The list as "name=value|name=value", a name without a node written as "name".
std::string Dump(TNameValueList& list) {
  std::string s;
  for (int i = 0; i < list.Count(); i++) {
    if (i) s += '|';
    s += list.GetNameByIndex(i);
    // Node is null for a name with no value, which Dump writes without an equals sign.
    if (list.Node(i)) s += "=" + list.Node(i)->Value;
  }
  return s;
}

// Parses the Dump form back: items split on bars, each item splits at its first equals sign, and
// an item without one is set with an empty value, which leaves the name without a node.
TInterfaceRef<TNameValueList> NewList(const char* dump = "") {
  TInterfaceRef<TNameValueList> list(new TNameValueList());
  std::string s = dump;
  while (!s.empty()) {
    const size_t bar = s.find('|');
    const std::string item = s.substr(0, bar);
    const size_t eq = item.find('=');
    list->SetValue(item.substr(0, eq), eq == std::string::npos ? "" : item.substr(eq + 1));
    s = bar == std::string::npos ? "" : s.substr(bar + 1);
  }
  return list;
}

TEST(NameValueList, CaseRules) {
  struct Case {
    bool caseSensitive;
    const char* name;
    const char* value;
    bool exists;
    int index;
  };
  // The list holds "Home Phone=555" and, in another case, "fax=" (a name without a value).
  const Case cases[] = {
      {false, "Home Phone", "555", true, 0}, {false, "HOME PHONE", "555", true, 0},
      {false, "home phone", "555", true, 0}, {false, "FAX", "", true, 1},
      {false, "Home", "", false, -1},        {true, "Home Phone", "555", true, 0},
      {true, "HOME PHONE", "", false, -1},   {true, "fax", "", true, 1},
      {true, "Fax", "", false, -1},
  };
  // A fresh list for each case lets the case-sensitivity setting differ from case to case.
  for (const Case& c : cases) {
    auto list = NewList("Home Phone=555|fax");
    list->Set_CaseSensitive(c.caseSensitive);
    SCOPED_TRACE(std::string(c.name) + (c.caseSensitive ? " (case-sensitive)" : ""));
    // GetValue gives empty text both for a missing name and for a name without a value, so only
    // ValueExists and IndexOfName tell "Home" (absent, -1) from "FAX" (present, index 1). Matching
    // is on the whole name, never on a prefix.
    EXPECT_EQ(list->GetValue(c.name), c.value);
    EXPECT_EQ(list->ValueExists(c.name), c.exists);
    EXPECT_EQ(list->IndexOfName(c.name), c.index);
  }
  // Letters beyond ASCII fold too.
  auto list = NewList("\xC4rger=1");
  EXPECT_EQ(list->GetValue("\xE4RGER"), "1");
}

TEST(NameValueList, SetValueKeepsNamesAndPositions) {
  struct Case {
    const char* before;
    bool caseSensitive;
    const char* name;
    const char* value;
    const char* after;
  };
  const Case cases[] = {
      {"", false, "A", "", "A"},                 // an empty value still adds the name
      {"A=1|B=2", false, "a", "9", "A=9|B=2"},   // the name keeps its place and its spelling
      {"A=1|B=2", false, "A", "", "A|B=2"},      // the value goes, the name stays
      {"A|B=2", false, "A", "", "A|B=2"},
      {"A|B=2", false, "A", "3", "A=3|B=2"},
      {"A=1", true, "a", "2", "A=1|a=2"},        // told apart while case-sensitive
  };
  for (const Case& c : cases) {
    auto list = NewList(c.before);
    list->Set_CaseSensitive(c.caseSensitive);
    list->SetValue(c.name, c.value);
    EXPECT_EQ(Dump(*list), c.after) << c.before << " + " << c.name << "=" << c.value;
  }
}

// Tag and TAG are distinct while case-sensitive. Once folding is on, both match "tag" and each
// lookup takes the first, so SetValue changes Tag to 3 and RemoveValue then removes Tag, leaving
// TAG=2.
TEST(NameValueList, LookupsFindTheFirstOfNamesThatBecameEqual) {
  auto list = NewList();
  list->Set_CaseSensitive(true);
  list->SetValue("Tag", "1");
  list->SetValue("TAG", "2");
  list->Set_CaseSensitive(false);
  EXPECT_EQ(list->Get_Count(), 2);
  EXPECT_EQ(list->GetValue("tag"), "1");
  list->SetValue("tag", "3");
  list->RemoveValue("TaG");
  EXPECT_EQ(Dump(*list), "TAG=2");
}

TEST(NameValueList, RemoveAndIndexErrors) {
  auto list = NewList("A=1|B");
  // Removing an absent name is silently ignored; removing "b" drops the nodeless B through a
  // case-blind match.
  list->RemoveValue("C");
  EXPECT_EQ(Dump(*list), "A=1|B");
  list->RemoveValue("b");
  EXPECT_EQ(Dump(*list), "A=1");
  EXPECT_EQ(list->GetValueByIndex(0), "1");
  // Both one past the end and -1 throw EListError with the index in the message, and neither read
  // changes the list.
  for (int index : {1, -1}) {
    try {
      list->GetNameByIndex(index);
      ADD_FAILURE() << index;
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message, "List index out of bounds (" + std::to_string(index) + ")");
    }
    EXPECT_THROW(list->GetValueByIndex(index), EListError);
  }
  EXPECT_EQ(Dump(*list), "A=1");
}

TEST(NameValueList, MoveNameValueEntry) {
  struct Case {
    const char* source;
    int index;
    const char* newName;
    const char* target;
    bool moved;
    const char* sourceAfter;
    const char* targetAfter;
  };
  const Case cases[] = {
      {"A=1|B=2", 1, "Phone", "X=0", true, "A=1", "X=0|Phone=2"},
      {"A|B=2", 0, "Fax", "", true, "B=2", "Fax"},                     // no node, none made
      {"A=1|B=2", 0, "x", "X=0", false, "A=1|B=2", "X=0"},             // the target has the name
      {"A=1|B=2", 1, "X", "x", false, "A=1|B=2", "x"},                 // also when it has no value
  };
  // The move appends the source entry to the target under the new name unless the target already
  // has that name. Names are compared without case, as "x" against "X" shows, and in that case the
  // move returns false and neither list changes.
  for (const Case& c : cases) {
    auto source = NewList(c.source);
    auto target = NewList(c.target);
    // The node pointer is taken before the move, and is null for a nodeless entry, so the test can
    // check that the same node object lands in the target.
    TValueNode* node = source->Node(c.index);
    EXPECT_EQ(MoveNameValueEntry(source.Get(), c.index, c.newName, target.Get()), c.moved) << c.newName;
    EXPECT_EQ(Dump(*source), c.sourceAfter);
    EXPECT_EQ(Dump(*target), c.targetAfter);
    // The node itself changes owner.
    if (c.moved && node) {
      EXPECT_EQ(target->Node(target->Count() - 1), node);
    }
  }

  // Within one list the entry moves to the end under its new name.
  auto list = NewList("A=1|B=2");
  // Moving within one list removes the entry and appends it, so A=1 becomes C=1 after B=2.
  EXPECT_TRUE(MoveNameValueEntry(list.Get(), 0, "C", list.Get()));
  EXPECT_EQ(Dump(*list), "B=2|C=1");
  // Index 2 is past the end of the two-entry list; the throw leaves the list as it was.
  EXPECT_THROW(MoveNameValueEntry(list.Get(), 2, "D", list.Get()), EListError);
  EXPECT_EQ(Dump(*list), "B=2|C=1");
}

}  // namespace
}  // namespace XELT
