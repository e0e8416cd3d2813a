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
#include "capture/parser/engine/tests/RecordingClient.h"
#include "components/records/zanContact.h"
#include "platform/mainthread.h"
#include "testing/support/os_test_helpers.h"

namespace {

namespace fs = std::filesystem;

// Control characters shown by their codes, so that the files stay plain lines.
std::string Visible(const std::string& Text) {
  std::string out;
  for (unsigned char ch : Text) {
    if (ch == '\r') out += "\\r";
    else if (ch == '\n') out += "\\n";
    else if (ch == '\t') out += "\\t";
    else out += static_cast<char>(ch);
  }
  return out;
}

class TGoldenClient : public enginetest::TRecordingClient {
public:
  std::ostringstream Contacts;
  std::vector<std::string> Report;

  void AddContact(const TzanContact& C) override {
    TRecordingClient::AddContact(C);
    Contacts << "[contact]\n";
    auto field = [&](const char* Name, const std::string& Value) {
      if (!Value.empty()) Contacts << Name << "=" << Visible(Value) << "\n";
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
  void ShowParserReport(const TStringList& Lines) override {
    TRecordingClient::ShowParserReport(Lines);
    for (int i = 0; i < Lines.Count(); ++i) Report.push_back(Visible(Lines.Strings(i)));
  }
};

TEST(FreeTextGolden, CapturesThroughTheEngine) {
  TScratchNameLibrary names;  // the names pass looks names up in the real library
  std::vector<std::string> errors;
  SetCaptureErrorDisplay([&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      errors.push_back(x.what());
    }
  });
  int count = 0;
  for (const auto& entry : fs::directory_iterator("freetext/tests/data")) {
    const fs::path& input = entry.path();
    if (input.extension() != ".txt") continue;
    ++count;
    errors.clear();
    auto client = std::make_shared<TGoldenClient>();
    TCaptureEngine engine;
    engine.SetClient(client);
    engine.InternalDebug = true;
    engine.ExtraValues = true;
    engine.CaptureFromText(ostest::ReadFile(input.string()), true);
    mainthread::ProcessPending();
    std::string dump = client->Contacts.str();
    for (const std::string& e : errors) dump += "[error] " + e + "\n";
    dump += "[report]\n";
    for (const std::string& line : client->Report) dump += line + "\n";
    fs::path expected = input;
    expected.replace_extension(".expected");
    if (std::getenv("VELMORA_REGENERATE")) {
      std::ofstream(expected, std::ios::binary) << dump;
      continue;
    }
    ASSERT_TRUE(fs::exists(expected)) << expected << " is missing (VELMORA_REGENERATE=1 writes it)";
    EXPECT_EQ(dump, ostest::ReadFile(expected.string())) << input;
  }
  SetCaptureErrorDisplay(nullptr);
  EXPECT_GE(count, 3);
}

}  // namespace
