// Scans 10 MB of text word by word, forward and backward, as the contact parser does at
// every word of a document: with a 100,000-entry list, and with a 500-entry list the size of
// the street types. Half the words of each text are entries of its list.
#include <benchmark/benchmark.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "components/base/BenchSmallWords.lex.h"
#include "components/base/BenchWords.lex.h"
#include "components/base/process/kvrStartup.h"
#include "components/base/text/kvrWordMatcher.h"

namespace {

// Fills a text of at least 10,000,000 bytes from the list file. Lines starting with '#' are
// skipped, and each other line contributes the part before its first tab.
std::string MakeText(const char* listFile) {
    InitFoundation();
    std::vector<std::string> words;
    std::ifstream in(listFile);
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line[0] != '#') words.push_back(line.substr(0, line.find('\t')));
    // A fixed seed makes the text identical on every run, so results compare across runs.
    std::mt19937 rng(42);
    // Three of the eight separators are a single space; the rest add punctuation, parentheses or a
    // carriage return between words.
    const char* separators[] = {" ", " ", " ", ", ", ". ", "\r", " (", ") "};
    std::string t;
    t.reserve(10'500'000);
    while (t.size() < 10'000'000) {
      // A coin flip picks either a list entry or a random lower-case word of 2 to 11 letters,
      // which makes about half the words list entries.
      if (rng() % 2) {
        t += words[rng() % words.size()];
      } else {
        const int n = 2 + static_cast<int>(rng() % 10);
        for (int i = 0; i < n; ++i) t += static_cast<char>('a' + rng() % 26);
      }
      t += separators[rng() % 8];
    }
    return t;
}

const std::string& LargeListText() {
  static const std::string text = MakeText(BENCH_WORDS_FILE);
  return text;
}

const std::string& SmallListText() {
  static const std::string text = MakeText(BENCH_SMALL_WORDS_FILE);
  return text;
}

void Forward(benchmark::State& state, const TWordTrie& trie, const std::string& text) {
  const int len = static_cast<int>(text.size());
  for (auto _ : state) {
    long hits = 0;
    // The loop ends only because WordMatchForward moves pos past the word it reads even when
    // nothing matches. Each nonzero code counts as one hit.
    for (int pos = 1; pos <= len;) hits += WordMatchForward(trie, text, pos, IsLetterOrDigit) != 0;
    benchmark::DoNotOptimize(hits);
    // The counter keeps the hit count of the latest iteration; the count is the same each time
    // because the text never changes.
    state.counters["hits"] = static_cast<double>(hits);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * len);
}

void Backward(benchmark::State& state, const TWordTrie& trie, const std::string& text) {
  const int len = static_cast<int>(text.size());
  for (auto _ : state) {
    long hits = 0;
    // Backward scans start at the last character and run down to position 1.
    for (int pos = len; pos >= 1;) hits += WordMatchBackward(trie, text, pos, IsLetterOrDigit) != 0;
    benchmark::DoNotOptimize(hits);
    state.counters["hits"] = static_cast<double>(hits);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * len);
}

// Forward scans use the list tries, and backward scans use their reversed counterparts.
void ForwardScan100k(benchmark::State& state) { Forward(state, BenchWords, LargeListText()); }
void BackwardScan100k(benchmark::State& state) { Backward(state, BenchWordsBackward, LargeListText()); }
void ForwardScan500(benchmark::State& state) { Forward(state, BenchSmallWords, SmallListText()); }
void BackwardScan500(benchmark::State& state) { Backward(state, BenchSmallWordsBackward, SmallListText()); }
// Milliseconds, since each iteration walks the whole 10 MB text.
BENCHMARK(ForwardScan100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BackwardScan100k)->Unit(benchmark::kMillisecond);
BENCHMARK(ForwardScan500)->Unit(benchmark::kMillisecond);
BENCHMARK(BackwardScan500)->Unit(benchmark::kMillisecond);

}  // namespace
