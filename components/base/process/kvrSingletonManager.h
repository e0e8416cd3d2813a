#pragma once
// Process-wide service objects made lazily: a unit registers an id for its singleton at
// start-up, any thread asks for the instance, the first ask creates it exactly once, and the
// manager frees every instance when the program ends.

#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <vector>

#include "platform/classes.h"
#include "platform/exception.h"

// A broken assumption of the calling code (the old Assert).
VELMORA_EXCEPTION(EAssertionFailed, Exception);

using TSingletonFactory = std::unique_ptr<TObject> (*)(uint32_t UserData);

// One registered singleton: its factory, the user data handed to it, and the instance once made.
class TSingletonID : public TObject {
public:
  TSingletonID(uint32_t UserData, TSingletonFactory Factory) : FUserData(UserData), FFactory(Factory) {}
  std::string ClassName() const override { return "TSingletonID"; }

  TObject* Instance() const { return FInstance.get(); }
  uint32_t UserData() const { return FUserData; }
  // Instance := factory(user data). A factory that raises leaves the instance missing.
  void CreateInstance();

private:
  friend class TSingletonManager;
  uint32_t FUserData;
  TSingletonFactory FFactory;
  std::unique_ptr<TObject> FInstance;
};

class TSingletonManager : public TObject {
public:
  TSingletonManager() = default;
  // Frees every instance and id, in registration order (first instance, first id, second
  // instance, ...), and empties each caller's id variable. No other thread may use the
  // manager any more.
  ~TSingletonManager() override;
  TSingletonManager(const TSingletonManager&) = delete;
  TSingletonManager& operator=(const TSingletonManager&) = delete;
  std::string ClassName() const override { return "TSingletonManager"; }

  // Stores a new id in IdVariable, which must be empty (EAssertionFailed otherwise, and
  // nothing is registered). The variable must outlive the manager; start-up code registers
  // before other threads run.
  void Register(TSingletonID*& IdVariable, uint32_t UserData, TSingletonFactory Factory);
  // The instance of a registered id, created on the first call from any thread; concurrent
  // first calls create one instance and all get it. An exception of the factory reaches the
  // caller and the next call tries again.
  TObject* GetInstance(TSingletonID* Id);

private:
  struct TRegistration {
    TSingletonID** Variable;
    std::unique_ptr<TSingletonID> Id;
  };
  std::shared_mutex FLock;
  std::vector<TRegistration> FRegistrations;
};

// Start-up step: creates the process-wide manager (freed when the process ends).
void InitSingletonManager();
// The process-wide manager; null before InitSingletonManager.
TSingletonManager* SingletonManager();
