// Scans 10 MB of text word by word with a 100,000-entry list, forward and backward, as the
// contact parser does at every word of a document. Half the words of the text are entries.
#include <benchmark/benchmark.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "components/base/BenchWords.lex.h"
#include "components/base/kvrStartup.h"
#include "components/base/kvrWordMatcher.h"

namespace {

const std::string& Text() {
  static const std::string text = [] {
    InitFoundation();
    std::vector<std::string> words;
    std::ifstream in(BENCH_WORDS_FILE);
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line[0] != '#') words.push_back(line.substr(0, line.find('\t')));
    std::mt19937 rng(42);
    const char* separators[] = {" ", " ", " ", ", ", ". ", "\r", " (", ") "};
    std::string t;
    t.reserve(10'500'000);
    while (t.size() < 10'000'000) {
      if (rng() % 2) {
        t += words[rng() % words.size()];
      } else {
        const int n = 2 + static_cast<int>(rng() % 10);
        for (int i = 0; i < n; ++i) t += static_cast<char>('a' + rng() % 26);
      }
      t += separators[rng() % 8];
    }
    return t;
  }();
  return text;
}

void ForwardScan(benchmark::State& state) {
  const std::string& text = Text();
  const int len = static_cast<int>(text.size());
  for (auto _ : state) {
    long hits = 0;
    for (int pos = 1; pos <= len;) hits += WordMatchForward(BenchWords, text, pos, IsLetterOrDigit) != 0;
    benchmark::DoNotOptimize(hits);
    state.counters["hits"] = static_cast<double>(hits);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * len);
}
BENCHMARK(ForwardScan)->Unit(benchmark::kMillisecond);

void BackwardScan(benchmark::State& state) {
  const std::string& text = Text();
  const int len = static_cast<int>(text.size());
  for (auto _ : state) {
    long hits = 0;
    for (int pos = len; pos >= 1;) hits += WordMatchBackward(BenchWordsBackward, text, pos, IsLetterOrDigit) != 0;
    benchmark::DoNotOptimize(hits);
    state.counters["hits"] = static_cast<double>(hits);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * len);
}
BENCHMARK(BackwardScan)->Unit(benchmark::kMillisecond);

}  // namespace
