// Whole captures of free text through the capture engine: every tests/data/NAME.txt is captured
// with the parser report on, and the contacts the client received and the report are compared
// with NAME.expected. A new case is a new file; VELMORA_REGENERATE=1 writes the .expected files
// on purpose.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "capture/parser/engine/LVECommonTypes.h"
#include "capture/parser/extractor/tests/ScratchNameLibrary.h"
#include "capture/parser/engine/LumivoxEngine.h"
#include "capture/parser/engine/tests/ParserGoldenFiles.h"
#include "components/records/zanContact.h"
#include "platform/mainthread.h"
#include "testing/support/os_test_helpers.h"

namespace {

namespace fs = std::filesystem;

class TGoldenClient : public parsertest::TReportKeepingClient {
public:
  std::ostringstream Contacts;

  void AddContact(const TzanContact& C) override {
    TRecordingClient::AddContact(C);
    parsertest::TContactDump dump;
    dump.NameParts(C);
    dump.Field("ANCESTOR", C.Name.Ancestor);
    dump.WorkAndAddress(C);
    dump.PhonesAndVenues(C);
    for (int i = 0; i < C.DynamicFields.Count(); ++i)
      dump.Field("EXTRA", C.DynamicFields.GetNameByIndex(i) + "=" + C.DynamicFields.GetValueByIndex(i));
    dump.Field("CONTEXT_PRE", C.ContextPre);
    dump.Field("CONTEXT", C.Context);
    dump.Field("CONTEXT_POST", C.ContextPost);
    Contacts << dump.Text;
  }
};

TEST(FreeTextGolden, CapturesThroughTheEngine) {
  TScratchNameLibrary names;  // the names pass looks names up in the real library
  parsertest::TCaptureErrorsKept kept;
  int count = 0;
  for (const auto& entry : fs::directory_iterator("freetext/tests/data")) {
    const fs::path& input = entry.path();
    if (input.extension() != ".txt") continue;
    ++count;
    kept.Errors.clear();
    auto client = std::make_shared<TGoldenClient>();
    TCaptureEngine engine;
    engine.SetClient(client);
    engine.InternalDebug = true;
    engine.ExtraValues = true;
    engine.CaptureFromText(ostest::ReadFile(input.string()), true);
    mainthread::ProcessPending();
    ASSERT_NO_FATAL_FAILURE(
        parsertest::ExpectGolden(input, parsertest::CaptureDump(client->Contacts.str(), kept.Errors, client->Report)));
  }
  EXPECT_GE(count, 3);
}

}  // namespace
