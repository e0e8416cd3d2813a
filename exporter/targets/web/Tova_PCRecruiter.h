#pragma once
// Target 8, "PC Recruiter": the settings and the connection of the desktop PCRecruiter
// database, an Access file reached through the data-access layer with the Jet provider. Its
// two tables, Companies and Candidates, stay open as whole tables for the length of an export.
// The file format is the provider's business (see README for what Linux has of it).

#include <cstdint>
#include <memory>
#include <string>

#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_ConnectorConfig.h"

namespace ado {
class Connection;
class TADOTable;
}  // namespace ado

inline constexpr int32_t PCRecruiterTargetID = 8;

// The database file in the inherited "Path".
class TPCRecruiterConfiguration : public TSimplePathConfiguration {
public:
  VELMORA_NEW_INSTANCE(TPCRecruiterConfiguration)
};

// The connection string of the database file: the Jet provider, the file (quoted as a
// connection-string value) and the share mode that lets PCRecruiter keep it open meanwhile.
std::string PCRecruiterConnectionString(const std::string& Path);

class TPCRecruiterConnector : public TTovaConnectorBase {
public:
  TPCRecruiterConnector();
  ~TPCRecruiterConnector() override;

  // Only a TPCRecruiterConfiguration: its "Path".
  void SetConfiguration(TConnectorConfiguration* Configuration) override;
  // Connects without a login prompt and opens Companies and Candidates.
  void Connect() override;
  // Frees Companies, Candidates and the connection, in that order.
  void Disconnect() override;

  ado::TADOTable* CompaniesTable() const { return FCompanies.get(); }
  ado::TADOTable* CandidatesTable() const { return FCandidates.get(); }
  const std::string& DatabasePath() const { return FDatabasePath; }

private:
  std::string FDatabasePath;
  std::unique_ptr<ado::Connection> FConnection;
  std::unique_ptr<ado::TADOTable> FCompanies;
  std::unique_ptr<ado::TADOTable> FCandidates;
};
