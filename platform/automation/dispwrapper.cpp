/*
 * Keeps the process-wide table of wrapper functions by IID behind one mutex; both are made on
 * first use. A lookup copies the function out under the lock and runs it after the lock is
 * released, so a wrapper's constructor never runs while the lock is held.
 */
#include "platform/automation/dispwrapper.h"

#include <mutex>
#include <vector>

namespace {

struct TWrapEntry {
  TGUID IID;
  TDispWrap Wrap;
};

std::mutex& WrapLock() {
  static std::mutex lock;
  return lock;
}
std::vector<TWrapEntry>& Wrappers() {
  static std::vector<TWrapEntry> wrappers;
  return wrappers;
}

TDispWrap FindWrap(const TGUID& IID) {
  std::lock_guard guard(WrapLock());
  for (const TWrapEntry& e : Wrappers())
    if (e.IID == IID) return e.Wrap;
  return nullptr;
}

}  // namespace

void RegisterDispatchWrapper(const TGUID& IID, TDispWrap Wrap) {
  std::lock_guard guard(WrapLock());
  for (TWrapEntry& e : Wrappers()) {
    if (e.IID == IID) {
      // A registration for an IID that is already present overwrites that entry, which keeps one
      // entry per IID.
      e.Wrap = Wrap;
      return;
    }
  }
  Wrappers().push_back({IID, Wrap});
}

bool HasDispatchWrapper(const TGUID& IID) { return FindWrap(IID) != nullptr; }

void* WrapDispatch(const TGUID& IID, IDispatch& Object) {
  TDispWrap wrap = FindWrap(IID);
  return wrap ? wrap(Object) : nullptr;
}
