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

using parsertest::ShowControls;

class TGoldenClient : public parsertest::TReportKeepingClient {
public:
  std::ostringstream Contacts;

  void AddContact(const TzanContact& C) override {
    TRecordingClient::AddContact(C);
    Contacts << "[contact]\n";
    auto field = [&](const char* Name, const std::string& Value) {
      if (!Value.empty()) Contacts << Name << "=" << ShowControls(Value) << "\n";
    };
    field("PRE", C.Name.Pre);
    field("FIRST", C.Name.First);
    field("MIDDLE", C.Name.Middle);
    field("LAST", C.Name.Last);
    field("POST", C.Name.Post);
    field("ANCESTOR", C.Name.Ancestor);
    field("JOB_TITLE", C.JobTitle);
    field("DEPARTMENT", C.Department);
    field("COMPANY", C.Company);
    field("EMAIL", C.Email);
    field("ADDRESS1", C.Address1);
    field("ADDRESS2", C.Address2);
    field("CITY", C.City);
    field("STATE", C.State);
    field("ZIP", C.Zip);
    field("COUNTRY", C.Country);
    field("WEBSITE", C.Website);
    for (int i = 0; i < C.PhoneCount(); ++i) field("PHONE", PhoneNumberDisplayText(C.GetPhone(i)));
    for (int i = 0; i < C.VenueList.Count(); ++i)
      field("VENUE", VenueTypeToText(C.VenueList.GetKind(i)) + ":" + C.VenueList.GetText(i));
    for (int i = 0; i < C.DynamicFields.Count(); ++i)
      field("EXTRA", C.DynamicFields.GetNameByIndex(i) + "=" + C.DynamicFields.GetValueByIndex(i));
    field("CONTEXT_PRE", C.ContextPre);
    field("CONTEXT", C.Context);
    field("CONTEXT_POST", C.ContextPost);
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
