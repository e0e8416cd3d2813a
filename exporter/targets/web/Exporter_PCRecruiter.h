#pragma once
// The exporter of the desktop PCRecruiter database: each company into Companies (an existing
// row of the same name, city, state and postal code is updated, else one is appended), each
// person into Candidates, linked to the row of the company it was exported under. Rows are
// posted one by one without a transaction, so what was posted before a failure or a cancel
// stays in the database.

#include <memory>
#include <string>

#include "exporter/core/XELTExporterBase.h"
#include "exporter/targets/web/Tova_PCRecruiter.h"

class IXELT1Adapter_Contact;

class TPCRecruiterExporter : public TXELT1_ExporterBase {
public:
  TPCRecruiterExporter();
  ~TPCRecruiterExporter() override;

  // Opens the connector on the configuration and keeps its two tables.
  void BeginExport() override;
  // BeginExport opens the database file, which may be on a network share: on a worker while the
  // main thread serves.
  bool CanBeginThreaded() override { return true; }
  void Export() override;
  // Forgets the tables, closes the connector and frees it.
  void Cleanup() override;

  // The Company_Id of the row written, as text.
  std::string WriteCompany(IXELT1Adapter_Contact* Company);
  // CompanyId empty: a person without a company.
  void WriteCandidate(IXELT1Adapter_Contact* Person, const std::string& CompanyId);

  // The export's start time (local, days since 30 Dec 1899): every Candidates row of one
  // export gets it as Date_Entered.
  double StartTime = 0;

private:
  std::unique_ptr<TPCRecruiterConnector, TConnectorFree> FConnector;
  ado::TADOTable* FCompanies = nullptr;
  ado::TADOTable* FCandidates = nullptr;
};
