// Walks a text with FindPhoneNumber the way the capture engine walks a pasted page: each found
// number moves the position past it. The texts are e-mail signatures (names, titles, companies,
// North American numbers with extensions; a few United Kingdom, Australian and '+'-prefixed
// numbers near the top, as on a page of mostly American contacts): 250, 1,000 and 4,000 of
// them (1x, 4x, 16x), and 1 MB of "555-1234-" repeated. The find-next entries of the United
// Kingdom and Australia walk the same signatures.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "components/records/zanPhoneFind.h"
#include "components/base/process/kvrStartup.h"

namespace {

constexpr int kAllFinders = pnUK | pnUKWithoutPrefix | pnAustralia | pnAUWithoutPrefix | pnInternational |
                            pnIncludeLabels;

std::string Digits(std::mt19937& rng, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('0' + rng() % 10);
  return s;
}

std::string Exchange(std::mt19937& rng) { return std::to_string(2 + rng() % 8) + Digits(rng, 2); }

// One signature of six or seven lines; foreign 0 to 5 adds a number of another country.
std::string Signature(std::mt19937& rng, int foreign) {
  static const char* first[] = {"John", "Mary", "Ahmed", "Li", "Sofia", "Peter", "Grace", "Tom"};
  static const char* last[] = {"Smith", "Nguyen", "O'Brien", "Garcia", "Walker", "Kowalski", "Lee"};
  static const char* titles[] = {"Senior Account Manager", "Director of Sales", "VP, Engineering",
                                 "Office Manager", "Chief Financial Officer", "Recruiter"};
  static const char* companies[] = {"Acme Widgets Inc.", "Northwind Traders", "Blue Sky Logistics Ltd",
                                    "Harbour Street Legal", "Contoso Pty Ltd", "Globex Corporation"};
  std::string s = "--\r\n";
  s += std::string(first[rng() % 8]) + " " + last[rng() % 7] + "\r\n";
  s += std::string(titles[rng() % 6]) + " | " + companies[rng() % 6] + "\r\n";
  s += std::to_string(100 + rng() % 9000) + " Main Street, Suite " + std::to_string(rng() % 900) +
       ", Springfield, IL 627" + Digits(rng, 2) + "\r\n";
  s += "Phone: (" + Exchange(rng) + ") " + Exchange(rng) + "-" + Digits(rng, 4);
  if (rng() % 2) s += " x" + Digits(rng, 1 + rng() % 4);
  s += "  Fax: " + Exchange(rng) + "." + Exchange(rng) + "." + Digits(rng, 4) + "\r\n";
  switch (foreign) {
    case 0: s += "Mobile: +44 (0)20 7" + Digits(rng, 3) + " " + Digits(rng, 4) + "\r\n"; break;
    case 1: s += "Direct: 020 7" + Digits(rng, 3) + " " + Digits(rng, 4) + "\r\n"; break;
    case 2: s += "Ph: +61 2 9" + Digits(rng, 3) + " " + Digits(rng, 4) + "\r\n"; break;
    case 3: s += "Cell: 04" + Digits(rng, 2) + " " + Digits(rng, 3) + " " + Digits(rng, 3) + "\r\n"; break;
    case 4: s += "Tel. +33 (0)1 " + Digits(rng, 2) + " " + Digits(rng, 2) + " " + Digits(rng, 2) + "\r\n"; break;
    default:
      if (rng() % 2) s += "cell " + Exchange(rng) + " " + Exchange(rng) + " " + Digits(rng, 4) + "\r\n";
      break;
  }
  s += "www.example.com | Follow us on social media\r\n\r\n";
  return s;
}

// 250 signatures (about 40 KB) times the given factor; twelve of them carry foreign numbers.
std::string Signatures(int times) {
  std::mt19937 rng(20);
  std::string t;
  for (int i = 0; i < 250 * times; ++i) t += Signature(rng, i < 12 ? i % 6 : -1);
  return t;
}

std::string Repeated(const std::string& unit, size_t size) {
  std::string t;
  t.reserve(size + unit.size());
  while (t.size() < size) t += unit;
  return t;
}

void Walk(benchmark::State& state, const std::string& text, int flags) {
  const int len = static_cast<int>(text.size());
  for (auto _ : state) {
    long numbers = 0;
    int pos = 1, start = 0, end = 0;
    TzanPhoneNumber phone;
    while (pos <= len && FindPhoneNumber(text, pos, len, start, end, phone, flags)) ++numbers;
    benchmark::DoNotOptimize(numbers);
    state.counters["numbers"] = static_cast<double>(numbers);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * len);
}

void BM_WalkSignatures(benchmark::State& state) {
  InitFoundation();
  const std::string text = Signatures(static_cast<int>(state.range(0)));
  Walk(state, text, static_cast<int>(state.range(1)));
}
BENCHMARK(BM_WalkSignatures)
    ->ArgNames({"times", "flags"})
    ->ArgsProduct({{1, 4, 16}, {0, pnUK | pnAustralia | pnInternational, kAllFinders}})
    ->Unit(benchmark::kMillisecond);

void BM_WalkRepeatedNumber(benchmark::State& state) {
  InitFoundation();
  Walk(state, Repeated("555-1234-", 1 << 20), static_cast<int>(state.range(0)));
}
BENCHMARK(BM_WalkRepeatedNumber)
    ->ArgName("flags")
    ->Arg(0)
    ->Arg(pnUK | pnAustralia | pnInternational)
      ->Arg(kAllFinders)
    ->Unit(benchmark::kMillisecond);

template <class Finder>
void WalkNext(benchmark::State& state, Finder finder) {
  InitFoundation();
  const std::string text = Signatures(static_cast<int>(state.range(0)));
  const int len = static_cast<int>(text.size());
  for (auto _ : state) {
    long numbers = 0;
    int from = 1, start = 0, length = 0;
    std::string number;
    uint8_t kind = 0;
    while (from <= len && finder(text, true, start, length, number, kind, from, len)) {
      ++numbers;
      from = start + length;
    }
    benchmark::DoNotOptimize(numbers);
    state.counters["numbers"] = static_cast<double>(numbers);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * len);
}

void BM_WalkNextUK(benchmark::State& state) { WalkNext(state, FindNextUKPhone); }
BENCHMARK(BM_WalkNextUK)->ArgName("times")->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_WalkNextAustralian(benchmark::State& state) { WalkNext(state, FindNextAustralianPhone); }
BENCHMARK(BM_WalkNextAustralian)->ArgName("times")->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
