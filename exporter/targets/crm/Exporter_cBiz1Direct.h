#pragma once
// Target 23 "cBizOne": every exported person, and a placeholder row "Contact" for companies, as
// a new row of cBizOne's Contacts or Consultants table, numbered from cBizOne's Counters table.
// Rows get the categories, groups and owners chosen in the wizard that the database's lookups
// still list, and may be made private to the cBizOne user. Nothing is updated or deleted in the
// person table; every posted row stays, also when a later one fails.
//
// Errors of the three operations reach the core as ETovaConnector with the step the export was
// at appended ("\r\nCheckpoint: ...").

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "exporter/core/LegacyTypes.h"
#include "exporter/core/XELTExporterBase.h"

namespace ado {
class TADOTable;
class TField;
}  // namespace ado
class TCBizOneDatabase;
class TCBizOneExportConfiguration;

class TCBizOneDirectExporter : public TXELT1_ExporterBase {
public:
  TCBizOneDirectExporter();
  ~TCBizOneDirectExporter() override;

  // Reads the settings and the override switch, opens both tables and works out the group texts.
  void BeginExport() override;
  // BeginExport reads files and settings and talks only to the database (whose login may wait up
  // to the connection's time-out), so it runs on a worker while the main thread serves.
  bool CanBeginThreaded() override { return true; }
  // Frees the table objects; the connection stays in the connection cache.
  void Cleanup() override;
  void Export() override;

  // The steps, public so that tests can drive them one by one.
  void Initialize();
  void OpenTables();
  void InitGroups();
  void ExportContacts();
  void ExportCompanyRecord(IXELT1Adapter_Contact* Company);
  void InsertPerson(IXELT1Adapter_Contact* Contact, const std::string& CompanyName, IXELT1Adapter_Contact* Parent,
                    bool Placeholder);
  // The next record id of the table from Counters ("CN00000042"), the Counters row updated or
  // appended; a count without trailing digits gets a random number and stays as it is.
  std::string NextRecordID(const std::string& TableName, const std::string& DefaultPrefix);
  // 20 characters of Base64 over 16 random bytes.
  static std::string NewContactGUID();
  // A message with the checkpoint appended when one is set.
  std::string WithCheckpoint(const std::string& Message) const;

  // A whole number from Low to High; random unless a test sets it.
  std::function<int32_t(int32_t Low, int32_t High)> RandomNumber;

  std::string DatabasePath;
  std::string UserName;
  std::string Password;
  int TableIndex = 0;
  bool UsesDSN = false;
  std::string TableName;
  std::string IDPrefix;
  std::string CategoriesText;
  std::string GroupsText;
  std::string OwnersText;
  bool PrivateRecords = false;
  std::string PrivateUserIDs;
  bool FractionalTruncationWorkaround = false;
  double StartTime = 0;
  std::string Checkpoint;
  TCBizOneDatabase* Database = nullptr;  // owned by the connection cache

private:
  TCBizOneExportConfiguration* Settings() const;
  // Post with the id retries; see InsertPerson.
  void PostWithNewID(ado::TADOTable& Table);

  std::unique_ptr<ado::TADOTable> FPersonTable;
  std::unique_ptr<ado::TADOTable> FCountersTable;
  // Optional columns of the person table; null when it lacks them.
  ado::TField* FConsultantID = nullptr;
  ado::TField* FUserFields[4] = {nullptr, nullptr, nullptr, nullptr};
  ado::TField* FCategories = nullptr;
  ado::TField* FGroups = nullptr;
  ado::TField* FOwners = nullptr;
  ado::TField* FUserIDs = nullptr;
  ado::TField* FPrivate = nullptr;
};
