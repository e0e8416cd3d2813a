#pragma once
// Target 13, "Exact": the exported companies and people written into Exact's local tables
// "Comp.ADT" and "contact.ADT" in the "data" folder of its install folder; rows found by name
// are updated, the others inserted. The tables are reached through the local-table layer,
// which opens only tables of its own kind: Exact's own files give "Could not connect to Exact".

#include <cstdint>
#include <memory>
#include <string>

#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/core/XELTExporterBase.h"

namespace localdb {
class TAdsConnection;
class TAdsTable;
}  // namespace localdb
class IXELT1Adapter_Contact;

inline constexpr int32_t ExactTargetID = 13;

// Any failure to reach the tables: "Could not connect to Exact".
VELMORA_EXCEPTION(EExactExporter, EExporter);

// Exact's install folder in "Path".
class TExactConfiguration : public TSimplePathConfiguration {
public:
  VELMORA_NEW_INSTANCE(TExactConfiguration)
};

// The tables' folder: Path, a delimiter unless it ends with one, and "data".
std::string ExactDataFolder(const std::string& Path);

class TExactExporter : public TXELT1_ExporterBase {
public:
  TExactExporter();
  ~TExactExporter() override;

  void BeginExport() override;
  void Export() override;
  void Cleanup() override;

  std::string DataPath;

private:
  // The company fields of Contact into the current company row (being edited or inserted).
  void WriteCompanyFields(IXELT1Adapter_Contact* Contact);
  // Finds the person's row by name and company id, or inserts it; then the person's fields.
  void WritePerson(IXELT1Adapter_Contact* Person, int64_t CompanyID, bool SinglePerson);

  std::unique_ptr<localdb::TAdsConnection> FConnection;
  std::unique_ptr<localdb::TAdsTable> FCompanies;
  std::unique_ptr<localdb::TAdsTable> FContacts;
  std::unique_ptr<localdb::TAdsTable> FGroups;
  std::unique_ptr<localdb::TAdsTable> FGroupCompanies;
};
