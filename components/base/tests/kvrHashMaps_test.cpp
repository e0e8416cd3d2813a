#include "components/base/containers/kvrHashMaps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Counts live instances so a test sees which values a map freed.
class TCounted : public TObject {
public:
  static int Live;
  TCounted() { ++Live; }
  ~TCounted() override { --Live; }
};
int TCounted::Live = 0;

class ObjectMaps : public ::testing::Test {
protected:
  void SetUp() override { TCounted::Live = 0; }
  void TearDown() override { EXPECT_EQ(TCounted::Live, 0) << "values leaked"; }
};

std::vector<std::string> KeysInIterationOrder(TStringToStringHash& map) {
  std::vector<std::string> keys;
  std::string key, value;
  map.ResetIteration();
  while (map.NextPair(key, value)) keys.push_back(key);
  return keys;
}

}  // namespace

TEST(HashBuckets, OneAtATimeModuloTheBucketCount) {
  THash map;
  struct Case {
    std::string key;
    int bucket;
  } cases[] = {
      {"a", static_cast<int>(0xCA2E9442u % 147)},  // the published value of the hash
      {"The quick brown fox jumps over the lazy dog", static_cast<int>(0x519E91F5u % 147)},
      {"", 0},
      {"City", 108},
      {"city", 38},
      {"Title", 68},
      {"Country", 68},
  };
  for (const Case& c : cases) EXPECT_EQ(map.BucketOf(c.key), c.bucket) << c.key;

  // Integers and references over the four bytes of their value, low byte first.
  struct IntCase {
    int32_t key;
    int bucket;
  } ints[] = {{0, 0}, {1, 100}, {-1, 141}, {147, 146}, {1000, 145}, {2147483647, 109}};
  for (const IntCase& c : ints) {
    EXPECT_EQ(map.BucketOf(c.key), c.bucket) << c.key;
    EXPECT_EQ(map.BucketOf(reinterpret_cast<const void*>(static_cast<uintptr_t>(
                  static_cast<uint32_t>(c.key)))),
              c.bucket)
        << c.key;
  }
  EXPECT_EQ(THash(10).BucketOf("a"), static_cast<int>(0xCA2E9442u % 10));
}

TEST(HashBuckets, BucketCountDefaultsTo147) {
  for (int count : {0, -5}) {
    EXPECT_EQ(THash(count).BucketCount(), 147);
    EXPECT_EQ(THashTable(count).BucketCount(), 147);
  }
  EXPECT_EQ(THash().BucketCount(), 147);
  EXPECT_EQ(TStringToStringHash(3).BucketCount(), 3);
  EXPECT_EQ(TStringHashTable().BucketCount(), 147);
}

TEST(HashBuckets, TableBucketIsTheSumOfTheBytes) {
  THashTable table(147);
  EXPECT_EQ(table.BucketOf("City"), (67 + 105 + 116 + 121) % 147);
  EXPECT_EQ(table.BucketOf("city"), 0);  // 441 = 3 * 147
  EXPECT_EQ(table.BucketOf(""), 0);
  EXPECT_EQ(table.BucketOf("\xFF"), 255 % 147);  // bytes count unsigned
}

TEST(StringToStringHash, IteratesByBucketThenNewestFirst) {
  TStringToStringHash map;
  const char* keys[] = {"City", "city", "State", "Zip", "Country", "Phone",
                        "Fax",  "Email", "",     "Title", "Company"};
  for (const char* key : keys) map.SetValue(key, std::string("v") + key);
  EXPECT_EQ(map.Count(), 11);
  EXPECT_EQ(KeysInIterationOrder(map),
            (std::vector<std::string>{"", "Phone", "city", "Title", "Country", "Email", "Company",
                                      "State", "Zip", "Fax", "City"}));
  EXPECT_EQ(map.GetValue(""), "v");
  // Keys that differ only in case are different keys.
  EXPECT_EQ(map.GetValue("CITY"), "");
  EXPECT_EQ(map.GetValue("city"), "vcity");

  // After the end the walk stays at the end until it is reset.
  std::string key, value;
  EXPECT_FALSE(map.NextPair(key, value));
  map.ResetIteration();
  ASSERT_TRUE(map.NextPair(key, value));
  EXPECT_EQ(key, "");
  EXPECT_EQ(value, "v");
}

