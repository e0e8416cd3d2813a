// The names pass over synthetic e-mail signatures (a name line, a title and company line, a
// street line, a city line, phones and an address; about 200 bytes each): 250 and 2,000 of them,
// with the real name library, which is copied into a scratch common folder and trusted there as
// the tests do.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "capture/parser/extractor/fuzz/ScratchNameLibraryEnv.h"
#include "capture/parser/extractor/ixoParser.h"
#include "components/base/process/kvrStartup.h"

namespace {

std::string SignatureText(int Count) {
  static const char* names[] = {"John Smith",       "Mary Jones, PhD", "Dr. Ahmed Khan", "Garcia, Maria",
                                "Peter van Berg",   "Grace O'Brien",   "Tom Q. Walker",  "Li Nguyen Jr."};
  static const char* titles[] = {"Account Manager", "Director of Sales", "VP Engineering", "Office Manager"};
  static const char* firms[] = {"Acme Widgets Inc.", "Northwind Traders", "Blue Sky Logistics", "Globex"};
  std::mt19937 rng(7);
  std::string t;
  for (int i = 0; i < Count; ++i) {
    t += "Best regards,\r\n";
    t += std::string(names[rng() % 8]) + "\r\n" + titles[rng() % 4] + ", " + firms[rng() % 4] + "\r\n";
    t += std::to_string(100 + rng() % 900) + " Oak Avenue, Suite " + std::to_string(rng() % 90) + "\r\n";
    t += "Springfield, IL 62704\r\nPhone: (217) 555-" + std::to_string(1000 + rng() % 9000) + "\r\n";
    t += "jsmith@example.com\r\n\r\n";
  }
  return t;
}

void BM_RecognizeNames(benchmark::State& state) {
  InitFoundation();
  UseScratchNameLibrary();
  const std::string text = SignatureText(static_cast<int>(state.range(0)));
  TixoParser p;
  p.ParserSettings().ParseNameTitles = p.ParserSettings().ParseNameEmails = false;
  p.ParserSettings().ParseNamePhones = false;
  p.DocumentText = text;
  p.LowerWorkText = text;
  for (char& c : p.LowerWorkText)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (auto _ : state) {
    p.Reset();
    p.RecognizeNames(text, p.LowerWorkText);
    benchmark::DoNotOptimize(p.OutputEx().Names.Count());
  }
  state.counters["names"] = p.OutputEx().Names.Count();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

}  // namespace

BENCHMARK(BM_RecognizeNames)->Arg(250)->Arg(2000)->Unit(benchmark::kMillisecond);
