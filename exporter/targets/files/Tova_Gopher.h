#pragma once
// Target 6, "Gopher": the exported companies and people appended to the table CompanyContacts
// of Gopher's import database ("Go4Velmora.mdb"), which is created with its three tables when
// it does not exist. The database is reached through the data-access layer; the file format
// is the provider's business (see README for what Linux has of it).

#include <cstdint>
#include <memory>
#include <string>

#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/core/XELTExporterBase.h"

namespace ado {
class Connection;
class TADOTable;
}  // namespace ado
class IXELT1Adapter_Contact;

inline constexpr int32_t GopherTargetID = 6;

// The refusals of the export: a file of another kind, one of Gopher's own data files, a
// database that cannot be created.
VELMORA_EXCEPTION(EGopherExporter, EExporter);

// The database file in "ImportFilePath"; complete, with either flag, once the file exists.
class TGopherExportConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TGopherExportConfiguration)
  bool IsComplete(bool ForReuse) const override;
  void Assign(const TPersistent* Source) override;

  TPersistentStringProperty* ImportFilePath = nullptr;

protected:
  void CreateProperties() override;
};

// The new database's tables, in order: CompanyContacts, CompanyInformation, CompanyLinks.
inline constexpr int GopherTableCount = 3;

// The connection strings of the database file: the catalog's (with the engine type) and the
// connections'. The path is quoted as a connection-string value.
std::string GopherCatalogConnectionString(const std::string& Path);
std::string GopherConnectionString(const std::string& Path);

class TGopherExporter : public TXELT1_ExporterBase {
public:
  TGopherExporter();
  ~TGopherExporter() override;

  // Checks the file name, creates the database when it is missing and the tables an existing
  // file lacks, opens the three tables and reads the last Id.
  void BeginExport() override;
  // BeginExport opens the database file, which another program may hold, and asks nothing of
  // the user: on a worker while the main thread serves.
  bool CanBeginThreaded() override { return true; }
  void Export() override;
  void Cleanup() override;

  std::string DatabasePath;
  int32_t LastID = 0;

private:
  void CreateDatabase();
  // On the open export connection: the layout's tables the file does not hold yet.
  void CreateMissingTables();
  void WriteRow(IXELT1Adapter_Contact* Contact, const std::string& CompanyName);

  std::unique_ptr<ado::Connection> FConnection;
  std::unique_ptr<ado::TADOTable> FCompanyContacts;
  std::unique_ptr<ado::TADOTable> FCompanyInformation;
  std::unique_ptr<ado::TADOTable> FCompanyLinks;
};
