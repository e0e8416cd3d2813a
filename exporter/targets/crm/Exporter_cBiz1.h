#pragma once
// Target 12 "cBizOne CSV": the 62-column file of cBizOne's contact import, one row per contact
// that is not reference-only, companies and people alike, optionally under a header of the
// column names. The rows are collected in memory and written at clean-up, also after a failure,
// replacing any file of that name.

#include <memory>

#include "exporter/core/Exporter_CSVBase.h"
#include "exporter/core/LegacyTypes.h"

class TCSVFileWriter;

// The column names of the file, in file order.
inline constexpr int CBizOneCSVColumnCount = 62;
const char* CBizOneCSVColumnName(int Index);

class TCBizOneExporter : public TSpecialCSVExporterBase {
public:
  TCBizOneExporter();
  ~TCBizOneExporter() override;
  // The writer for "Filename"; an empty name is refused at once ("No file name given for the
  // cBizOne import file."), so no export runs that could write nothing.
  void BeginExport() override;
  // Writes the rows (the file layer's error when it cannot) and frees the writer.
  void Cleanup() override;
  // The column names when "IncludeHeaderLine" is set.
  void WriteHeader() override;
  void WriteContact(IXELT1Adapter_Contact* Contact) override;

private:
  std::unique_ptr<TCSVFileWriter> FWriter;
  bool FIncludeHeaderLine = false;
};
