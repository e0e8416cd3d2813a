/*
 * Finds the data folders of Orvant 2 and 3 from the user's registry values and opens their user
 * databases, whose folder table supplies the plan tree. A process-wide map keeps one open database
 * per generation and path. The export configuration stores the version and the chosen plan, and
 * the connector turns these into a connection on the data folder, a check that the plan's DBID
 * exists, and the tables it writes. Folder rows are read and inserted through FFields, which
 * FolderTable binds on first use.
 */
#include "exporter/targets/recruiting/Tova_Orvant.h"

#include <ctime>
#include <map>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/targets/recruiting/Tova_VelmoraPlanDM.h"
#include "platform/fileutils.h"
#include "platform/localdb/dbftable.h"
#include "platform/registry.h"

namespace tova_orvant {

// The open databases by "<version>:<folder key>"; an empty folder key is the default folder.
std::map<std::string, std::unique_ptr<TOrvantUserDatabaseCommon>>& DatabaseCache() {
  // A function-local static built at its first call; FreeOrvantDatabases empties it.
  static std::map<std::string, std::unique_ptr<TOrvantUserDatabaseCommon>> cache;
  return cache;
}

bool ReadUserString(const char* Key, const char* Value, std::string& Text) {
  // Text is cleared first, so a missing key or value leaves it empty and returns false.
  Text.clear();
  TRegistry reg(KEY_READ);
  if (!reg.OpenKeyReadOnly(Key) || !reg.ValueExists(Value)) return false;
  Text = reg.ReadString(Value);
  return true;
}

bool HasTableFile(const std::string& Folder, const char* File) {
  if (Folder.empty()) return false;
  // The trailing delimiter lets "D:\orv" and "D:\orv\" name the same file, and an empty result
  // from ExistingFileIgnoringCase means no match.
  return !localdb::ExistingFileIgnoringCase(fileutils::IncludeTrailingPathDelimiter(Folder) + File).empty();
}

// The local date and time as the tables store a timestamp.
std::string OrvantLocalTimestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's tm instead of a shared static one.
  localtime_r(&now, &local);
  char buffer[32];
  // The format always gives 19 characters, well within the 32-byte buffer.
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
  return buffer;
}

}  // namespace tova_orvant

// ---- Data folders -------------------------------------------------------------------------------

bool FindOrvant2DataFolder(std::string& Folder) {
  Folder.clear();
  std::string program;
  if (!tova_orvant::ReadUserString(Orvant2UserKey, Orvant2ProgramValue, program)) return false;
  // Folder is set before the existence test, so on false it still holds the computed path.
  Folder = fileutils::ExtractFilePath(program) + Orvant2DataSubFolder;
  return fileutils::DirectoryExists(Folder);
}

bool FindOrvant3DataFolder(std::string& Folder) {
  if (!tova_orvant::ReadUserString(Orvant3UserKey, Orvant3DataFolderValue, Folder)) return false;
  // An empty value counts as not found even though the registry value exists.
  return !Folder.empty() && fileutils::DirectoryExists(Folder);
}

bool FindOrvantDataFolders(bool& Found2, bool& Found3, std::string& Folder2, std::string& Folder3) {
  // Both lookups always run, so both outputs are filled whatever the first one finds.
  Found2 = FindOrvant2DataFolder(Folder2);
  Found3 = FindOrvant3DataFolder(Folder3);
  return Found2 || Found3;
}

bool IsOrvant2DataFolder(const std::string& Folder) { return tova_orvant::HasTableFile(Folder, "PLAN.adt"); }
bool IsOrvant3DataFolder(const std::string& Folder) { return tova_orvant::HasTableFile(Folder, "COMPANY.adt"); }

// ---- User databases -----------------------------------------------------------------------------

TOrvantUserDatabaseCommon::TOrvantUserDatabaseCommon() = default;
TOrvantUserDatabaseCommon::~TOrvantUserDatabaseCommon() = default;

