/*
 * Builds and checks golden files for the parser tests. A test collects contact dumps through
 * TContactDump, report lines through TReportKeepingClient and engine errors through
 * TCaptureErrorsKept. CaptureDump then joins them into one text, and ExpectGolden compares that
 * text with the stored file or rewrites the file. ShowControls is applied to values and report
 * lines so that an embedded line break cannot split one entry over several golden lines.
 */
#include "capture/parser/engine/tests/ParserGoldenFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <fstream>

#include "capture/parser/engine/LVECommonTypes.h"
#include "components/records/kvrVenues.h"
#include "testing/support/os_test_helpers.h"

namespace parsertest {

namespace fs = std::filesystem;

std::string ShowControls(const std::string& Text) {
  std::string out;
  // Each byte is read as unsigned char, and only CR, LF and tab are replaced. Every other byte,
  // including other control codes, is copied unchanged.
  for (unsigned char ch : Text) {
    if (ch == '\r') out += "\\r";
    else if (ch == '\n') out += "\\n";
    else if (ch == '\t') out += "\\t";
    else out += static_cast<char>(ch);
  }
  return out;
}

void ExpectGolden(const fs::path& Input, const std::string& Dump) {
  fs::path expected = Input;
  expected.replace_extension(".expected");
  // Only the variable's presence is checked, so any value, even 0, makes this run write the file.
  if (std::getenv("VELMORA_REGENERATE")) {
    // The function returns right after writing, so a regenerating run never compares and passes
    // with whatever the parser produced.
    std::ofstream(expected, std::ios::binary) << Dump;
    return;
  }
  // ASSERT_TRUE returns from this function on failure, so the file is never read when it is
  // absent.
  ASSERT_TRUE(fs::exists(expected)) << expected << " is missing (VELMORA_REGENERATE=1 writes it)";
  EXPECT_EQ(Dump, ostest::ReadFile(expected.string())) << Input;
}

void TContactDump::Field(const char* Name, const std::string& Value) {
  // An empty value writes no line, so in the dump an empty field looks the same as one that was
  // never set.
  if (!Value.empty()) Text += std::string(Name) + "=" + ShowControls(Value) + "\n";
}

void TContactDump::NameParts(const TzanContact& C) {
  Field("PRE", C.Name.Pre);
  Field("FIRST", C.Name.First);
  Field("MIDDLE", C.Name.Middle);
  Field("LAST", C.Name.Last);
  Field("POST", C.Name.Post);
}

void TContactDump::WorkAndAddress(const TzanContact& C) {
  Field("JOB_TITLE", C.JobTitle);
  Field("DEPARTMENT", C.Department);
  Field("COMPANY", C.Company);
  Field("EMAIL", C.Email);
  Field("ADDRESS1", C.Address1);
  Field("ADDRESS2", C.Address2);
  Field("CITY", C.City);
  Field("STATE", C.State);
  Field("ZIP", C.Zip);
  Field("COUNTRY", C.Country);
  Field("WEBSITE", C.Website);
}

void TContactDump::PhonesAndVenues(const TzanContact& C) {
  for (int i = 0; i < C.PhoneCount(); ++i) Field("PHONE", PhoneNumberDisplayText(C.GetPhone(i)));
  for (int i = 0; i < C.VenueList.Count(); ++i)
    Field("VENUE", VenueTypeToText(C.VenueList.GetKind(i)) + ":" + C.VenueList.GetText(i));
}

void TReportKeepingClient::ShowParserReport(const TStringList& Lines) {
  // The base class is called first so that the call list still shows ShowParserReport with its
  // line count.
  TRecordingClient::ShowParserReport(Lines);
  for (int i = 0; i < Lines.Count(); ++i) Report.push_back(ShowControls(Lines.Strings(i)));
}

TCaptureErrorsKept::TCaptureErrorsKept() {
  // The lambda captures this, which is why the destructor removes the display. Rethrowing the
  // stored exception is how its what() message is reached.
  SetCaptureErrorDisplay([this](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      Errors.push_back(x.what());
    }
  });
}

TCaptureErrorsKept::~TCaptureErrorsKept() { SetCaptureErrorDisplay(nullptr); }

std::string CaptureDump(const std::string& Contacts, const std::vector<std::string>& Errors,
                        const std::vector<std::string>& Report) {
  std::string dump = Contacts;
  // Error lines come after every contact and before the report, each with its own prefix.
  for (const std::string& e : Errors) dump += "[error] " + e + "\n";
  dump += "[report]\n";
  for (const std::string& line : Report) dump += line + "\n";
  return dump;
}

}  // namespace parsertest
