// A whole free-text capture through the capture engine of a synthetic text of e-mail
// signatures (name, title, company, labelled e-mail, phones, web site, a quoted reply line),
// about 64 KB, with the contacts handed to a client that keeps nothing.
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

}  // namespace
