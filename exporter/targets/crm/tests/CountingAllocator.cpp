// The program's operator new and delete, counting. Kept out of the unity batches and out of
// line, so that no caller sees the malloc behind them.
#include "exporter/targets/crm/tests/CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

#ifndef VELMORA_COUNT_ALLOCATIONS

// Without VELMORA_COUNT_ALLOCATIONS the standard operators stay in place and the count stays 0;
// tests check CountsAllocations first.
long AllocationCount() { return 0; }

#else

namespace {
// Relaxed increments suffice, since only the running total is read.
std::atomic<long> g_allocations{0};
}  // namespace

long AllocationCount() { return g_allocations.load(); }

// A size of 0 is raised to 1, so malloc still returns a usable pointer. A null from malloc becomes
// bad_alloc.
[[gnu::noinline]] void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// new[] counts through the single form, so each array allocation counts once.
[[gnu::noinline]] void* operator new[](std::size_t size) { return operator new(size); }
// Counted too; a failed malloc returns null here instead of throwing.
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
// Frees are not counted, so the count only grows.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

#endif
