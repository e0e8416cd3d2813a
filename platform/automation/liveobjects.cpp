#include "platform/automation/liveobjects.h"

#include <random>

// Each table starts at a random place, so that an id of one table (or of an earlier run) is
// unlikely to name an object of another.
TLiveObjectIds::TLiveObjectIds() : FLastId(static_cast<int32_t>(std::random_device{}() & 0x3FFFFFFFu)) {}

int32_t TLiveObjectIds::Add(void* Object) {
  std::lock_guard<std::mutex> lock(FLock);
  do {
    FLastId = FLastId == INT32_MAX ? 1 : FLastId + 1;
  } while (FObjects.count(FLastId) != 0);
  FObjects.emplace(FLastId, Object);
  return FLastId;
}

void TLiveObjectIds::Remove(int32_t Id) {
  std::lock_guard<std::mutex> lock(FLock);
  FObjects.erase(Id);
}

void* TLiveObjectIds::Find(int32_t Id) const {
  std::lock_guard<std::mutex> lock(FLock);
  auto it = FObjects.find(Id);
  return it == FObjects.end() ? nullptr : it->second;
}

int TLiveObjectIds::Count() const {
  std::lock_guard<std::mutex> lock(FLock);
  return static_cast<int>(FObjects.size());
}
