// Throughput of the byte scanners of the foundation over a text of 1 MB.
#include <benchmark/benchmark.h>

#include <string>

#include "components/base/codecs/SkipjackTools.h"
#include "components/base/codecs/kvrSkipjackWrapper.h"
#include "components/base/process/kvrStartup.h"
#include "components/base/text/zanStringReplaceTree.h"
#include "components/base/codecs/zanEncoding.h"

namespace {

// Builds once, on first use, a text of at least 1 MiB from a repeated SOAP envelope line; all
// three benchmarks share it.
const std::string& Text() {
  static const std::string text = [] {
    std::string t;
    while (t.size() < (1 << 20))
      t += "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
           "<Body>some contact text</Body></SOAP-ENV:Envelope>\n";
    return t;
  }();
  return text;
}

void BM_Base64(benchmark::State& state) {
  InitFoundation();
  for (auto _ : state) benchmark::DoNotOptimize(Base64EncodeString(Text()));
  // Bytes processed are iterations times text size, so the report shows throughput per second.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}

void BM_SkipjackToHex(benchmark::State& state) {
  InitFoundation();
  // The key is fetched inside the loop, so its cost is timed along with the encryption and hex
  // output.
  for (auto _ : state) benchmark::DoNotOptimize(SkipjackEncryptToHex(Text(), PasswordKey()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}

void BM_ReplaceTree(benchmark::State& state) {
  InitFoundation();
  // Each of the three search strings occurs once in every line of the text, so every line is
  // rewritten three times per pass.
  TStringReplaceTree tree(true);
  tree.Add("xmlns:SOAP-ENV", "xmlns:soap");
  tree.Add("<SOAP-ENV", "<soap");
  tree.Add("</SOAP-ENV", "</soap");
  for (auto _ : state) benchmark::DoNotOptimize(tree.Replace(Text(), false));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}

}  // namespace

BENCHMARK(BM_Base64);
BENCHMARK(BM_SkipjackToHex);
BENCHMARK(BM_ReplaceTree);
