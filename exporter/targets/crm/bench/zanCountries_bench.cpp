// Country names recognised per second: every accepted name of the list, and a set of texts
// that name no country (near misses, other words, blanks and punctuation at the start).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "components/base/process/kvrStartup.h"
#include "exporter/targets/crm/tests/CountryNameList.h"
#include "exporter/targets/crm/zanCountries.h"

namespace {

std::vector<std::string> AcceptedNames() {
  std::vector<std::string> names;
  for (const countrytest::TCountryEntry& e : countrytest::ReadCountryNames(COUNTRY_NAMES_FILE))
    names.push_back(e.Name);
  return names;
}

const std::vector<std::string> NonMatching = {
    "REPUBLIC OF FRANCE", "NIGERX", "DOMINICAN", "UNITED  STATES", " FRANCE", "FRANCe", "Springfield",
    "12 Main Street", "Mr. John Smith", "\xC9TATS-UNIS", "ST.  LUCIA", "GERMANYS", "NORTHERN", "(555) 123-4567",
    "info@example.com", "Suite 400", "Zzyzx", "CAN", "U.S.S.R.", "Kingdom of Spain"};

void Walk(benchmark::State& state, const std::vector<std::string>& texts) {
  static const bool initialised = (InitFoundation(), true);
  benchmark::DoNotOptimize(initialised);
  long found = 0;
  for (auto _ : state) {
    for (const std::string& text : texts) {
      int pos = 1;
      found += MatchCountryName(text, pos);
    }
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}

void BM_AcceptedNames(benchmark::State& state) { Walk(state, AcceptedNames()); }
void BM_NonMatchingTexts(benchmark::State& state) { Walk(state, NonMatching); }

}  // namespace

BENCHMARK(BM_AcceptedNames);
BENCHMARK(BM_NonMatchingTexts);
