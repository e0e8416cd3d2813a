#pragma once
// Golden files of the parser tests: a dump of what a run found is compared with the
// NAME.expected file beside its input NAME.*; VELMORA_REGENERATE=1 writes the file instead.

#include <filesystem>
#include <string>
#include <vector>

#include "capture/parser/engine/tests/RecordingClient.h"

namespace parsertest {

// Control characters shown by their codes, so that the golden files stay plain lines.
std::string ShowControls(const std::string& Text);

// Compares Dump with the .expected file beside Input (a missing file is a fatal failure), or
// writes it when VELMORA_REGENERATE is set.
void ExpectGolden(const std::filesystem::path& Input, const std::string& Dump);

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
