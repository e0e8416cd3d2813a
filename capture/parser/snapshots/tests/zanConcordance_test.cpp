/*
 * Checks word counting in both concordances: first and repeat counts, case folding limited to A-Z,
 * the empty word, Clear, words that share a bucket, bucket counts below 1, and 2000 words over 13
 * buckets. One test also turns the counts into numbered display names.
 */
#include "capture/parser/snapshots/zanConcordance.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Concordance, CountsEachWord) {
  TConcordance plain(147);
  TCaseInsensitiveConcordance folded(147);
  // Both start with two occurrences of "Smith", so the case-insensitive one later counts on from
  // 2.
  for (TConcordance* c : {static_cast<TConcordance*>(&plain), static_cast<TConcordance*>(&folded)}) {
    EXPECT_EQ(c->AddWord("Smith"), 1);
    EXPECT_EQ(c->AddWord("Smith"), 2);
  }
  // Upper case is a new word to the plain concordance but a third occurrence to the folded one.
  EXPECT_EQ(plain.AddWord("SMITH"), 1);
  EXPECT_EQ(folded.AddWord("SMITH"), 3);
  EXPECT_EQ(folded.AddWord("smith"), 4);
  // Plain holds "Smith" and "SMITH"; folded holds only the first spelling it saw.
  EXPECT_EQ(plain.WordCount(), 2);
  EXPECT_EQ(folded.WordCount(), 1);
  // Only A-Z fold: accented letters are other words.
  EXPECT_EQ(folded.AddWord("\xC9mile"), 1);
  EXPECT_EQ(folded.AddWord("\xE9mile"), 1);

  // The empty word is a word like any other.
  EXPECT_EQ(plain.AddWord(""), 1);
  EXPECT_EQ(plain.AddWord(""), 2);
  EXPECT_EQ(plain.WordCount(), 3);
}

TEST(Concordance, ClearForgetsTheWords) {
  TCaseInsensitiveConcordance c(7);
  c.AddWord("Ann");
  c.AddWord("ann");
  c.Clear();
  EXPECT_EQ(c.WordCount(), 0);
  EXPECT_EQ(c.BucketCount(), 7);
  EXPECT_EQ(c.AddWord("ANN"), 1);
}

TEST(Concordance, WordsSharingABucketStayApart) {
  // "ab" and "ba" have the same byte sum; with one bucket every word shares a chain.
  for (int buckets : {1, 2, 147}) {
    TConcordance c(buckets);
    EXPECT_EQ(c.AddWord("ab"), 1);
    EXPECT_EQ(c.AddWord("ba"), 1);
    EXPECT_EQ(c.AddWord("ab"), 2);
    EXPECT_EQ(c.AddWord("c"), 1);
    EXPECT_EQ(c.AddWord("ba"), 2);
    EXPECT_EQ(c.WordCount(), 3);
  }
  // A count below 1 still gives a working table.
  TConcordance none(0);
  EXPECT_EQ(none.BucketCount(), 1);
  EXPECT_EQ(none.AddWord("x"), 1);
  TCaseInsensitiveConcordance negative(-5);
  EXPECT_EQ(negative.AddWord("X"), 1);
  EXPECT_EQ(negative.AddWord("x"), 2);
}

TEST(Concordance, RepeatedNamesNumberedAsTheSkinListShowsThem) {
  TCaseInsensitiveConcordance seen(147);
  std::string shown;
  for (const char* name : {"Blue", "Dark", "blue", "BLUE", "Dark"}) {
    // A first occurrence is shown as given, and the nth is shown as name-(n-1), using the spelling
    // passed this time, so "BLUE" as the third occurrence becomes "BLUE-2".
    const int count = seen.AddWord(name);
    shown += count >= 2 ? std::string(name) + "-" + std::to_string(count - 1) : std::string(name);
    shown += ' ';
  }
  EXPECT_EQ(shown, "Blue Dark blue-1 BLUE-2 Dark-1 ");
}

TEST(Concordance, ManyWords) {
  // 2000 words over 13 buckets gives chains of about 154 nodes, and each round must find every
  // word again.
  TConcordance c(13);
  for (int round = 1; round <= 3; ++round)
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(c.AddWord("w" + std::to_string(i)), round);
  EXPECT_EQ(c.WordCount(), 2000);
}

}  // namespace
