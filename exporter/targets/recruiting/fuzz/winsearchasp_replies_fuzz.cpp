// Feeds the WinSearch ASP file-import service's reply reader what a server might answer,
// through the target's own calls over TLS to the loopback servers of testing/fuzz/ReplyFuzzing.h
// (answers separated by lines "=====", each with an optional status in front): the Ping of the
// connection, then the submission of a batch. A call may fail only with the program's own
// errors (Exception), which the program shows; anything else escaping is a fault.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "components/base/process/kvrStartup.h"
#include "exporter/targets/recruiting/Tova_WinSearchASP.h"
#include "testing/fuzz/ReplyFuzzing.h"
#include "testing/support/advsettings.h"

namespace {

testsupport::TAdvancedSettings* settings = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFoundation();
  fuzzsupport::TReplyServer& server = fuzzsupport::TReplyServer::Instance();
  settings = new testsupport::TAdvancedSettings;
  settings->Values = {{"WinSearchASP.Overrides.URL", server.TlsUrl("/FileImportService/FileImport.asmx")}};
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::TReplyServer& server = fuzzsupport::TReplyServer::Instance();
  server.Queue(fuzzsupport::SplitAnswers(std::string_view(reinterpret_cast<const char*>(data), size)));
  try {
    TWinSearchASPConnection connection("ann", "secret");
    connection.SubmitBatch("Fuzz batch", "Last,First\r\nLee,Ann\r\n");
  } catch (const Exception&) {
  }
  server.Queue({});
  return 0;
}
