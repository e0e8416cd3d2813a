#pragma once
// Target 62, WinSearch ASP: every company and person of the export becomes one row of a
// 42-column comma-separated text (a company row, then the rows of its people; then the people
// without a company), and the rows go to the hosted import service in batches, each with the
// header line first. A batch holds at most 1001 data lines and is sent once its text grows
// beyond the connection's MaxBatchBytes; the people of a company whose row went out in an
// earlier batch get that row repeated, once, in their own batch, so that the importer can link
// them. Batches are named by the description and the time of the upload; the second and later
// ones carry their number too.
//
// Values are folded to one line (CleanField) and written as CSV fields: a value holding a
// comma or a double quote is quoted, its quotes doubled.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "exporter/core/XELTExporterBase.h"
#include "exporter/targets/recruiting/Tova_WinSearchASP.h"

class IXELT1Adapter_Contact;

// The 42 column names of the header line, in order.
const std::vector<std::string>& WinSearchASPColumns();

// Month, day, year, hour, minute, second of the local time: "%.2d-%.2d-%.4d-%.2d%.2d%.2d".
std::string FormatBatchTimestamp(std::chrono::system_clock::time_point Time);

class TWinSearchASPExporter : public TXELT1_ExporterBase {
public:
  struct TRow {
    std::string Text;
    // A company row: minus (its number of people + 1); a person under a company: the index of
    // its company's row; a person without a company: -1.
    int32_t Link = -1;
    bool IsCompany = false;
  };

  // Keeps the configuration and gets the connection (a new one pings the service).
  void BeginExport() override;
  // The ping waits for the service and asks nothing of the user: on a worker while the main
  // thread serves.
  bool CanBeginThreaded() override { return true; }
  // Builds every row, then uploads them in batches.
  void Export() override;

  // Leading and trailing TAB, LF, CR and blanks removed, each inner run of them one blank.
  static std::string CleanField(const std::string& Text);
  static std::string BuildHeaderLine();
  // The row of a company (IsCompany, with its Number) or of a person (under Company with the
  // company's Number, or without one: Company null, Number 0); its index in Rows.
  int32_t AddContactRow(IXELT1Adapter_Contact* Contact, IXELT1Adapter_Contact* Company, int32_t Link, int32_t Number,
                        bool IsCompany);
  // Cuts Rows into batches and sends each; the time stamp of the names is taken once. The rows
  // of a batch count as exported once the service took it (a repeated company row counts with
  // the batch that first carried it).
  void UploadBatches();
  // The lines, each followed by CR LF, to the service under Name.
  void SendBatch(const std::string& Name, const std::vector<std::string>& Lines);

  std::vector<TRow> Rows;
  std::string HeaderLine;

private:
  TWinSearchASPExportConfiguration* FConfig = nullptr;
  TWinSearchASPConnection* FConnection = nullptr;
};
