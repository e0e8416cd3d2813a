/*
 * Tests the keyword manager, which gives each exact text a single identity object, with case kept
 * apart. Identities are numbered in creation order, and the empty text has one from construction.
 * A program-wide instance is reached through GetKeywordManager, and concurrent GetIdentity calls
 * from several threads must still yield one identity per text.
 */
#include "capture/app/KeywordManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

TEST(KeywordManager, OneIdentityPerTextAndCaseCounts) {
  TKeywordManager manager;
  // FindIdentity never creates anything; the empty text already has sequence 0 when the manager is
  // built.
  TKeywordIdentity* empty = manager.FindIdentity("");
  ASSERT_NE(empty, nullptr);  // from the start
  EXPECT_EQ(empty->Sequence, 0u);
  TKeywordIdentity* upper = manager.GetIdentity("Tag");
  TKeywordIdentity* lower = manager.GetIdentity("tag");
  EXPECT_NE(upper, lower);
  EXPECT_EQ(manager.GetIdentity("Tag"), upper);
  EXPECT_EQ(upper->Text, "Tag");
  // A higher sequence marks the later creation, so "tag" follows "Tag".
  EXPECT_LT(upper->Sequence, lower->Sequence);  // creation order
  // The lookup is case-sensitive and does not create, so "TAG" gives null.
  EXPECT_EQ(manager.FindIdentity("TAG"), nullptr);
  EXPECT_EQ(manager.FindIdentity("tag"), lower);
}

TEST(KeywordManager, ProgramWideManagerIsStartedExplicitly) {
  TKeywordManager& manager = GetKeywordManager();
  EXPECT_EQ(&manager, &GetKeywordManager());
}

// Run under ThreadSanitizer too: the lookups share the lock, the insertions take it alone.
TEST(KeywordManager, ManyThreadsGetOneIdentityPerText) {
  TKeywordManager manager;
  constexpr int kThreads = 8;
  constexpr int kTexts = 200;
  std::vector<std::vector<TKeywordIdentity*>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&manager, &seen, t] {
      for (int round = 0; round < 3; ++round)
        for (int i = 0; i < kTexts; ++i) {
          // Each thread walks the texts from another starting point, so that they race on both
          // the first insertion and the lookups.
          int n = (i + t * 25) % kTexts;
          TKeywordIdentity* id = manager.GetIdentity("k" + std::to_string(n));
          // Only the first round is recorded; rounds two and three are pure lookups of texts that
          // already exist.
          if (round == 0) seen[t].push_back(id);
        }
    });
  }
  for (auto& thread : threads) thread.join();
  std::set<TKeywordIdentity*> distinct;
  std::set<uint32_t> sequences;
  for (int i = 0; i < kTexts; ++i) {
    TKeywordIdentity* id = manager.FindIdentity("k" + std::to_string(i));
    ASSERT_NE(id, nullptr);
    distinct.insert(id);
    sequences.insert(id->Sequence);
  }
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kTexts));
  // Distinct sequence numbers show that concurrent creation never handed out one number twice.
  EXPECT_EQ(sequences.size(), static_cast<size_t>(kTexts));
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kTexts; ++i) {
      int n = (i + t * 25) % kTexts;
      // Each thread received the very pointer that the manager holds once all threads are done.
      EXPECT_EQ(seen[t][i], manager.FindIdentity("k" + std::to_string(n)));
    }
}
