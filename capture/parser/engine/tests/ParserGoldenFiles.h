#pragma once
// Golden files of the parser tests: a dump of what a run found is compared with the
// NAME.expected file beside its input NAME.*; VELMORA_REGENERATE=1 writes the file instead.

#include <filesystem>
#include <string>
#include <vector>

#include "capture/parser/engine/tests/RecordingClient.h"
#include "components/records/zanContact.h"

namespace parsertest {

// Control characters shown by their codes, so that the golden files stay plain lines.
std::string ShowControls(const std::string& Text);

// Compares Dump with the .expected file beside Input (a missing file is a fatal failure), or
// writes it when VELMORA_REGENERATE is set.
void ExpectGolden(const std::filesystem::path& Input, const std::string& Dump);

// One contact in a golden file: "[contact]", then a NAME=value line a field that is not empty,
// control characters shown. Each parser's dump picks its fields and their order.
class TContactDump {
public:
  void Field(const char* Name, const std::string& Value);
  // PRE, FIRST, MIDDLE, LAST and POST.
  void NameParts(const TzanContact& C);
  // JOB_TITLE, DEPARTMENT, COMPANY, EMAIL, the address lines, CITY, STATE, ZIP, COUNTRY and
  // WEBSITE.
  void WorkAndAddress(const TzanContact& C);
  // A PHONE line a phone, then a VENUE line ("kind:text") a venue.
  void PhonesAndVenues(const TzanContact& C);

  std::string Text = "[contact]\n";
};

// A recording client that keeps the parser report's lines, control characters shown.
class TReportKeepingClient : public enginetest::TRecordingClient {
public:
  std::vector<std::string> Report;

  void ShowParserReport(const TStringList& Lines) override;
};

// Errors the capture engine shows while the object lives are kept instead of displayed.
class TCaptureErrorsKept {
public:
  TCaptureErrorsKept();
  ~TCaptureErrorsKept();
  TCaptureErrorsKept(const TCaptureErrorsKept&) = delete;
  TCaptureErrorsKept& operator=(const TCaptureErrorsKept&) = delete;

  std::vector<std::string> Errors;
};

// The golden dump of one capture: the contacts' dump, an "[error]" line an error, then
// "[report]" and the report's lines.
std::string CaptureDump(const std::string& Contacts, const std::vector<std::string>& Errors,
                        const std::vector<std::string>& Report);

}  // namespace parsertest
