#pragma once
// Identity handles for objects that a client may name by number: a table of live objects hands
// out an opaque id for each object registered with it and turns an id back into its object
// only while that object is registered. Ids are never 0, are not addresses, and are not given
// out again while the table lives (until 2^31 - 1 ids have been issued), so an id that the
// table never issued, or whose object has gone, resolves to nothing. The table counts no
// references: an object registers itself when it is made and unregisters when it is freed.

#include <cstdint>
#include <mutex>
#include <unordered_map>

class TLiveObjectIds {
public:
  TLiveObjectIds();
  TLiveObjectIds(const TLiveObjectIds&) = delete;
  TLiveObjectIds& operator=(const TLiveObjectIds&) = delete;

  int32_t Add(void* Object);
  // Nothing for an id that is not registered.
  void Remove(int32_t Id);
  // Null for an id that is not registered.
  void* Find(int32_t Id) const;
  int Count() const;

private:
  mutable std::mutex FLock;
  std::unordered_map<int32_t, void*> FObjects;
  int32_t FLastId;
};

template <class T>
class TLiveObjectTable {
public:
  int32_t Register(T* Object) { return FIds.Add(Object); }
  void Unregister(int32_t Id) { FIds.Remove(Id); }
  T* Resolve(int32_t Id) const { return static_cast<T*>(FIds.Find(Id)); }
  int Count() const { return FIds.Count(); }

private:
  TLiveObjectIds FIds;
};
