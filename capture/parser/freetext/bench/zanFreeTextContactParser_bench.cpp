// Whole free-text captures through the capture engine, with the contacts handed to a client
// that keeps nothing: a synthetic text of e-mail signatures (name, title, company, labelled
// e-mail, phones, web site, a quoted reply line), about 64 KB; and one text of N short
// signature blocks, whose time should grow in step with N.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "capture/parser/engine/LVECommonTypes.h"
#include "capture/parser/engine/LumivoxEngine.h"
#include "capture/parser/engine/tests/RecordingClient.h"
#include "capture/parser/extractor/fuzz/ScratchNameLibraryEnv.h"
#include "components/base/process/kvrStartup.h"
#include "platform/mainthread.h"

namespace {

const std::string& Signatures() {
  static const std::string text = [] {
    std::string t;
    for (int i = 0; t.size() < (1u << 16); ++i) {
      const std::string n = std::to_string(1000 + i);
      t += "> Thanks again for your help with the order.\r\n\r\n"
           "Regards,\r\nJohn Carter\r\nSenior Account Manager\r\nHarbor Tools " + n + " Inc.\r\n"
           "E-mail: john.carter" + n + "@harbortools.example.com\r\n"
           "Phone: (617) 555-" + n.substr(0, 4) + "  Fax: 617.555.0199\r\n"
           "Skype: jcarter" + n + "\r\nwww.harbortools.com\r\n\r\n";
    }
    return t;
  }();
  return text;
}

void BM_FreeTextCaptureOfSignatures(benchmark::State& state) {
  InitFoundation();
  UseScratchNameLibrary();
  SetCaptureErrorDisplay([](std::exception_ptr) {});
  const std::string& text = Signatures();
  auto client = std::make_shared<enginetest::TRecordingClient>();
  TCaptureEngine engine;
  engine.SetClient(client);
  for (auto _ : state) {
    engine.CaptureFromText(text, true);
    mainthread::ProcessPending();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  SetCaptureErrorDisplay(nullptr);
}
BENCHMARK(BM_FreeTextCaptureOfSignatures)->Unit(benchmark::kMillisecond);

void BM_FreeTextCaptureOfBlocks(benchmark::State& state) {
  InitFoundation();
  UseScratchNameLibrary();
  SetCaptureErrorDisplay([](std::exception_ptr) {});
  std::string text;
  for (int64_t i = 0; i < state.range(0); ++i) text += "Ann Lee\nSales Manager\nAcme Inc.\n\n";
  auto client = std::make_shared<enginetest::TRecordingClient>();
  TCaptureEngine engine;
  engine.SetClient(client);
  // The first capture of a size also pays for the memory the process touches for the first
  // time; the figures are those of the captures after it.
  engine.CaptureFromText(text, true);
  mainthread::ProcessPending();
  for (auto _ : state) {
    engine.CaptureFromText(text, true);
    mainthread::ProcessPending();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["blocks/s"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
  SetCaptureErrorDisplay(nullptr);
}
BENCHMARK(BM_FreeTextCaptureOfBlocks)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