void TOrvantUserDatabaseCommon::NotifyProduct() { NotifyRunningOrvant(Version() == 2); }

localdb::TAdsTable* TOrvantUserDatabaseCommon::FolderTable() {
  // FTable is set only after all columns are bound, so a failed opening leaves it empty and the
  // next call tries again.
  if (!FTable) OpenFolderTable();
  return FTable.get();
}

void TOrvantUserDatabaseCommon::OpenFolderTableNamed(const std::string& TableName) {
  // Open runs before NewTable, so the table is made on an open database.
  Open();
  std::unique_ptr<localdb::TAdsTable> table = NewTable(TableName);
  table->Open();
  localdb::TAdsTable* t = table.get();
  FFields.DBID = FindTableField(t, "DBID");
  FFields.PARENT_ID = FindTableField(t, "PARENT_ID");
  FFields.FOLDER = FindTableField(t, "FOLDER");
  // Orvant 2 builds this field directly instead of through FindTableField; InsertFolderRow writes
  // it only when Assigned reports it bound.
  FFields.TS_CREATED = Version() == 2 ? TTableField(t, "TS_CREATED", false) : FindTableField(t, "TS_CREATED");
  FTable = std::move(table);
}

void TOrvantUserDatabaseCommon::FirstFolder() { FolderTable()->First(); }
bool TOrvantUserDatabaseCommon::HasFolder() { return !FolderTable()->Eof(); }
void TOrvantUserDatabaseCommon::NextFolder() { FolderTable()->Next(); }

std::unique_ptr<TPlanFolder> TOrvantUserDatabaseCommon::ReadFolder() {
  // Binds the fields on first use. The values come from the row under the table's cursor, so
  // callers step with FirstFolder and NextFolder while HasFolder is true.
  FolderTable();
  auto folder = std::make_unique<TPlanFolder>();
  folder->Id = static_cast<int32_t>(FFields.DBID.AsInteger());
  folder->ParentId = static_cast<int32_t>(FFields.PARENT_ID.AsInteger());
  folder->Name = FFields.FOLDER.AsString();
  return folder;
}

std::unique_ptr<TPlanFolder> TOrvantUserDatabaseCommon::CreateRootFolder() {
  auto root = std::make_unique<TPlanFolder>();
  // The root has no row of its own; only its Name is set, and Id and ParentId stay as TPlanFolder
  // constructs them.
  root->Name = OrvantRootCaption;
  return root;
}

void TOrvantUserDatabaseCommon::InsertFolderRow(TPlanFolder* Parent, const std::string& Name) {
  localdb::TAdsTable* t = FolderTable();
  t->Insert();
  try {
    // A null Parent writes PARENT_ID 0.
    FFields.PARENT_ID.SetAsInteger(Parent ? Parent->Id : 0);
    FFields.FOLDER.SetAsString(Name);
    if (FFields.TS_CREATED.Assigned()) FFields.TS_CREATED.SetAsString(tova_orvant::OrvantLocalTimestamp());
    t->Post();
  } catch (...) {
    // The table stays open for the life of the program: a refused row must not stay pending.
    t->Cancel();
    throw;
  }
}

void TOrvant2UserDatabase::LoadDefaultDataPath() {
  std::string folder;
  // The result is ignored: DataPath takes whatever was computed, which may be a missing folder for
  // Orvant 2 or empty for Orvant 3.
  FindOrvant2DataFolder(folder);
  DataPath = folder;
}

void TOrvant2UserDatabase::OpenFolderTable() { OpenFolderTableNamed("PLAN_FOLDER"); }

void TOrvant3UserDatabase::LoadDefaultDataPath() {
  std::string folder;
  FindOrvant3DataFolder(folder);
  DataPath = folder;
}

void TOrvant3UserDatabase::OpenFolderTable() { OpenFolderTableNamed("FOLDER"); }

void RaiseOrvantDatabaseNotFound() { throw ETovaConnector("Active Orvant database could not be found."); }

