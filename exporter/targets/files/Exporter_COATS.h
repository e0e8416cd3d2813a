#pragma once
// Target 10, "COATS 7.9.X": the exported companies appended to the customer table
// "Arcustmr.dbf" of a COATS data folder and their people to its contact table "Arcldept.dbf".
// Both tables must exist. They are FoxPro tables reached through the local-table layer, which
// refuses a table it cannot keep faithfully (an index beside it, a field it cannot write)
// before anything is written, so a COATS folder is never left with rows its index lacks.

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

inline constexpr int32_t COATSTargetID = 10;

// The data folder (or the "Arcustmr.dbf" in it) in "Path".
class TCOATSConfiguration : public TSimplePathConfiguration {
public:
  VELMORA_NEW_INSTANCE(TCOATSConfiguration)
};

// The folder of the tables: the path itself, or its folder part when it names a file.
std::string COATSDataFolder(const std::string& Path);

class TCOATSExporter : public TXELT1_ExporterBase {
public:
  TCOATSExporter();
  ~TCOATSExporter() override;

  // Connects to the data folder and opens both tables.
  void BeginExport() override;
  void Export() override;
  void Cleanup() override;

  // The next customer number: random at first (the process generator), then counting up while
  // the next one is free.
  int64_t NextCustomerNumber();

  std::string DataPath;

private:
  bool CustomerNumberTaken(int64_t Number);
  int64_t DrawCustomerNumber();
  void InsertCustomer(IXELT1Adapter_Contact* Company, const std::string& Number);
  void InsertContact(IXELT1Adapter_Contact* Person, const std::string& Number);

  std::unique_ptr<localdb::TAdsConnection> FConnection;
  std::unique_ptr<localdb::TAdsTable> FCustomers;
  std::unique_ptr<localdb::TAdsTable> FContacts;
  int64_t FNextNumber = 0;
  bool FNumberChosen = false;
};
