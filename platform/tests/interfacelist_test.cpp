#include "platform/interfacelist.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

class TItem final : public IInterface {
public:
  explicit TItem(int& Live) : FLive(Live) { FLive++; }
  HRESULT QueryInterface(const TGUID&, void** Obj) override {
    *Obj = nullptr;
    return E_NOINTERFACE;
  }
  int32_t _AddRef() override { return ++Count; }
  int32_t _Release() override {
    const int32_t left = --Count;
    if (left == 0) delete this;
    return left;
  }
  int32_t Count = 0;

private:
  ~TItem() { FLive--; }
  int& FLive;
};

TEST(InterfaceList, HoldsOneReferencePerEntry) {
  int live = 0;
  TInterfaceList<TItem> list;
  TItem* a = new TItem(live);
  EXPECT_EQ(list.Add(a), 0);
  EXPECT_EQ(list.Add(a), 1);  // the same item twice holds two references
  EXPECT_EQ(list.Add(nullptr), 2);
  TItem* b = new TItem(live);
  list.Add(b);
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(a->Count, 2);
  EXPECT_EQ(list.Get(1).Get(), a);
  EXPECT_EQ(list.Get(2).Get(), nullptr);
  EXPECT_EQ(list.IndexOf(b), 3);
  EXPECT_EQ(list.IndexOf(nullptr), 2);

  for (int bad : {-1, 4}) {
    try {
      (void)list.Get(bad);
      ADD_FAILURE() << bad;
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message, "List index out of bounds (" + std::to_string(bad) + ")");
    }
    EXPECT_THROW(list.Delete(bad), EListError);
  }
  EXPECT_EQ(list.Count(), 4);

  list.Delete(3);
  EXPECT_EQ(live, 1);  // b had only the list's reference
  list.Delete(0);
  EXPECT_EQ(a->Count, 1);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(live, 0);
}

// Threads that add to one list at the same time: every item lands in it exactly once, each
// held once, and nothing else is there.
TEST(InterfaceList, ThreadsAddingAtOnceLoseNoItem) {
  constexpr int kThreads = 4, kEach = 2000;
  int live[kThreads] = {};
  std::vector<std::vector<TItem*>> made(kThreads);
  TInterfaceList<TItem> list;
  {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        for (int i = 0; i < kEach; ++i) {
          made[t].push_back(new TItem(live[t]));
          list.Add(made[t].back());
          list.Count();
        }
      });
    for (std::thread& thread : threads) thread.join();
  }
  ASSERT_EQ(list.Count(), kThreads * kEach);
  std::set<const TItem*> expected, found;
  for (const auto& items : made) expected.insert(items.begin(), items.end());
  for (int i = 0; i < list.Count(); ++i) found.insert(list.Get(i).Get());
  EXPECT_EQ(found, expected);
  for (const auto& items : made)
    for (TItem* item : items) EXPECT_EQ(item->Count, 1);
  list.Clear();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(live[t], 0);
}

// The list's lock against a plain count: increments made under it by several threads add up,
// and it refuses a second holder until it is let go.
TEST(ByteLock, KeepsOutEveryOtherHolder) {
  constexpr int kThreads = 4, kRounds = 20000;
  TByteLock lock;
  long count = 0;  // deliberately not atomic: only the lock keeps the increments whole
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        std::lock_guard<TByteLock> hold(lock);
        ++count;
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(count, static_cast<long>(kThreads) * kRounds);
  ASSERT_TRUE(lock.try_lock());
  EXPECT_FALSE(lock.try_lock());
  bool other = true;
  std::thread([&] { other = lock.try_lock(); }).join();
  EXPECT_FALSE(other);
  lock.unlock();
  std::thread([&] {
    other = lock.try_lock();
    if (other) lock.unlock();
  }).join();
  EXPECT_TRUE(other);
}

}  // namespace
