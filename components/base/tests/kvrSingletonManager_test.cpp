/*
 * Tests a manager that creates singletons lazily. Register stores a new TSingletonID in the
 * caller's pointer variable, bound to a factory and a user-data value. GetInstance builds the
 * instance through that factory on first request and returns the same object afterwards.
 * Destroying the manager frees the created instances in registration order and sets every
 * registered variable back to null. The counters gFactoryCalls and gFreed record factory calls and
 * destructions, and the fixture clears them before each test.
 */
#include "components/base/process/kvrSingletonManager.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Atomic because the factories run on whichever test thread asks for the instance.
std::atomic<int> gFactoryCalls{0};
std::vector<uint32_t> gFreed;  // user data of each freed service, in order

class TService : public TObject {
public:
  explicit TService(uint32_t Tag) : Tag(Tag) {}
  ~TService() override { gFreed.push_back(Tag); }
  uint32_t Tag;
};

// If more than one racing thread reached this factory, gFactoryCalls would end above 1 in the
// concurrency test.
std::unique_ptr<TObject> SlowFactory(uint32_t UserData) {
  ++gFactoryCalls;
  // Long enough for every racing thread to arrive while the first one is still creating.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return std::make_unique<TService>(UserData);
}

std::unique_ptr<TObject> PlainFactory(uint32_t UserData) {
  ++gFactoryCalls;
  return std::make_unique<TService>(UserData);
}

// gFactoryCalls++ yields the old value. The first call sees 0 and throws, and the second sees 1
// and builds the service, leaving the counter at 2.
std::unique_ptr<TObject> FailOnceFactory(uint32_t UserData) {
  if (gFactoryCalls++ == 0) throw Exception("not yet");
  return std::make_unique<TService>(UserData);
}

class SingletonManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    gFactoryCalls = 0;
    gFreed.clear();
  }
};

// Eight threads wait on the go flag so they all enter GetInstance together while SlowFactory
// sleeps. All of them must get the same pointer from a single factory call, and a later call must
// reuse the stored instance.
TEST_F(SingletonManagerTest, ConcurrentFirstCallsCreateOneInstance) {
  TSingletonID* id = nullptr;
  TSingletonManager manager;
  manager.Register(id, 7, SlowFactory);
  ASSERT_NE(id, nullptr);
  // Registering creates nothing: Instance() stays null until the first GetInstance.
  EXPECT_EQ(id->Instance(), nullptr);

  constexpr int kThreads = 8;
  std::vector<TObject*> got(kThreads, nullptr);
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      got[i] = manager.GetInstance(id);
    });
  go = true;
  for (auto& t : threads) t.join();

  EXPECT_EQ(gFactoryCalls, 1);
  ASSERT_NE(got[0], nullptr);
  for (TObject* p : got) EXPECT_EQ(p, got[0]);
  // Tag 7 shows that the user data given to Register reached the factory.
  EXPECT_EQ(static_cast<TService*>(got[0])->Tag, 7u);
  EXPECT_EQ(manager.GetInstance(id), got[0]);
  EXPECT_EQ(gFactoryCalls, 1);
}

// Registering into a variable that is already non-null raises EAssertionFailed and leaves the
// variable on the first id. That first registration keeps working, and only its instance is freed
// when the manager goes.
TEST_F(SingletonManagerTest, RegisteringAFilledVariableRaisesAndRegistersNothing) {
  TSingletonID* id = nullptr;
  {
    TSingletonManager manager;
    manager.Register(id, 1, PlainFactory);
    TSingletonID* first = id;
    EXPECT_THROW(manager.Register(id, 2, PlainFactory), EAssertionFailed);
    EXPECT_EQ(id, first);
    EXPECT_EQ(static_cast<TService*>(manager.GetInstance(id))->Tag, 1u);
  }
  // Only the one registration was freed.
  EXPECT_EQ(gFreed, std::vector<uint32_t>({1}));
  // Destroying the manager nulls the registered variable.
  EXPECT_EQ(id, nullptr);
}

// The factory's exception reaches the caller unchanged and nothing is stored, so the next
// GetInstance calls the factory again and succeeds.
TEST_F(SingletonManagerTest, AFailingFactoryIsTriedAgainOnTheNextCall) {
  TSingletonID* id = nullptr;
  TSingletonManager manager;
  manager.Register(id, 3, FailOnceFactory);
  try {
    manager.GetInstance(id);
    FAIL() << "the factory's exception must reach the caller";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "not yet");
  }
  EXPECT_EQ(id->Instance(), nullptr);
  TObject* instance = manager.GetInstance(id);
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(id->Instance(), instance);
  EXPECT_EQ(gFactoryCalls, 2);
}

// c is created before a, yet the freed order is 10 then 30, which follows registration, not
// creation. b was never asked for, so nothing of it is freed beyond its id, and all three
// variables end null.
TEST_F(SingletonManagerTest, ShutdownFreesInRegistrationOrderAndEmptiesTheVariables) {
  TSingletonID* a = nullptr;
  TSingletonID* b = nullptr;
  TSingletonID* c = nullptr;
  {
    TSingletonManager manager;
    manager.Register(a, 10, PlainFactory);
    manager.Register(b, 20, PlainFactory);  // never asked for: nothing to free but its id
    manager.Register(c, 30, PlainFactory);
    manager.GetInstance(c);
    manager.GetInstance(a);
  }
  EXPECT_EQ(gFreed, std::vector<uint32_t>({10, 30}));
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(c, nullptr);
  EXPECT_EQ(gFactoryCalls, 2);
}

TEST_F(SingletonManagerTest, AskingWithoutAnIdIsAProgrammingError) {
  TSingletonManager manager;
  // Passing a null id raises EAssertionFailed.
  EXPECT_THROW(manager.GetInstance(nullptr), EAssertionFailed);
}

// SingletonManager() returns a process-wide manager that exists without any set-up by the test.
TEST(SingletonManager, TheProcessManagerExistsAfterStartUp) { EXPECT_NE(SingletonManager(), nullptr); }

}  // namespace