TEST(StringToStringHash, EmptyValuesInsertNothingButReplace) {
  TStringToStringHash map;
  map.SetValue("a", "");
  EXPECT_EQ(map.Count(), 0);
  EXPECT_FALSE(map.ContainsKey("a"));
  map.SetValue("a", "1");
  map.SetValue("a", "");
  EXPECT_EQ(map.Count(), 1);
  EXPECT_TRUE(map.ContainsKey("a"));
  EXPECT_EQ(map.GetValue("a"), "");
  map.Clear();
  EXPECT_EQ(map.Count(), 0);
  EXPECT_FALSE(map.ContainsKey("a"));
  EXPECT_EQ(KeysInIterationOrder(map), std::vector<std::string>{});
}

TEST(StringToStringHash, OneBucketWalkReturnsEveryKeyNewestFirst) {
  TStringToStringHash map(1);
  for (const char* key : {"x", "y", "z"}) map.SetValue(key, "1");
  EXPECT_EQ(KeysInIterationOrder(map), (std::vector<std::string>{"z", "y", "x"}));
}

TEST(StringToStringHash, NodesAddedDuringAWalkBehindItAreNotVisited) {
  TStringToStringHash map;
  map.SetValue("City", "1");   // bucket 108
  map.SetValue("Phone", "1");  // bucket 36
  map.ResetIteration();
  std::string key, value;
  ASSERT_TRUE(map.NextPair(key, value));
  EXPECT_EQ(key, "Phone");
  map.SetValue("", "1");      // bucket 0: already passed
  map.SetValue("Title", "1");  // bucket 68: still ahead
  std::vector<std::string> rest;
  while (map.NextPair(key, value)) rest.push_back(key);
  EXPECT_EQ(rest, (std::vector<std::string>{"Title", "City"}));
}

TEST(StringToIntHash, ZeroIsTheEmptyValue) {
  TStringToIntHash map;
  map.SetValue("n", 0);
  EXPECT_EQ(map.Count(), 0);
  EXPECT_EQ(map.GetValue("n"), 0);
  map.SetValue("n", -3);
  EXPECT_EQ(map.GetValue("n"), -3);
  map.SetValue("n", 0);
  EXPECT_TRUE(map.ContainsKey("n"));
  EXPECT_EQ(map.GetValue("n"), 0);
  EXPECT_EQ(map.GetValue("N"), 0);
}

TEST(IntToStringHash, ReadsAndWrites) {
  TIntToStringHash map;
  map.SetValue(-1, "minus");
  map.SetValue(1000, "");
  map.SetValue(7, "seven");
  map.SetValue(7, "SEVEN");
  EXPECT_EQ(map.Count(), 2);
  EXPECT_EQ(map.GetValue(-1), "minus");
  EXPECT_EQ(map.GetValue(7), "SEVEN");
  EXPECT_EQ(map.GetValue(1000), "");
  EXPECT_EQ(map.FindNode(1000), nullptr);
  ASSERT_NE(map.FindNode(7), nullptr);
  EXPECT_EQ(map.FindNode(7)->Key, 7);
}

TEST(PointerHashes, StoreReferencesByIdentityAndFreeNothing) {
  int a = 1, b = 2;
  TPointerToPointerHash byPointer;
  byPointer.SetValue(&a, &b);
  byPointer.SetValue(&b, nullptr);  // missing key, empty value: nothing
  EXPECT_EQ(byPointer.GetValue(&a), &b);
  EXPECT_EQ(byPointer.GetValue(&b), nullptr);
  EXPECT_TRUE(byPointer.ContainsKey(&a));
  EXPECT_FALSE(byPointer.ContainsKey(&b));
  byPointer.SetValue(&a, nullptr);
  EXPECT_TRUE(byPointer.ContainsKey(&a));
  EXPECT_EQ(byPointer.Count(), 1);

  TIntToPointerHash byInt;
  byInt.SetValue(5, &a);
  EXPECT_EQ(byInt.GetValue(5), &a);
  EXPECT_EQ(byInt.GetValue(6), nullptr);

  TStringToPointerHash byString;
  byString.SetValue("k", &a);
  EXPECT_EQ(byString.GetValue("k"), &a);
  EXPECT_EQ(byString.GetValue("K"), nullptr);
}

TEST(StringToPointerHash, IteratorsWalkSideBySide) {
  int values[3];
  TStringToPointerHash map;
  map.SetValue("City", &values[0]);
  map.SetValue("Phone", &values[1]);
  map.SetValue("", &values[2]);
  auto first = map.CreateIterator();
  auto second = map.CreateIterator();
  std::string key;
  void* value = nullptr;
  ASSERT_TRUE(first->NextPair(key, value));
  EXPECT_EQ(key, "");
  EXPECT_EQ(value, &values[2]);
  ASSERT_TRUE(first->NextPair(key, value));
  EXPECT_EQ(key, "Phone");
  ASSERT_TRUE(second->NextPair(key, value));
  EXPECT_EQ(key, "");  // its own position
  ASSERT_TRUE(first->NextPair(key, value));
  EXPECT_EQ(key, "City");
  EXPECT_FALSE(first->NextPair(key, value));
  // The map's own iteration is untouched by the iterators.
  ASSERT_NE(map.NextNode(), nullptr);
}

