/*
 * Keeps identities in a text-keyed map under a reader-writer lock: lookups share the lock, while
 * creation takes it exclusively and checks again.
 */
#include "capture/app/KeywordManager.h"

#include <mutex>

#include "platform/exception.h"

// Because it is created first, the empty keyword gets sequence 0.
TKeywordManager::TKeywordManager() { GetIdentity(""); }

TKeywordManager::~TKeywordManager() = default;

TKeywordIdentity* TKeywordManager::FindIdentity(std::string_view Text) const {
  std::shared_lock lock(FLock);
  auto it = FList.find(Text);
  return it == FList.end() ? nullptr : it->second.get();
}

TKeywordIdentity* TKeywordManager::GetIdentity(std::string_view Text) {
  if (TKeywordIdentity* found = FindIdentity(Text)) return found;
  std::unique_lock lock(FLock);
  // Another thread may have added it between the two locks.
  auto it = FList.find(Text);
  if (it != FList.end()) return it->second.get();
  // The map's size before insertion becomes the sequence, so identities are numbered 0, 1, 2 in
  // creation order.
  auto identity = std::make_unique<TKeywordIdentity>(std::string(Text), static_cast<uint32_t>(FList.size()));
  TKeywordIdentity* result = identity.get();
  FList.emplace(std::string(Text), std::move(identity));
  return result;
}

namespace {
std::unique_ptr<TKeywordManager> GKeywordManager;
}

void InitKeywordManager() {
  if (!GKeywordManager) GKeywordManager = std::make_unique<TKeywordManager>();
}

void FreeKeywordManager() { GKeywordManager.reset(); }

TKeywordManager& GetKeywordManager() {
  // This also raises after FreeKeywordManager, since that empties the pointer.
  if (!GKeywordManager) throw Exception("The keyword manager has not been started");
  return *GKeywordManager;
}
