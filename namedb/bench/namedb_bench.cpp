// One million lookups through the library's export, over a mix of stored names and misses, and
// the library's start-up: loading it, its database included, and unloading it again.
// PELLIX_BENCH_LIBRARY names another build of the library to measure, for a before and after.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "namedb/zanNameTableEncoding.h"

namespace {

using TLookupName = uint8_t (*)(const char*, int16_t*, int16_t*, uint8_t*, uint8_t*);

const char* LibraryPath() {
  const char* other = std::getenv("PELLIX_BENCH_LIBRARY");
  return other && *other ? other : PELLIX_LIBRARY_PATH;
}

void BM_LookupName(benchmark::State& state) {
  void* handle = dlopen(LibraryPath(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    state.SkipWithError(dlerror());
    return;
  }
  auto lookup = reinterpret_cast<TLookupName>(dlsym(handle, "LOOKUPNAME"));
  // Common and rare first names, surnames, places and words that are no names.
  const char* names[] = {"james", "mary", "smith", "garcia", "zyaire", "aarsvold", "elizabeth",
                         "washington", "nguyen", "christopher", "rose", "new york", "table",
                         "xqzv", "jamesx", "wolfeschlegel", "mcdonald", "oconnor", "li", "o"};
  std::vector<std::string> keys;
  for (const char* n : names) {
    std::string key;
    if (EncodeNameTableKey(n, key)) keys.push_back(key);
  }
  size_t i = 0, found = 0;
  int16_t a, b;
  uint8_t c, d;
  for (auto _ : state) {
    found += lookup(keys[i].c_str(), &a, &b, &c, &d);
    if (++i == keys.size()) i = 0;
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(state.iterations());
  dlclose(handle);
}
BENCHMARK(BM_LookupName)->Iterations(1000000);

// Start-up in a process of its own: the load maps the library and the shared libraries it
// needs, runs its attach, which finds and locks the database, and the first lookup touches it.
void BM_LoadLibrary(benchmark::State& state) {
  std::string key;
  EncodeNameTableKey("james", key);
  for (auto _ : state) {
    void* handle = dlopen(LibraryPath(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      state.SkipWithError(dlerror());
      return;
    }
    auto lookup = reinterpret_cast<TLookupName>(dlsym(handle, "LOOKUPNAME"));
    int16_t a, b;
    uint8_t c, d;
    benchmark::DoNotOptimize(lookup(key.c_str(), &a, &b, &c, &d));
    dlclose(handle);
  }
}
BENCHMARK(BM_LoadLibrary)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
