/*
 * Keeps each registered id with its caller's variable in one list under a shared mutex: Register
 * adds ids, GetInstance creates instances on first use, and the destructor frees them all.
 */
#include "components/base/process/kvrSingletonManager.h"

#include <mutex>

void TSingletonID::CreateInstance() { FInstance = FFactory(FUserData); }

TSingletonManager::~TSingletonManager() {
  std::vector<std::unique_ptr<TObject>> doomed;
  {
    std::unique_lock lock(FLock);
    // Room for one instance and one id per registration is taken first, so the loop cannot fail on
    // allocation halfway.
    doomed.reserve(FRegistrations.size() * 2);
    for (auto& reg : FRegistrations) {
      if (reg.Id->FInstance) doomed.push_back(std::move(reg.Id->FInstance));
      doomed.push_back(std::move(reg.Id));
      *reg.Variable = nullptr;
    }
    FRegistrations.clear();
  }
  // Outside the lock, so that a destructor that asks the manager for something cannot
  // deadlock; front to back, as registered.
  for (auto& object : doomed) object.reset();
}

void TSingletonManager::Register(TSingletonID*& IdVariable, uint32_t UserData, TSingletonFactory Factory) {
  std::unique_lock lock(FLock);
  if (IdVariable) throw EAssertionFailed("Assertion failed");
  auto id = std::make_unique<TSingletonID>(UserData, Factory);
  // Reserving before IdVariable is set means a failed allocation leaves the variable empty and
  // nothing registered.
  FRegistrations.reserve(FRegistrations.size() + 1);
  IdVariable = id.get();
  FRegistrations.push_back({&IdVariable, std::move(id)});
}

TObject* TSingletonManager::GetInstance(TSingletonID* Id) {
  if (!Id) throw EAssertionFailed("Assertion failed");
  {
    std::shared_lock lock(FLock);
    if (TObject* instance = Id->Instance()) return instance;
  }
  // Another thread may have created the instance between the two locks, so it is checked again
  // under the exclusive lock.
  std::unique_lock lock(FLock);
  if (!Id->Instance()) Id->CreateInstance();
  return Id->Instance();
}

namespace {
// Lives from InitSingletonManager to the end of the process.
std::unique_ptr<TSingletonManager> gSingletonManager;
}  // namespace

void InitSingletonManager() {
  if (!gSingletonManager) gSingletonManager = std::make_unique<TSingletonManager>();
}

TSingletonManager* SingletonManager() { return gSingletonManager.get(); }