TEST_F(ObjectMaps, ObjectMapsFreeReplacedAndClearedValues) {
  TStringToObjectHash map;
  auto* a = new TCounted;
  auto* b = new TCounted;
  map.SetValue("k", a);
  map.SetValue("k", a);  // the same object again: nothing freed
  EXPECT_EQ(TCounted::Live, 2);
  map.SetValue("k", b);  // frees a
  EXPECT_EQ(TCounted::Live, 1);
  EXPECT_EQ(map.GetObject("k"), b);
  map.SetValue("k", nullptr);  // frees b; the node stays with no value
  EXPECT_EQ(TCounted::Live, 0);
  EXPECT_TRUE(map.ContainsKey("k"));
  map.SetValue("x", nullptr);
  EXPECT_FALSE(map.ContainsKey("x"));

  map.SetValue("m", new TCounted);
  map.SetValue("n", new TCounted);
  EXPECT_EQ(TCounted::Live, 2);
  map.Clear();
  EXPECT_EQ(TCounted::Live, 0);
  EXPECT_EQ(map.Count(), 0);

  // Through the base class the override still owns the values.
  TStringToPointerHash& base = map;
  base.SetValue("p", static_cast<TObject*>(new TCounted));
  base.SetValue("p", static_cast<TObject*>(new TCounted));
  EXPECT_EQ(TCounted::Live, 1);
}

TEST_F(ObjectMaps, IntAndPointerObjectMapsOwnTheirValues) {
  int key = 0;
  {
    TIntToObjectHash byInt;
    TPointerToObjectHash byPointer;
    byInt.SetValue(1, new TCounted);
    byInt.SetValue(1, new TCounted);
    byPointer.SetValue(&key, new TCounted);
    byPointer.SetValue(&key, new TCounted);
    EXPECT_EQ(TCounted::Live, 2);
    EXPECT_NE(byInt.GetObject(1), nullptr);
    EXPECT_NE(byPointer.GetObject(&key), nullptr);
  }
  // Destruction freed the rest; TearDown checks.
}

TEST(HashTable, ALongChainIsFreedWithoutRecursion) {
  THashTable table(1);
  for (int i = 0; i < 500000; ++i) table.AddNode("k", std::make_unique<TGenericStringHashNode>(""));
  table.Clear();
  EXPECT_EQ(table.FindNode("k"), nullptr);
}

namespace {
class TNamed : public TStringHashNode {
public:
  explicit TNamed(int id) : Id(id) {}
  int Id;
};
}  // namespace

TEST(HashTable, KeepsDuplicatesAndFindsTheNewest) {
  TStringHashTable table;
  table.AddNode("dup", std::make_unique<TNamed>(1));
  table.AddNode("dup", std::make_unique<TNamed>(2));
  table.AddNode("Dup", std::make_unique<TNamed>(3));
  auto* found = static_cast<TNamed*>(table.FindNode("dup"));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Id, 2);
  EXPECT_EQ(found->Key, "dup");
  EXPECT_EQ(static_cast<TNamed*>(table.FindNode("Dup"))->Id, 3);
  EXPECT_EQ(table.FindNode("DUP"), nullptr);

  // By bucket of the byte sum, newest first: "" and "city" in bucket 0 (441 = 3 * 147),
  // "Dup" in bucket 3 (297), both "dup" in bucket 35 (329).
  table.AddNode("city", std::make_unique<TNamed>(4));
  table.AddNode("", std::make_unique<TNamed>(5));
  std::vector<int> ids;
  table.ResetIteration();
  while (TStringHashNode* node = table.NextNode()) ids.push_back(static_cast<TNamed*>(node)->Id);
  EXPECT_EQ(ids, (std::vector<int>{5, 4, 3, 2, 1}));

  table.Clear();
  EXPECT_EQ(table.FindNode("dup"), nullptr);
  table.ResetIteration();
  EXPECT_EQ(table.NextNode(), nullptr);
}

TEST(HashTable, GenericStringNodeCarriesAValue) {
  THashTable table(147);
  table.AddNode("k", std::make_unique<TGenericStringHashNode>("v"));
  auto* node = static_cast<TGenericStringHashNode*>(table.FindNode("k"));
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->Value, "v");
}
