/*
 * Builds the connection string for a PCRecruiter database file and runs a connector over it.
 * SetConfiguration stores the file path, Connect opens one connection and the Companies and
 * Candidates tables on it, and Disconnect frees them. Connect reads only the stored path, so
 * SetConfiguration must come first.
 */
#include "exporter/targets/web/Tova_PCRecruiter.h"

#include "platform/ado/ado.h"
#include "platform/ado/connstring.h"
#include "platform/ado/dataset.h"

std::string PCRecruiterConnectionString(const std::string& Path) {
  // The path is quoted: a ";" in a folder name must not start a key of its own.
  return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + ado::QuoteConnectionValue(Path) + ";Mode=Share Deny None";
}

TPCRecruiterConnector::TPCRecruiterConnector() = default;

TPCRecruiterConnector::~TPCRecruiterConnector() = default;

void TPCRecruiterConnector::SetConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TPCRecruiterConfiguration*>(Configuration);
  if (!config) RaiseInvalidSettingsType();
  FDatabasePath = config->Path->Value;
}

void TPCRecruiterConnector::Connect() {
  auto connection = std::make_unique<ado::Connection>();
  connection->SetConnectionString(PCRecruiterConnectionString(FDatabasePath));
  connection->SetLoginPrompt(false);
  connection->Open();
  auto companies = std::make_unique<ado::TADOTable>();
  companies->SetConnection(connection.get());
  companies->SetTableName("Companies");
  companies->Open();
  auto candidates = std::make_unique<ado::TADOTable>();
  candidates->SetConnection(connection.get());
  candidates->SetTableName("Candidates");
  candidates->Open();
  // The members are set only after every Open has succeeded. If one throws, the locals free
  // whatever was opened and the members stay as they were.
  FConnection = std::move(connection);
  FCompanies = std::move(companies);
  FCandidates = std::move(candidates);
}

void TPCRecruiterConnector::Disconnect() {
  FCompanies.reset();
  FCandidates.reset();
  FConnection.reset();
}