void RaiseInvalidOrvantPath(const std::string& Folder) {
  throw ETovaConnector("Invalid Orvant database path\r\n" + Folder);
}

std::unique_ptr<TOrvantUserDatabaseCommon> OpenOrvantDatabase(int Version, const std::string& Path) {
  const bool version2 = Version == 2;
  std::string folder;
  if (!Path.empty()) {
    folder = fileutils::IncludeTrailingPathDelimiter(Path);
  } else {
    // With no Path, the generation's registry folder is used, and finding none raises the
    // not-found message.
    if (!(version2 ? FindOrvant2DataFolder(folder) : FindOrvant3DataFolder(folder))) RaiseOrvantDatabaseNotFound();
    folder = fileutils::IncludeTrailingPathDelimiter(folder);
  }
  // The check uses the delimited folder; for example, Version 3 with Path "D:\orv" looks for
  // COMPANY.adt in "D:\orv\".
  if (!(version2 ? IsOrvant2DataFolder(folder) : IsOrvant3DataFolder(folder))) RaiseInvalidOrvantPath(folder);
  std::unique_ptr<TOrvantUserDatabaseCommon> database;
  if (version2)
    database = TVelmoraProductDatabaseCommon::Create<TOrvant2UserDatabase>();
  else
    database = TVelmoraProductDatabaseCommon::Create<TOrvant3UserDatabase>();
  database->DataPath = folder;
  // DataPath is set before Open, so the database opens on the folder just checked.
  database->Open();
  return database;
}

TOrvantUserDatabaseCommon* GetOrvantDatabase(int Version, const std::string& Path) {
  // Example: Version 2 with "D:\orv" is keyed "2:D:\orv\", and with no Path it is keyed "2:";
  // paths with and without a trailing delimiter share one entry.
  const std::string key = std::to_string(Version) + ":" +
                          (Path.empty() ? std::string() : fileutils::IncludeTrailingPathDelimiter(Path));
  auto& cache = tova_orvant::DatabaseCache();
  const auto found = cache.find(key);
  // A hit returns the kept database without checking its folder again.
  if (found != cache.end()) return found->second.get();
  std::unique_ptr<TOrvantUserDatabaseCommon> database = OpenOrvantDatabase(Version, Path);
  TOrvantUserDatabaseCommon* result = database.get();
  // The pointer is taken before the move, because database is empty afterwards.
  cache.emplace(key, std::move(database));
  return result;
}

TOrvantUserDatabaseCommon* GetOrvant2Database() { return GetOrvantDatabase(2); }
TOrvantUserDatabaseCommon* GetOrvant3Database() { return GetOrvantDatabase(3); }

// Destroys every kept database, and with it each one's open folder table.
void FreeOrvantDatabases() { tova_orvant::DatabaseCache().clear(); }

void NotifyRunningOrvant(bool Version2) {
  if (Version2) {
    // The second name is tried only when the first reports no listener.
    if (!NotifyRunningProduct(Orvant2NotifyMappingName)) NotifyRunningProduct(Orvant2AltNotifyMappingName);
  } else {
    NotifyRunningProduct(Orvant3NotifyMappingName);
  }
}

// ---- Settings -----------------------------------------------------------------------------------

int OrvantVersionOf(const std::string& TargetVersion) {
  // Examples: "2" and "20" give 2; "", "3" and "12" give 3.
  return !TargetVersion.empty() && TargetVersion[0] == '2' ? 2 : 3;
}

void TOrvantExportConfiguration::CreateProperties() {
  CreateProperty(TargetVersion, "TargetVersion");
  // New settings target Orvant 3; the other four settings start at their property defaults.
  TargetVersion->Value = "3";
  CreateProperty(PlanID, "PlanID");
  CreateProperty(PlanName, "PlanName");
  CreateProperty(ExportContacts, "ExportContacts");
  CreateProperty(MergeDuplicateCompanies, "MergeDuplicateCompanies");
}

void TOrvantExportConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TOrvantExportConfiguration*>(Source)) {
    TargetVersion->Value = other->TargetVersion->Value;
    PlanID->Value = other->PlanID->Value;
    PlanName->Value = other->PlanName->Value;
    ExportContacts->Value = other->ExportContacts->Value;
    MergeDuplicateCompanies->Value = other->MergeDuplicateCompanies->Value;
    return;
  }
  TConnectorConfiguration::Assign(Source);
}

bool TOrvantExportConfiguration::IsComplete(bool ForReuse) const {
  // ForReuse true always gives false, before any setting is looked at.
  if (ForReuse) return false;
  if (TargetVersion->Value.empty() || PlanName->Value.empty() || PlanID->Value < 1) return false;
  try {
    TdmVelmoraPlan module;
    module.OpenPlanDatabase(TargetVersion->Value);
    // True only when LocatePlan finds the stored name together with the stored id.
    return module.LocatePlan(PlanName->Value, PlanID->Value);
  } catch (...) {
    // Any exception from opening or locating counts as not complete.
    return false;
  }
}

// ---- The connector ------------------------------------------------------------------------------

TOrvantExportConnector::~TOrvantExportConnector() { BeforeDestruction(); }

void TOrvantExportConnector::SetConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TOrvantExportConfiguration*>(Configuration);
  // A configuration of any other type goes to RaiseInvalidSettingsType.
  if (!config) RaiseInvalidSettingsType();
  // The values are copied out, so later changes to the configuration do not reach a connector that
  // was already set.
  Version = OrvantVersionOf(config->TargetVersion->Value);
  PlanId = config->PlanID->Value;
  PlanName = config->PlanName->Value;
}

std::unique_ptr<localdb::TAdsTable> TOrvantExportConnector::OpenTable(const std::string& TableName) {
  auto table = std::make_unique<localdb::TAdsTable>();
  // Each table opens on this connector's Connection, so Connect must create that first.
  table->SetConnection(*Connection);
  table->TableName = TableName;
  table->Open();
  return table;
}

void TOrvantExportConnector::Connect() {
  bool found2 = false, found3 = false;
  std::string folder2, folder3;
  // The first check raises when neither generation is found, and the second when only the other
  // generation is.
  if (!FindOrvantDataFolders(found2, found3, folder2, folder3)) RaiseOrvantNotInstalled();
  if (Version == 2 ? !found2 : !found3) RaiseOrvantNotInstalled();
  Connection = std::make_unique<localdb::TAdsConnection>();
  Connection->ConnectPath = Version == 2 ? folder2 : folder3;
  Connection->Connect();
  {
    // The block is scoped so the folder table used for the check is released once the plan is
    // found.
    std::unique_ptr<localdb::TAdsTable> plans = OpenTable(Version == 2 ? "plan_folder.adt" : "folder.adt");
    // The plan is looked up by its id in the DBID column alone; PlanName is not compared here.
    if (!plans->Locate("DBID", {std::to_string(PlanId)})) RaisePlanNotFound();
  }
  // Orvant 2 writes into plan.adt only, while Orvant 3 opens the company, contact and bio tables.
  if (Version == 2) {
    PlanTable = OpenTable("plan.adt");
  } else {
    CompanyTable = OpenTable("company.adt");
    ContactTable = OpenTable("contact.adt");
    BioTable = OpenTable("bio.adt");
  }
}

void TOrvantExportConnector::Disconnect() {
  // The tables are freed before the connection they were opened on; resetting empty pointers has
  // no effect, so a second Disconnect changes nothing.
  PlanTable.reset();
  CompanyTable.reset();
  ContactTable.reset();
  BioTable.reset();
  Connection.reset();
}

void TOrvantExportConnector::NotifyOrvant() { NotifyRunningOrvant(Version == 2); }

void TOrvantExportConnector::RaiseOrvantNotInstalled() { throw ETovaConnector(OrvantNotInstalledText); }
void TOrvantExportConnector::RaisePlanNotFound() { throw ETovaConnector(OrvantPlanNotFoundText); }
