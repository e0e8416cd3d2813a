// One million lookups through the library's export, over a mix of stored names and misses.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "namedb/zanNameTableEncoding.h"

namespace {

using TLookupName = uint8_t (*)(const char*, int16_t*, int16_t*, uint8_t*, uint8_t*);

void BM_LookupName(benchmark::State& state) {
  void* handle = dlopen(PELLIX_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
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

}  // namespace
