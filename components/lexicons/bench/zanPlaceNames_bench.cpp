// A million place-name tests over the texts the parser hands the lexicon: listed names in
// their own and other letter cases, pairs of adjacent words that are no place, names with a
// word more or a letter less, and longer stretches of text.
#include <benchmark/benchmark.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "components/lexicons/zanPlaceNames.h"

namespace {

std::vector<std::string> CandidateTexts() {
  std::vector<std::string> names;
  std::ifstream in(PLACE_NAMES_FILE);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') names.push_back(line.substr(0, line.find('\t')));
  std::mt19937 rng(28);
  const char* words[] = {"john", "smith", "mary", "sales", "manager", "acme", "corp", "street",
                         "suite", "phone", "new", "west", "lake", "park", "city", "the"};
  std::vector<std::string> texts;
  texts.reserve(4096);
  while (texts.size() < 4096) {
    const std::string& name = names[rng() % names.size()];
    switch (rng() % 6) {
      case 0: texts.push_back(name); break;
      case 1: {
        std::string upper = name;
        for (char& c : upper)
          if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        texts.push_back(upper);
        break;
      }
      case 2: texts.push_back(name + " " + words[rng() % 16]); break;
      case 3: texts.push_back(name.substr(0, name.size() - 1)); break;
      case 4: texts.push_back(std::string(words[rng() % 16]) + " " + words[rng() % 16]); break;
      default: texts.push_back(std::string(words[rng() % 16]) + " " + name + ", ny 10001"); break;
    }
  }
  return texts;
}

void BM_IsKnownPlaceName(benchmark::State& state) {
  const std::vector<std::string> texts = CandidateTexts();
  size_t i = 0, known = 0;
  for (auto _ : state) {
    known += IsKnownPlaceName(texts[i]);
    i = (i + 1) & 4095;
  }
  benchmark::DoNotOptimize(known);
  state.counters["known"] = static_cast<double>(known);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IsKnownPlaceName)->Iterations(1000000);

}  // namespace
