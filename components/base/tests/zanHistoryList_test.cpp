/*
 * Tests keeping a string list in a registry key as a Count value plus Item0, Item1 and so on,
 * trimmed to a maximum on save, and moving a recent entry to the top of the list. Load clears the
 * list first, reads only Count items, skips missing ones and does not create the key. Stale items
 * beyond Count survive a shorter save but are never loaded.
 */
#include "components/base/settings/zanHistoryList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classes.h"
#include "platform/registry.h"

namespace {

// The fixture deletes this key before and after each test.
const std::string kKey = "Software\\Velmora Technologies\\Tests\\History Lists\\Find";

// Copied into a vector so EXPECT_EQ can compare whole lists and print them.
std::vector<std::string> Items(const TStringList& list) {
  std::vector<std::string> items;
  for (int i = 0; i < list.Count(); ++i) items.push_back(list.Strings(i));
  return items;
}

class HistoryListKey : public ::testing::Test {
protected:
  void SetUp() override { reg.DeleteKey("\\" + kKey); }
  void TearDown() override { reg.DeleteKey("\\" + kKey); }
  TRegistry reg;
};

}  // namespace

TEST_F(HistoryListKey, ShorterSaveLeavesOldItemsThatLoadIgnores) {
  TStringList five;
  for (const char* s : {"e0", "e1", "e2", "e3", "e4"}) five.Add(s);
  SaveHistoryList(kKey, five, 10);
  TStringList three;
  for (const char* s : {"n0", "n1", "n2"}) three.Add(s);
  SaveHistoryList(kKey, three, 10);

  // The shorter save rewrites Count and Item0 to Item2 but leaves Item3 and Item4 behind.
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\" + kKey));
  EXPECT_EQ(reg.ReadInteger("Count"), 3);
  EXPECT_EQ(reg.ReadString("Item3"), "e3");
  EXPECT_EQ(reg.ReadString("Item4"), "e4");

  TStringList back;
  back.Add("stale");
  LoadHistoryList(kKey, back);
  EXPECT_EQ(Items(back), std::vector<std::string>({"n0", "n1", "n2"}));
}

TEST_F(HistoryListKey, SaveKeepsAtMostTheMaximum) {
  TStringList list;
  for (const char* s : {"a", "b", "c", "d"}) list.Add(s);
  SaveHistoryList(kKey, list, 2);
  TStringList back;
  LoadHistoryList(kKey, back);
  EXPECT_EQ(Items(back), std::vector<std::string>({"a", "b"}));
}

TEST_F(HistoryListKey, MissingKeyLoadsEmptyAndIsNotCreated) {
  TStringList list;
  list.Add("stale");
  LoadHistoryList(kKey, list);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(reg.KeyExists("\\" + kKey));
}

TEST_F(HistoryListKey, MissingItemIsSkipped) {
  ASSERT_TRUE(reg.OpenKey("\\" + kKey, true));
  reg.WriteInteger("Count", 4);
  reg.WriteString("Item0", "zero");
  reg.WriteString("Item1", "one");
  reg.WriteString("Item3", "three");
  TStringList list;
  LoadHistoryList(kKey, list);
  EXPECT_EQ(Items(list), std::vector<std::string>({"zero", "one", "three"}));
}

TEST(HistoryList, PromoteAtTheLimitDropsTheLastEntry) {
  TStringList list;
  for (int i = 0; i < 10; ++i) list.Add("t" + std::to_string(i));
  // At the limit of 10 the new entry goes first and t9 drops off; true reports that the list
  // changed.
  EXPECT_TRUE(PromoteHistoryItem("new", list, 10));
  EXPECT_EQ(list.Count(), 10);
  EXPECT_EQ(list.Strings(0), "new");
  EXPECT_EQ(list.Strings(9), "t8");
  // The list's comparison treats "NEW" as equal to the "new" already first, so nothing changes and
  // the call returns false.
  EXPECT_FALSE(PromoteHistoryItem("NEW", list, 10));  // already first, by the list's comparison
}
