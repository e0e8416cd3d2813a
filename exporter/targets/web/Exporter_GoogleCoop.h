#pragma once
// Target 64, Google Co-op: the web site of every exported contact, and of each company's people
// right after it, added to the chosen custom search engine as an annotation; the engine is made
// with the first batch when the account has none of that name, and its homepage is opened in
// the browser at the end.
//
// Sites are collected and sent in batches of 25 (the connection posts at most 20 at a time). A
// site already sent is not collected again (letter case ignored); within one batch it may be.
// The counters count the sites of the uploads the service took: the sites of a POST that failed,
// and pending sites a cancel drops, count nothing.

#include <string>
#include <vector>

#include "exporter/core/LegacyTypes.h"
#include "exporter/core/XELTExporterBase.h"

class TGoogleCoopConnection;

// Pending sites that start an upload.
inline constexpr int kGoogleCoopFlushCount = 25;

class TGoogleCoopExporter : public TXELT1_ExporterBase {
public:
  // The account, engine and new-engine texts of the configuration; the cached connection.
  void BeginExport() override;
  bool CanBeginThreaded() override { return true; }
  void Export() override;
  void Cleanup() override;

  TGoogleCoopConnection* Connection() const { return FConnection; }

  std::vector<std::string> PendingSites;
  std::vector<std::string> SentSites;

private:
  void AddSite(IXELT1Adapter_Contact* Contact);
  // Uploads the pending sites when there are 25 (or, at the end, any).
  void Flush(bool Final);
  bool Visit(IXELT1Adapter_Contact* Contact);

  std::string FUserName;
  std::string FPassword;
  std::string FEngineName;
  std::string FDescription;
  std::string FKeywords;
  TGoogleCoopConnection* FConnection = nullptr;
  // The kind of each pending site (true: a company), counted once the service took it.
  std::vector<bool> FPendingCompany;
  int32_t FPosition = 0;
};
