#pragma once
// Target 37, Sendouts Pro: the exported contacts as the Sendouts import document, either
// companies with their hiring managers or candidates, sent with ImportXml in batches of at
// most 24 records. A company that has people does not start a batch already holding 22 or
// more, and a batch cut between a company's people begins with that company again.
//
// Two advanced keys let support keep a copy of every batch (the password hash written as
// asterisks) and switch the upload off. People and companies exported count the records of
// batches the service took (or that were saved, with the upload off); the progress position
// moves with every record built.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "exporter/core/LegacyTypes.h"
#include "exporter/core/XELTExporterBase.h"

class TElement;
class TPersistentStringEnumProperty;
class TPersistentStringEnumSetProperty;
class TSendoutsProExportConfiguration;

class TSendoutsContactNode : public TObject {
public:
  IXELT1Adapter_ContactRef Contact;
  int32_t ChildCount = 0;                  // a company's people
  TSendoutsContactNode* Parent = nullptr;  // the company of a person under one
  bool IsCompany = false;
};

// The duplicate-checking text of a set: its members among FirstName, LastName and Email in
// that order, joined by ","; an empty set is "LastName".
std::string SendoutsDupCheckingText(const TPersistentStringEnumSetProperty& Set);
// "New", "Append" or "Skip" as stored; any other value "Append".
std::string SendoutsDupActionText(const TPersistentStringEnumProperty& Action);
// The Type of a phone kind: "Fax", "Cell", "Work", "Pager", "Voice Mail", "Home", else "Main".
std::string SendoutsPhoneType(int32_t Kind);
// The time in the user's short date and long time formats (their locale's), joined by a blank.
std::string SendoutsDateTimeText(std::chrono::system_clock::time_point Time);
// The declaration line, then one line per start tag, end tag or leaf, without indentation,
// each ended by CR LF.
std::string SendoutsDocumentText(const TElement& Content);

class TSendoutsProExporter : public TXELT1_ExporterBase {
public:
  TSendoutsProExporter();
  ~TSendoutsProExporter() override;

  // Debug settings, the record kind, the login test, then the node list.
  void BeginExport() override;
  bool CanBeginThreaded() override { return true; }
  // The debug notice when saving, then the batches.
  void Export() override;
  void Cleanup() override;

  bool CandidateMode = false;
  std::vector<std::unique_ptr<TSendoutsContactNode>> Nodes;
  std::string SaveFolder;  // with a trailing delimiter
  bool SaveEnabled = false;
  bool UploadDisabled = false;
  std::string SaveBaseName;

private:
  void BuildNodes();
  void BuildHeader(TElement& Header);
  TElement* AddCompany(TSendoutsContactNode& Node);
  void AddPersonPart(TElement& Record, IXELT1Adapter_Contact* Person, bool WithWebsite, const std::string& Website);
  void AddCandidate(TSendoutsContactNode& Node);
  // Position, progress and the continue query; false when the user stopped the export.
  bool RecordBuilt();
  void SendBatch();

  TSendoutsProExportConfiguration* FConfig = nullptr;
  std::unique_ptr<TElement> FContent;
  TElement* FRecords = nullptr;
  TElement* FPasswordHash = nullptr;
  TElement* FCurrentCompany = nullptr;
  TSendoutsContactNode* FCurrentCompanyNode = nullptr;
  TElement* FHiringManagers = nullptr;
  int32_t FBatchCount = 0;
  int32_t FBatchNumber = 0;
  int32_t FPosition = 0;
  int32_t FBatchCompanies = 0;
  int32_t FBatchPeople = 0;
};
