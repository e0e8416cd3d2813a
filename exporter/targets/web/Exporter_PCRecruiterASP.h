#pragma once
// Target 31, PCRecruiter ASP: all companies and people of one export in a single import
// request to the xmlio interface. The request is a header of credentials, batch description
// and action, followed by a RECORDS document in which every company holds its people; people
// without a company go under one more company, "Individuals".
//
// The whole export is one request, as the service takes it: it is bounded only by the HTTP
// layer's total time-out and its limit on the size of the reply body. People and companies
// exported are counted only once the service accepted the import; a failed or cancelled export
// leaves both at 0.
//
// With the advanced key "PCRecruiterASP.Debug.Logging" on, the header (its password written as
// "***not shown***"), the body and the reply are kept as files that share one prefix.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "exporter/core/MidContactListLayer.h"
#include "exporter/core/XELTExporterBase.h"

class TElement;
class TPCRASPConfiguration;
class TStringList;

class TPCRContactNode : public TMidContactNode {};

// Adds Name with Value, its control characters other than TAB made blanks and the result
// trimmed; nothing when that leaves it empty.
void AddPCRValueElement(TElement& Parent, const char* Name, const std::string& Value);
// The TYPE of a phone kind: "Fax", "Cell", "Work", "Pager", "Voice Mail", "Home", else "Main".
std::string PCRPhoneTypeText(int32_t Kind);
// The lines of an element, one per start tag, end tag or leaf, without indentation.
void RenderPCRLines(const TElement& Root, TStringList& Lines);

inline constexpr const char* PCRMalformedResponse = "The response from the PC Recruiter server is malformed.";
inline constexpr const char* PCRHiddenPassword = "***not shown***";

class TPCRecruiterASPExporter : public TXELT1_ExporterBase {
public:
  TPCRecruiterASPExporter();
  ~TPCRecruiterASPExporter() override;

  // The debug report, the settings, the login check, then the contact list.
  void BeginExport() override;
  bool CanBeginThreaded() override { return true; }
  // The report notice when the report is on, then the records.
  void Export() override;
  void Cleanup() override;

  void PrepareDebugReport();
  void MakeDebugFilePrefix();
  // Only while the report is on: the lines, each ended by CR LF, as prefix + FileName.
  void SaveDebugFile(const TStringList& Lines, const std::string& FileName);
  void BuildImportHeader(TStringList& Lines, const std::string& HeaderPassword);
  void ExportRecords();
  void WriteCompany(TElement& Company, TMidContactNode& Node);
  void WritePerson(TElement& Person, TMidContactNode& Node);
  void PostImport(const TStringList& HeaderLines, const TStringList& BodyLines);
  // Raises unless the reply's RESPONSE block holds the code 0.
  static void CheckImportResponse(const std::string& Reply);
  [[noreturn]] static void RaiseExportError(const std::string& Text);

  bool DebugReport = false;
  std::string DebugFolder;  // with a trailing delimiter
  std::string DebugFilePrefix;
  std::unique_ptr<TMidContactList> ContactList;

  std::string URL;
  std::string DatabaseName;  // as chosen
  std::string UserName;
  std::string Password;
  std::string BatchDescription;
  std::string XmlioURL;
  std::string UID;
  std::string QualifiedDatabaseName;

private:
  // Position, progress and the continue query; false when the user stopped the export.
  bool RecordWritten();
  void WritePeople(TElement& Company, const std::vector<TMidContactNode*>& People);

  TPCRASPConfiguration* FConfig = nullptr;
  int32_t FPosition = 0;
  int32_t FCompanies = 0;
  int32_t FPeople = 0;
  bool FStopped = false;
};
