// Whole HTML captures through the capture engine, as a client's CaptureFromHTML runs them: a
// page of e-mail signatures, one paragraph each (name, title, company, a linked e-mail address,
// phones, a linked web site), of 4 MB and 20 MB. Each size runs once, without a first capture
// before it: the time is what the calling client, and the main thread, wait for. The
// conversion of the same page to text is timed apart, to show the share of the parse.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "capture/parser/engine/LVECommonTypes.h"
#include "capture/parser/engine/LumivoxEngine.h"
#include "capture/parser/engine/tests/RecordingClient.h"
#include "capture/parser/extractor/fuzz/ScratchNameLibraryEnv.h"
#include "capture/parser/html/LVEHTMLConverter.h"
#include "components/base/process/kvrStartup.h"
#include "platform/mainthread.h"

namespace {

std::string SignaturePage(std::size_t Size) {
  std::string p = "<html><head><title>Contacts</title></head><body>\n";
  for (int i = 0; p.size() < Size; ++i) {
    const std::string n = std::to_string(1000 + i % 9000);
    p += "<p>John Carter<br>\nSenior Account Manager<br>\nHarbor Tools " + n + " Inc.<br>\n"
         "E-mail: <a href=\"mailto:john.carter" + n + "@harbortools.example.com\">john.carter" + n +
         "@harbortools.example.com</a><br>\nPhone: (617) 555-" + n + " &nbsp;Fax: 617.555.0199<br>\n"
         "<a href=\"http://www.harbortools.com/\">www.harbortools.com</a></p>\n";
  }
  return p + "</body></html>\n";
}

void BM_HTMLCaptureOfSignatures(benchmark::State& state) {
  InitFoundation();
  UseScratchNameLibrary();
  SetCaptureErrorDisplay([](std::exception_ptr) {});
  const std::string page = SignaturePage(static_cast<std::size_t>(state.range(0)));
  auto client = std::make_shared<enginetest::TRecordingClient>();
  TCaptureEngine engine;
  engine.SetClient(client);
  for (auto _ : state) {
    engine.CaptureFromHTML(page, true);
    mainthread::ProcessPending();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
  state.counters["contacts"] = static_cast<double>(client->Added.size()) / static_cast<double>(state.iterations());
  SetCaptureErrorDisplay(nullptr);
}
BENCHMARK(BM_HTMLCaptureOfSignatures)->Arg(4 << 20)->Arg(20 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ConvertSignaturePage(benchmark::State& state) {
  InitFoundation();
  const std::string page = SignaturePage(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ConvertHTMLForCapture(page, ""));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_ConvertSignaturePage)->Arg(4 << 20)->Arg(20 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
