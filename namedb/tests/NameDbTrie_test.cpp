#include "namedb/NameDbTrie.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "namedb/NameDbWriter.h"

namespace {

// A tiny database written out by hand: keys "ab", "abc", "ad" and "c".
//   group 0 @0:  'a' (no key, children @12) | 'c' (key, record 2, last)
//   group 1 @12: 'b' (key, record 0, children @26) | 'd' (key, record 0, last)
//   group 2 @26: 'c' (key, record 1, last)         <- the very last node of the trie
const std::vector<uint8_t> kTiny = {
    3, 0,                                       // RecordCount
    1, 0, 0, 0, 40, 0,                          // record 0: A 1, B 0, C 40, D 0
    0, 0, 4, 0, 0, 35,                          // record 1: A 0, B 4, C 0, D 35
    0xff, 0xff, 16, 0, 54, 52,                  // record 2: A -1, B 16, C 54, D 52
    'a', 12, 0, 0, 0,                           // @0
    'c' | 0x80, 2, 0, 0, 0, 0, 0x80,            // @5
    'b' | 0x80, 0, 0, 26, 0, 0, 0,              // @12
    'd' | 0x80, 0, 0, 0, 0, 0, 0x80,            // @19
    'c' | 0x80, 1, 0, 0, 0, 0, 0x80,            // @26, ends at 33
};

const TNameRecord kR0{1, 0, 40, 0}, kR1{0, 4, 0, 35}, kR2{-1, 16, 54, 52};

TNameDbImage Open(const std::vector<uint8_t>& bytes) {
  TNameDbImage image;
  EXPECT_TRUE(OpenNameDbImage(bytes.data(), bytes.size(), image));
  return image;
}

bool Find(const TNameDbImage& image, const std::string& key, TNameRecord& r) {
  return FindNameDbKey(image, reinterpret_cast<const uint8_t*>(key.data()), key.size(), r);
}

TEST(NameDbTrie, TinyDatabase) {
  // A copy of exactly the image's size, so a read past its end would be a read past the block.
  const std::vector<uint8_t> bytes(kTiny);
  const TNameDbImage image = Open(bytes);
  ASSERT_EQ(image.RecordCount, 3);
  ASSERT_EQ(image.TrieSize, 33u);
  struct {
    const char* Key;
    bool Found;
    TNameRecord Record;
  } cases[] = {
      {"ab", true, kR0},    // ends on a key node that also has children
      {"ad", true, kR0},    // shares its record with "ab"
      {"abc", true, kR1},   // the very last node of the trie
      {"c", true, kR2},     // negative A comes back signed
      {"", false, {}},      // empty key
      {"a", false, {}},     // proper prefix: the node has no key
      {"abcd", false, {}},  // a stored key and one code more
      {"abb", false, {}},
      {"ae", false, {}},    // greater than every code of its group
      {"b", false, {}},     // between two codes of the root group
      {"d", false, {}},     // past the root group's last node
      {"cc", false, {}},    // a key node without children
      {"\x01", false, {}},  // smaller than every code
      {"\xe1", false, {}},  // 'a' with bit 7 set is never a code
      {"a\xe2", false, {}},
  };
  for (const auto& c : cases) {
    TNameRecord r{7, 7, 7, 7};
    EXPECT_EQ(Find(image, c.Key, r), c.Found) << c.Key;
    const TNameRecord want = c.Found ? c.Record : TNameRecord{7, 7, 7, 7};
    EXPECT_EQ(r, want) << c.Key;
  }
  TNameDbStats stats;
  EXPECT_EQ(CheckNameDbImage(image, &stats), "");
  EXPECT_EQ(stats.Groups, 3u);
  EXPECT_EQ(stats.Nodes, 5u);
  EXPECT_EQ(stats.Keys, 4u);
  EXPECT_EQ(stats.MaxDepth, 3u);
}

TEST(NameDbTrie, WriterLaysOutTheTinyDatabase) {
  const std::vector<uint8_t> built = BuildNameDbImage(
      {{"c", kR2}, {"ad", kR0}, {"abc", kR1}, {"ab", kR0}});
  EXPECT_EQ(built, kTiny);
}

TEST(NameDbTrie, WriterRefusesBadLists) {
  EXPECT_THROW(BuildNameDbImage({}), ENameDbError);
  EXPECT_THROW(BuildNameDbImage({{"", kR0}}), ENameDbError);
  EXPECT_THROW(BuildNameDbImage({{"a\x80", kR0}}), ENameDbError);
  EXPECT_THROW(BuildNameDbImage({{"ab", kR0}, {"ab", kR1}}), ENameDbError);
  std::vector<TNameDbEntry> many;
  for (int i = 0; i < 70000; ++i)
    many.push_back({std::string{char(1 + i % 100), char(1 + i / 100 % 100), char(1 + i / 10000)},
                    {static_cast<int16_t>(i), 0, 0, 0}});
  EXPECT_THROW(BuildNameDbImage(many), ENameDbError);
}

TEST(NameDbTrie, CheckFindsBrokenImages) {
  struct {
    size_t At;
    uint8_t Value;
    const char* Why;
  } damage[] = {
      {2 + 18 + 11, 0x00, "root group without its last node"},
      {2 + 18 + 1, 5, "child group inside its parent's group"},
      {2 + 18 + 1, 40, "child offset past the end"},
      {2 + 18 + 12 + 3, 0, "child link lost"},  // "ab" then has no children: "abc" unreached
      {2 + 18 + 19, 'b' | 0x80, "codes do not ascend"},
      {2 + 18 + 27, 0, "a record nobody uses"},
      {2 + 18 + 26, 'c', "key bit lost, so the node reads as five bytes"},
  };
  for (const auto& d : damage) {
    std::vector<uint8_t> bytes(kTiny);
    bytes[d.At] = d.Value;
    const TNameDbImage image = Open(bytes);
    EXPECT_NE(CheckNameDbImage(image), "") << d.Why;
    // The walker stays inside the block whatever it finds.
    TNameRecord r;
    for (const char* key : {"ab", "abc", "ad", "c", "abcd", "x"}) Find(image, key, r);
  }
  TNameDbImage image;
  const uint8_t shortBlock[] = {2, 0, 1, 0, 0, 0, 0};
  EXPECT_FALSE(OpenNameDbImage(shortBlock, sizeof shortBlock, image));
  EXPECT_FALSE(OpenNameDbImage(shortBlock, 1, image));
}

TEST(NameDbTrie, RandomListsRoundTrip) {
  std::mt19937 rng(2101);
  const uint8_t alphabet[] = {1, 2, 3, 31, 33, 97, 98, 99, 126, 127};
  for (int round = 0; round < 20; ++round) {
    std::map<std::string, TNameRecord> keys;
    const int count = 1 + static_cast<int>(rng() % 3000);
    while (static_cast<int>(keys.size()) < count) {
      std::string key(1 + rng() % 9, '\0');
      for (char& c : key) c = static_cast<char>(alphabet[rng() % sizeof alphabet]);
      keys[key] = {static_cast<int16_t>(rng() % 5 - 1), static_cast<int16_t>(rng() % 3),
                   static_cast<uint8_t>(rng() % 2 ? 0 : 33 + rng() % 22), 0};
    }
    std::vector<TNameDbEntry> entries;
    for (const auto& [k, r] : keys) entries.push_back({k, r});
    const std::vector<uint8_t> bytes = BuildNameDbImage(entries);
    const TNameDbImage image = Open(bytes);
    TNameDbStats stats;
    ASSERT_EQ(CheckNameDbImage(image, &stats), "");
    ASSERT_EQ(stats.Keys, keys.size());
    for (int probe = 0; probe < 5000; ++probe) {
      std::string key(1 + rng() % 10, '\0');
      for (char& c : key) c = static_cast<char>(alphabet[rng() % sizeof alphabet]);
      TNameRecord r;
      const auto it = keys.find(key);
      ASSERT_EQ(Find(image, key, r), it != keys.end());
      if (it != keys.end()) {
        EXPECT_EQ(r, it->second);
      }
    }
    for (const auto& [k, v] : keys) {
      TNameRecord r;
      ASSERT_TRUE(Find(image, k, r));
      EXPECT_EQ(r, v);
    }
  }
}

}  // namespace
